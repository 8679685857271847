#pragma once

#include "forms/Form.h"

class QLabel;
class QPushButton;

namespace ms {

class TextBox;

// The import of members, sales staff or goods from a workbook: shows the instructions of its
// mode, lets the user choose the file and imports the rows of its active sheet. It does not lock
// the menus, so it can stand beside another working window.
class FrmLink : public Form
{
    Q_OBJECT

public:
    FrmLink();

    QLabel* LabBtnr;
    TextBox* TxtPath;
    QPushButton* CmdPath;
    QPushButton* CmdLink;
    QPushButton* CmdExit;

    void Qpcls();
    void CmdPath_Click();
    void CmdLink_Click();
    void CmdExit_Click();

    // The window keeps the mode it was loaded for ("Hyzl", "Ywzl", "Spzl"). A menu item of
    // another mode while it is open gives it that mode and its instructions; the path stays.
    void SetMode(const QString& formMode);
    QString mode() const { return mode_; }

    // The four lines of a mode's instructions (empty for any other text).
    static QString Instructions(const QString& formMode);

protected:
    void Form_Load() override;

private:
    void setButtonsEnabled(bool enabled);

    QString mode_;
    QString dialogName_;
};

}  // namespace ms
