#pragma once

#include "forms/Form.h"

class QLabel;
class QPushButton;

namespace ms {

// The about box: the application title with its version. Its one button answers both Enter and
// Esc, closes the box and brings the menus back by level.
class frmAbout : public Form
{
    Q_OBJECT

public:
    frmAbout();

    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QPushButton* cmdOK;

    void cmdOK_Click();

protected:
    void Form_Load() override;
};

}  // namespace ms
