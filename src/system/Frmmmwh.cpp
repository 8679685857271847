#include "system/Frmmmwh.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/UserLogin.h"
#include "store/dao/Transaction.h"
#include "system/PasswordDigest.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace ms {

namespace {

// A user as the file holds it.
struct User
{
    QString name;
    QString password;
    int level = 0;

    friend bool operator==(const User&, const User&) = default;
};

User userAt(const dao::Recordset& rs)
{
    // A level left Null by a hand edit is no level the login takes.
    return {rs.value(0).toText(), rs.value(1).toText(), rs.value(2).isNull() ? 0 : rs.value(2).toInt()};
}

bool isAdministrator(const User& u)
{
    return u.level == UserLogin::Administrator && UserLogin::LetsIn(u.name, u.password);
}

// What the window shows of the users but holds back from the file, so that the file keeps an
// administrator the login lets in at every moment, however the program ends: the deletion of the
// last one (a password is changed by deleting the user and saving it again), and a user saved
// meanwhile under that name. Both are written with the next administrator saved, in one
// transaction. Kept for the run, so that the window that comes back for want of an administrator
// shows the users as they were left.
struct Held
{
    User deleted;
    std::optional<User> added;
};

std::optional<Held>& held()
{
    static std::optional<Held> h;
    return h;
}

// The held change while the file still holds the row it holds back as it was; otherwise it is
// forgotten (another file, or the row changed by another hand).
Held* heldIn(dao::Database& db)
{
    if (held()) {
        dao::Recordset rs = db.openRecordset(UserLogin::LookUpStatement, {held()->deleted.name});
        const bool holds = rs.recordCount() > 0 && userAt(rs) == held()->deleted;
        rs.close();
        if (!holds)
            held().reset();
    }
    return held() ? &*held() : nullptr;
}

// Whether the file holds an administrator the login lets in besides the user named (as stored).
bool hasAdministratorBesides(dao::Recordset& administrators, const QString& besides)
{
    for (; !administrators.eof(); administrators.moveNext()) {
        const User u = userAt(administrators);
        if (u.name != besides && isAdministrator(u))
            return true;
    }
    return false;
}

void add(dao::Recordset& table, const User& u)
{
    table.addNew();
    table.setValue(0, u.name);
    table.setValue(1, u.password);
    table.setValue(2, dao::Value::integer(u.level));
    table.update();
}

TextBox* passwordBox(QWidget* parent, const QString& name)
{
    TextBox* box = MakeTextBox(parent, name, 20);
    box->setPasswordMode(true);
    box->setToolTip(QStringLiteral("只能输入10字符"));
    return box;
}

}  // namespace

Frmmmwh::Frmmmwh() : EntryForm(QStringLiteral("Frmmmwh"), Frame::Child)
{
    setCaption(QStringLiteral("系统密码维护"));

    Cboyhmc = MakeControl<ComboBox>(this, "Cboyhmc", ComboBox::Style::DropDown);
    Txtnewpass = passwordBox(this, QStringLiteral("Txtnewpass"));
    Txtpassnew = passwordBox(this, QStringLiteral("Txtpassnew"));
    OptQxgl = MakeControl<QRadioButton>(this, "OptQxgl", QStringLiteral("管理员"));
    Option1 = MakeControl<QRadioButton>(this, "Option1", QStringLiteral("柜台"));
    auto* levels = new QButtonGroup(this);
    levels->addButton(OptQxgl);
    levels->addButton(Option1);
    OptQxgl->setChecked(true);

    CmdSave = MakeButton(this, QStringLiteral("CmdSave"), QStringLiteral("保存&B"));
    CmdDele = MakeButton(this, QStringLiteral("CmdDele"), QStringLiteral("删除&D"));
    CmdQcls = MakeButton(this, QStringLiteral("CmdQcls"), QStringLiteral("清屏&Q"));
    CmdExit = MakeButton(this, QStringLiteral("CmdExit"), QStringLiteral("退出&E"));
    CmdHelp = MakeButton(this, QStringLiteral("CmdHelp"), QStringLiteral("使用帮助&H"));
    Data1 = new DataControl(QStringLiteral("Data1"), this);

    PlaceTwips(MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("用户姓名：")), 240, 300, 1100, 300);
    PlaceTwips(Cboyhmc, 1380, 260, 1980, 330);
    PlaceTwips(MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("输入新密码")), 240, 800, 1100, 300);
    PlaceTwips(Txtnewpass, 1380, 760, 1980, 330);
    PlaceTwips(MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("再输新密码")), 240, 1300, 1100, 300);
    PlaceTwips(Txtpassnew, 1380, 1260, 1980, 330);
    PlaceTwips(OptQxgl, 1380, 1900, 1000, 330);
    PlaceTwips(Option1, 2460, 1900, 900, 330);
    double y = 180;
    for (QPushButton* b : {CmdSave, CmdDele, CmdQcls, CmdExit, CmdHelp}) {
        PlaceTwips(b, 3600, y, 1140, 420);
        y += 510;
    }
    setClientSizeTwips(4875, 2865);

    setTabOrder(Cboyhmc, Txtnewpass);
    setTabOrder(Txtnewpass, Txtpassnew);
    setTabOrder(Txtpassnew, CmdSave);
    setTabOrder(CmdSave, CmdDele);
    setTabOrder(CmdDele, CmdQcls);
    setTabOrder(CmdQcls, CmdExit);
    setTabOrder(CmdExit, CmdHelp);
    setTabOrder(CmdHelp, OptQxgl);
    setTabOrder(OptQxgl, Option1);

    onClick(CmdSave, [this] { CmdSave_Click(); });
    onClick(CmdDele, [this] { CmdDele_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onKeyPress(Cboyhmc, [this](int& k) { Cboyhmc_KeyPress(k); });
    onKeyPress(Txtnewpass, [this](int& k) { Txtnewpass_KeyPress(k); });
    onKeyPress(Txtpassnew, [this](int& k) { Txtpassnew_KeyPress(k); });
}

void Frmmmwh::Form_Load()
{
    DoEvents();
    Data1->setRecordSource(QStringLiteral("select * from usepa"));
    Data1->setListField(Cboyhmc, QStringLiteral("passuser"));
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner, 3));
    // A file that cannot be read leaves the window open with an empty list.
    guard([this] {
        if (held()) {
            dao::Database db = OpenDb();
            heldIn(db);
        }
        Qpcls();
    });
}

void Frmmmwh::Form_Activate() { SetPointer(Pointer::Arrow); }

void Frmmmwh::Qpcls()
{
    Txtnewpass->clear();
    Txtpassnew->clear();
    Cboyhmc->setEditText(QString());
    // The user whose deletion is held is listed no more, unless another was saved under its name.
    if (held() && !held()->added)
        Data1->setRecordSource(QStringLiteral("select * from usepa where passuser <> ?"), {held()->deleted.name});
    else
        Data1->setRecordSource(QStringLiteral("select * from usepa"));
    Data1->refresh();
}

void Frmmmwh::srqkjy()
{
    srjybl = 1;
    Txtnewpass->setText(Trim(Txtnewpass->text()));
    Txtpassnew->setText(Trim(Txtpassnew->text()));
    Cboyhmc->setEditText(Trim(Cboyhmc->Text()));

    if (Len(Cboyhmc->Text()) <= 1) {
        reject(Cboyhmc, QStringLiteral("请输二位字符以上的用户名称"), mb::Information);
        return;
    }
    if (!UserLogin::LongEnough(Txtnewpass->text())) {
        reject(Txtnewpass, QStringLiteral("请输入4位以上字符的密码"), mb::Information);
        return;
    }
    if (!UserLogin::LongEnough(Txtpassnew->text())) {
        reject(Txtpassnew, QStringLiteral("请输入4位以上字符的密码"), mb::Information);
        return;
    }
    if (Txtnewpass->text() != Txtpassnew->text()) {
        MsgBox(QStringLiteral("新密码两次输入有误，重新输入。"), mb::OkOnly);
        Txtnewpass->clear();
        Txtpassnew->clear();
        SetFocus(Txtnewpass);
        return;
    }
    srjybl = 0;
}

void Frmmmwh::CmdSave_Click()
{
    srqkjy();
    if (srjybl == 1)
        return;
    try {
        const QString name = Trim(Cboyhmc->Text());
        auto [db, found] = OpenSavedQuery({.statement = UserLogin::LookUpStatement,
                                           .values = {name},
                                           .name = QStringLiteral("userpname"),
                                           .eventsAfterClearing = false});
        Held* h = heldIn(db);
        // The user shown deleted has no name any more; one saved under that name has.
        const bool heldName = h && found.recordCount() > 0 && userAt(found) == h->deleted;
        if (found.recordCount() > 0 && (!heldName || h->added)) {
            MsgBox(QStringLiteral("系统中此用户名称资料只能修改。"), mb::Information, QString());
            return;
        }
        found.close();
        // No comparison with the other users' passwords: a refusal would tell an administrator
        // that some account uses the typed password. Salted digests do not collide.
        const User user{name, MakePasswordDigest(Trim(Txtnewpass->text())),
                        OptQxgl->isChecked() ? UserLogin::Administrator : 2};
        if (h && user.level == UserLogin::Administrator) {
            dao::Transaction t(db);
            db.execute(QStringLiteral("delete from usepa where passuser = ?"), {h->deleted.name},
                       dao::ExecOption::FailOnError);
            dao::Recordset rs = db.openTable(QStringLiteral("usepa"));
            rs.setIndex(QStringLiteral("useri"));
            if (h->added)
                add(rs, *h->added);
            add(rs, user);
            rs.close();
            t.commit();
            held().reset();
        } else if (heldName) {
            h->added = user;
        } else {
            dao::Recordset rs = db.openTable(QStringLiteral("usepa"));
            rs.setIndex(QStringLiteral("useri"));
            add(rs, user);
            rs.close();
        }
        Qpcls();
        SetFocus(Cboyhmc);
        db.close();
        DoEvents();
        SetPointer(Pointer::Arrow);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::D);
        SetPointer(Pointer::Arrow);
    }
}

void Frmmmwh::CmdDele_Click()
{
    if (!confirm(QStringLiteral("确定删除此用户吗？")))
        return;
    if (Cboyhmc->Text().isEmpty()) {
        MsgBox(QStringLiteral("请指定用户"), mb::Information, QString());
        SetFocus(Cboyhmc);
        return;
    }
    try {
        const QString name = Trim(Cboyhmc->Text());
        dao::Database db = OpenDb();
        Held* h = heldIn(db);
        std::optional<User> user;
        if (dao::Recordset rs = db.openRecordset(UserLogin::LookUpStatement, {name}); rs.recordCount() > 0)
            user = userAt(rs);
        bool last = false;
        if (!h && user && isAdministrator(*user)) {
            dao::Recordset administrators = db.openRecordset(QStringLiteral("select * from usepa where passpids=1 "));
            last = !hasAdministratorBesides(administrators, user->name);
        }
        if (h && user == h->deleted) {
            // Shown deleted already: only one saved under its name goes, and it was never written.
            h->added.reset();
        } else if (last) {
            held() = Held{*user, {}};
        } else {
            db.execute(QStringLiteral("delete from usepa where passuser = ?"), {name});
        }
        Qpcls();
        db.close();
        SetFocus(Cboyhmc);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::D);
    }
}

void Frmmmwh::CmdQcls_Click()
{
    Qpcls();
    SetFocus(Cboyhmc);
}

void Frmmmwh::CmdExit_Click()
{
    Unload();
    DoEvents();
    // The window is gone: nothing of it is touched from here on.
    CheckAdministrator();
}

void Frmmmwh::CheckAdministrator()
{
    try {
        auto [db, rs] = OpenSavedQuery(
            {.statement = QStringLiteral("select * from usepa where passpids=1 "), .name = QStringLiteral("yhmc")});
        // An administrator the login lets in, not the one whose deletion is held.
        const Held* h = heldIn(db);
        if (!hasAdministratorBesides(rs, h ? h->deleted.name : QString())) {
            MsgBox(QStringLiteral("系统中至少应有一个管理员，否则系统无法使用。请重新设定"),
                   mb::Information, QString());
            Frmmmwh* again = Form::open<Frmmmwh>();
            SetFocus(again->Cboyhmc);
            return;
        }
    } catch (const RuntimeError& e) {
        // Without an answer from the file the menus must not stay locked for good.
        ShowDbError(e, DbErrorBox::A);
    }
    Moduqarnix::MenuByLevel();
}

void Frmmmwh::CmdHelp_Click() { showHelp(QStringLiteral("MM")); }

void Frmmmwh::Cboyhmc_KeyPress(int& keyAscii)
{
    if (keyAscii != key::Enter)
        return;
    keyAscii = 0;
    const int length = Len(Trim(Cboyhmc->Text()));
    if (length > 6) {
        MsgBox(QStringLiteral("用户姓名输入错误，字符内容不能超过6位"), mb::OkOnly);
    } else if (length >= 2) {
        moveTo(Txtnewpass, Selection::first(10));
    }
}

void Frmmmwh::Txtnewpass_KeyPress(int& keyAscii)
{
    if (keyAscii == key::Blank) {
        keyAscii = 0;
    } else if (keyAscii == key::Enter) {
        keyAscii = 0;
        if (Len(Trim(Txtnewpass->text())) > 3)
            moveTo(Txtpassnew);
    }
}

void Frmmmwh::Txtpassnew_KeyPress(int& keyAscii)
{
    if (keyAscii == key::Blank) {
        keyAscii = 0;
    } else if (keyAscii == key::Enter) {
        keyAscii = 0;
        if (Len(Trim(Txtnewpass->text())) > 3)
            SetFocus(CmdSave);
    }
}

}  // namespace ms
