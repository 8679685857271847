/*
 * Runs the login dialog: it lists the user names from usepa, checks a typed password against the
 * chosen account, and on success sets the shared level and user name, reports member contacts due
 * and opens the menus by level. A file-wide counter, raised once per OK press that passes the
 * length check, decides among success, retry and ending the program. SeekPass leaves its result in
 * passjy and the private match fields, which cmdOK_Click reads right after; upgradeStoredPassword
 * uses the matched user to replace a clear stored password by its digest. FindSwtx switches on the
 * main window's ZlTxHy menu item when reminders exist.
 */
#include "app/frmLogin.h"

#include "app/MdiFkvhy.h"
#include "core/Events.h"
#include "core/ProgramEnd.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "members/MakeSwtx.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/UserLogin.h"
#include "system/PasswordDigest.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/FormKeys.h"
#include "widgets/KeyPress.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ms {

namespace {

// Kept for the whole run: a user cannot reset it by anything the window offers.
int g_attempts = 0;

}  // namespace

int frmLogin::attemptCount() { return g_attempts; }

void frmLogin::resetAttemptCount() { g_attempts = 0; }

frmLogin::frmLogin() : Form(QStringLiteral("frmLogin"), Frame::TopLevel)
{
    // No caption and no close box: the frame's caption names the window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("系统用户登录"));

    Cboyhmc = MakeControl<ComboBox>(Frame1, "Cboyhmc", ComboBox::Style::DropDownList);
    Txtpass = MakeControl<TextBox>(Frame1, "Txtpass");
    Txtpass->setPasswordMode(true);
    // No input method in the password box: what is typed goes in as keys, never composed.
    Txtpass->setAttribute(Qt::WA_InputMethodEnabled, false);

    const QString captions[] = {QStringLiteral("用户名"), QStringLiteral("密码(&P):")};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], Frame1);
        label->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        lblLabels.append(label);
    }
    // With the buddies set, the &P in the second caption gives Alt+P as a way into the password
    // box.
    lblLabels[0]->setBuddy(Cboyhmc);
    lblLabels[1]->setBuddy(Txtpass);

    cmdOK = MakeButton(Frame1, "cmdOK", QStringLiteral("确定"));
    cmdCancel = MakeButton(Frame1, "cmdCancel", QStringLiteral("取消"));

    auto* fields = new QGridLayout(Frame1);
    fields->setContentsMargins(16, 16, 16, 16);
    fields->setVerticalSpacing(12);
    fields->addWidget(lblLabels[0], 0, 0);
    fields->addWidget(Cboyhmc, 0, 1);
    fields->addWidget(lblLabels[1], 1, 0);
    fields->addWidget(Txtpass, 1, 1);
    fields->setColumnStretch(1, 1);

    // The frame holds the buttons too.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    fields->addLayout(buttons, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Frame1);
    setClientSizeTwips(4950, 2700);

    setTabOrder(Cboyhmc, Txtpass);
    setTabOrder(Txtpass, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    FormKeys::of(this)->setCancelButton(cmdCancel);
    onKeyDown(Cboyhmc, [this](int& keyCode, int shift) { Cboyhmc_KeyDown(keyCode, shift); });
    onKeyPress(Txtpass, [this](int& keyAscii) { Txtpass_KeyPress(keyAscii); });
    onClick(cmdOK, [this] { cmdOK_Click(); });
    onClick(cmdCancel, [this] { cmdCancel_Click(); });
}

void frmLogin::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 3));
    // Emptied on every load, so no earlier entry is shown again.
    Txtpass->clear();
    DoEvents();
    try {
        SeekuseName();
    } catch (const RuntimeError& e) {
        // An empty list: the user can still leave by the cancel button.
        ShowDbError(e, DbErrorBox::A);
    }
    Cboyhmc->setFocus();
}

void frmLogin::SeekuseName()
{
    auto [db, rs] = OpenSavedQuery({.statement = QStringLiteral("select passuser from usepa"),
                                    .name = QStringLiteral("yhmc"),
                                    .eventsAfterClearing = false});
    // No rows: the list stays empty and both the result and the database are closed before
    // returning.
    if (rs.recordCount() == 0) {
        rs.close();
        db.close();
        return;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        Cboyhmc->AddItem(rs.value(0).toText());
    rs.close();
    db.close();
}

void frmLogin::Cboyhmc_KeyDown(int& keyCode, int shift)
{
    // Enter with a chosen name moves to the password box with its text selected, ready to be
    // overwritten; any other key, and Enter with no name, keep focus on the list.
    if (keyCode == keycode::Enter && !Cboyhmc->Text().isEmpty()) {
        SelectAll(Txtpass);
        SetFocus(Txtpass);
    } else {
        SetFocus(Cboyhmc);
    }
}

void frmLogin::Txtpass_KeyPress(int& keyAscii)
{
    if (!TakeEnter(keyAscii))
        return;
    // The length rule is checked on the password as UserLogin::TypedPassword renders it; too short
    // puts focus back in the box, otherwise Enter moves focus to the OK button without pressing
    // it.
    if (!UserLogin::LongEnough(UserLogin::TypedPassword(Txtpass->text()))) {
        MsgBox(QStringLiteral("请输入四位字符以上密码"), mb::Information, QString());
        SelectFirst(Txtpass, 3);
        SetFocus(Txtpass);
    } else {
        SetFocus(cmdOK);
    }
}

void frmLogin::cmdOK_Click()
{
    // A too-short password returns before the counter is raised, so it never costs an attempt.
    if (!UserLogin::LongEnough(Txtpass->text())) {
        MsgBox(QStringLiteral("请输入四位以上密码"), mb::Information, QString());
        return;
    }
    // Cleared first so that every path other than success leaves no logged-in name.
    Moduqarnix::LoginUser.clear();
    // Counted before the lookup, so an attempt that fails with a database error still counts.
    // Three wrong passwords give the retry message at counts 1, 2 and 3; a fourth press then ends
    // the program if wrong and does nothing if right.
    ++g_attempts;
    try {
        SeekPass();
        // passjy is 0 only when SeekPass found the account and its stored password matched.
        const bool matched = passjy == 0;
        if (matched && g_attempts <= 3) {
            // The level comes with a successful check only: a refused one leaves it as it was.
            Moduqarnix::UserLevel = matchedLevel_;
            LoginSucceeded = true;
            DoEvents();
            Moduqarnix::LoginUser = UserLogin::LookedUpName(Cboyhmc->Text());
            // Only levels 1 and 2 finish the login; any other matched level shows the error box
            // and leaves the dialog open with UserLevel already set.
            if (Moduqarnix::UserLevel == 1 || Moduqarnix::UserLevel == 2) {
                // The rewrite runs before the dialog unloads, while Txtpass still holds the
                // password it digests.
                if (storedInClear_)
                    upgradeStoredPassword();
                Unload();
                DoEvents();
                DoEvents();
                try {
                    FindSwtx();
                } catch (const RuntimeError&) {
                    // The reminders are a courtesy: the login goes on without them.
                } catch (const std::exception&) {
                }
                Moduqarnix::MenuByLevel();
            } else {
                MsgBox(QStringLiteral("系统发生错误，请卸载后重新进行安装"), mb::Question, QString());
            }
            DoEvents();
        } else if (!matched && g_attempts > 3) {
            DoEvents();
            MsgBox(QStringLiteral("非法用户，你无权使用本系统！"), mb::Information, QStringLiteral("登录"));
            Unload();
            EndProgram(1);
        } else if (!matched) {
            MsgBox(QStringLiteral("无效的密码，再试一次！"), mb::OkOnly, QStringLiteral("登录"));
            SelectAll(Txtpass);
            SetFocus(Txtpass);
        }
        // Matched after three failures: refused without a word.
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
    }
    // Runs after every branch and after a caught database error.
    SetPointer(Pointer::Arrow);
}

void frmLogin::SeekPass()
{
    // Every result field is reset first, so a failed lookup cannot leave the match of an earlier
    // attempt behind.
    matchedLevel_ = 0;
    passjy = 1;
    jbpass.clear();
    matchedUser_.clear();
    storedInClear_ = false;
    const QString typed = UserLogin::TypedPassword(Txtpass->text());
    // The box is rewritten with the rendered form, so later reads of Txtpass see the same text
    // that was checked.
    Txtpass->setText(typed);

    // Parameterised by the looked-up user name; the row is read as column 0 the account's name, 1
    // the stored password, 2 the level.
    auto [db, rs] = OpenSavedQuery({.statement = UserLogin::LookUpStatement,
                                    .values = {UserLogin::LookedUpName(Cboyhmc->Text())},
                                    .name = QStringLiteral("yhmm"),
                                    .eventsAfterClearing = false});
    if (rs.recordCount() > 0) {
        const dao::Value stored = rs.value(1);
        // A null stored password never matches; a stored value that is not a digest is still
        // compared by PasswordMatches and, on a match, marked for the upgrade.
        if (!stored.isNull() && PasswordMatches(stored.toText(), typed)) {
            matchedLevel_ = static_cast<short>(rs.value(2).toInt());
            passjy = 0;
            matchedUser_ = rs.value(0).toText();
            storedInClear_ = !IsPasswordDigest(stored.toText());
        }
    }
    rs.close();
    db.deleteQueryDef(QStringLiteral("yhmm"));
    db.close();
}

void frmLogin::upgradeStoredPassword()
{
    try {
        dao::Database db = OpenDb();
        dao::Recordset rs = db.openTable(QStringLiteral("usepa"));
        rs.setIndex(QStringLiteral("useri"));
        // The row is found again through the useri index by the matched account name.
        rs.seek(QStringLiteral("="), {matchedUser_});
        // Checked again before editing, so a password already in digest form is left untouched.
        if (!rs.noMatch() && !IsPasswordDigest(rs.value(1).toText())) {
            rs.edit();
            rs.setValue(1, MakePasswordDigest(UserLogin::TypedPassword(Txtpass->text())));
            rs.update();
        }
        rs.close();
        db.close();
    } catch (const RuntimeError&) {
        // The password was right; the next login tries the rewrite again.
    }
}

void frmLogin::FindSwtx()
{
    // When MakeSwtx reports false nothing is read and the menu item keeps its state.
    if (!Moduqarnix::MakeSwtx())
        return;
    auto [db, rs] =
        OpenSavedQuery({.statement = QStringLiteral("select * from 事务提醒 "), .eventsAfterClearing = false});
    if (rs.recordCount() > 0) {
        rs.moveLast();
        rs.moveFirst();
        DoEvents();
        const long long n = rs.recordCount();
        MsgBox(QStringLiteral("近五天内，您有 ") + QString::number(n)
                   + QStringLiteral(" 件与客户联系的事情要做\r\n\r\n    详情请浏览资料查询-会员联系提醒"),
               mb::Information, QString());
        // The item is enabled only if the main window exists and has a control of that name;
        // otherwise the message is shown alone.
        if (MdiFkvhy* main = MdiFkvhy::instance())
            if (QAction* item = main->menuControl(QStringLiteral("ZlTxHy")))
                item->setEnabled(true);
    }
    rs.close();
    db.close();
}

void frmLogin::cmdCancel_Click()
{
    Unload();
    DoEvents();
    // The main window refuses to close; ending the program takes it down.
    EndProgram(0);
}

}  // namespace ms
