#pragma once

#include "forms/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace ms {

class ComboBox;
class TextBox;

// The login: a user name from usepa and its password. Three failed attempts lock it for the
// rest of the run: after them a right password is refused and a wrong one ends the program.
// A successful login sets the level, announces the member contacts due and opens the menus by
// level; the cancel button (and Esc) ends the program.
class frmLogin : public Form
{
    Q_OBJECT

public:
    frmLogin();

    QGroupBox* Frame1;
    QList<QLabel*> lblLabels;  // 0 the user box's label, 1 the password box's
    ComboBox* Cboyhmc;
    TextBox* Txtpass;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // 1 when the last account check matched no account, 0 when it matched one.
    int passjy = 1;
    QString UseName;
    QString jbpass;
    bool LoginSucceeded = false;

    void SeekuseName();
    void Cboyhmc_KeyDown(int& keyCode, int shift);
    void Txtpass_KeyPress(int& keyAscii);
    void cmdOK_Click();
    // The account check: passjy, and the level of the account it matched (UserLevel is set from
    // it only when the attempt succeeds).
    void SeekPass();
    void FindSwtx();
    void cmdCancel_Click();

    // The attempts counted so far in this run.
    static int attemptCount();
    // Test hook: back to no attempts, as at the start of a run.
    static void resetAttemptCount();

protected:
    void Form_Load() override;

private:
    // Stores the digest of the typed password over a stored password of the older clear form.
    void upgradeStoredPassword();

    short matchedLevel_ = 0;
    QString matchedUser_;
    bool storedInClear_ = false;
};

}  // namespace ms
