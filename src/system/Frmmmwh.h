#pragma once

#include "forms/EntryForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace ms {

class ComboBox;
class DataControl;
class TextBox;

// The login users: adds a user with a password and a level (管理员 1, 柜台 2) and deletes a user
// by name; a password or level is changed by deleting the user and adding it again. Closing the
// window insists that an administrator remains.
class Frmmmwh : public EntryForm
{
    Q_OBJECT

public:
    Frmmmwh();

    // 1 while the inputs have not passed the input check, 0 when they have.
    short srjybl = 0;

    ComboBox* Cboyhmc;
    TextBox* Txtnewpass;
    TextBox* Txtpassnew;
    QRadioButton* OptQxgl;
    QRadioButton* Option1;
    QPushButton* CmdSave;
    QPushButton* CmdDele;
    QPushButton* CmdQcls;
    QPushButton* CmdExit;
    QPushButton* CmdHelp;
    DataControl* Data1;

    void Qpcls();
    void srqkjy();

    void CmdSave_Click();
    void CmdDele_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdHelp_Click();
    void Cboyhmc_KeyPress(int& keyAscii);
    void Txtnewpass_KeyPress(int& keyAscii);
    void Txtpassnew_KeyPress(int& keyAscii);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    // After the window has gone: with no administrator left the window comes back.
    static void CheckAdministrator();
};

}  // namespace ms
