#pragma once

#include "forms/WorkingForm.h"

class QLabel;
class QPushButton;

namespace ms {

class DatePicker;

// Deletion of old data: the goods movements (hw01) and the order lines (hw04) of the chosen day
// and before, a day at least one year back, each table after its own question.
class FrmDele : public WorkingForm
{
    Q_OBJECT

public:
    FrmDele();

    QLabel* Label1;
    DatePicker* TxtDate;
    QPushButton* CmdDele;
    QPushButton* CmdExit;

    void CmdDele_Click();
    void CmdExit_Click();

protected:
    void Form_Load() override;
};

}  // namespace ms
