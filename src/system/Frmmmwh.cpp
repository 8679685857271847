#include "system/Frmmmwh.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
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

namespace ms {

namespace {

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
    guard([this] { Qpcls(); });
}

void Frmmmwh::Form_Activate() { SetPointer(Pointer::Arrow); }

void Frmmmwh::Qpcls()
{
    Txtnewpass->clear();
    Txtpassnew->clear();
    Cboyhmc->setEditText(QString());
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
    if (Len(Txtnewpass->text()) < 4) {
        reject(Txtnewpass, QStringLiteral("请输入4位以上字符的密码"), mb::Information);
        return;
    }
    if (Len(Txtpassnew->text()) < 4) {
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
        auto [db, found] = OpenSavedQuery({.statement = QStringLiteral("select * from usepa where passuser = ?"),
                                           .values = {name},
                                           .name = QStringLiteral("userpname"),
                                           .eventsAfterClearing = false});
        if (found.recordCount() > 0) {
            MsgBox(QStringLiteral("系统中此用户名称资料只能修改。"), mb::Information, QString());
            return;
        }
        // No comparison with the other users' passwords: a refusal would tell an administrator
        // that some account uses the typed password. Salted digests do not collide.
        dao::Recordset rs = db.openTable(QStringLiteral("usepa"));
        rs.setIndex(QStringLiteral("useri"));
        rs.addNew();
        rs.setValue(0, name);
        rs.setValue(1, MakePasswordDigest(Trim(Txtnewpass->text())));
        rs.setValue(2, dao::Value::integer(OptQxgl->isChecked() ? 1 : 2));
        rs.update();
        Qpcls();
        SetFocus(Cboyhmc);
        rs.close();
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
        dao::Database db = OpenDb();
        db.execute(QStringLiteral("delete from usepa where passuser = ?"), {Trim(Cboyhmc->Text())});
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
        if (rs.recordCount() == 0) {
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
