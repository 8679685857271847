/*
 * Stores a member, a staff member or a goods item through the program's own window. Each helper
 * opens the form from a menu item, types the code key by key, replaces the other fields, saves and
 * closes the window, then checks the table for the code. Members and staff share one fill-in
 * routine over the person entry fields; goods has its own sequence.
 */
#include "support/StoredByWindows.h"

#include "app/MdiFkvhy.h"
#include "forms/Form.h"
#include "goods/FrmSpqk.h"
#include "members/FrmHyzl.h"
#include "members/FrmXszl.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/MemoBox.h"
#include "widgets/TextBox.h"

#include <QDate>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ms::test {

namespace {

template <class W>
W* openByMenu(MdiFkvhy& main, const char* item)
{
    // A failed trigger is noted but the lookup still runs. settle lets the window open before
    // Form::instance is asked for it; a null result makes the caller return early.
    EXPECT_TRUE(trigger(main.menuControl(QString::fromLatin1(item))));
    settle();
    W* w = Form::instance<W>();
    EXPECT_NE(w, nullptr) << item;
    return w;
}

void typeCode(QWidget* box, const QString& code)
{
    // The click gives the box the focus first, so the typed keys reach it.
    clickInto(box);
    typeText(box, code);
}

// Whether the table holds a row of that code, compared whole.
bool stored(const QString& table, const QString& column, const QString& code)
{
    dao::Database db = OpenDb();
    // Table and column are put into the statement text; the code goes in as a parameter.
    dao::Recordset rs = db.openRecordset(QStringLiteral("select %1 from %2 where %1 = ?").arg(column, table), {code});
    // There must be exactly one row, and its value must equal the whole code, so a trimmed, cut or
    // padded code counts as not stored.
    return rs.recordCount() == 1 && rs.value(0).toText() == code;
}

void storePerson(PersonEntryForm* w, const QString& code, const QString& name, const QString& id)
{
    // These are the fields both person windows share: the code is typed key by key, and the other
    // texts are replaced.
    typeCode(w->CboHybm, code);
    retype(w->TxtKhmc, name);
    retype(w->TxtHyjc, QStringLiteral("jc"));
    w->CboKhxb->SetListIndex(0);
    w->TxtHysr->SetValue(QDate(1990, 5, 6));
    w->TxtRhsj->SetValue(QDate(2020, 1, 2));
    retype(w->TxtTele, QStringLiteral("01012345678"));
    retype(w->TxtSfhm, id);
    retype(w->TxtMail, QStringLiteral("jc@example.com"));
    retype(w->TxtKhdz, QStringLiteral("北京市东城区"));
    // Save and then close, each followed by settle, so what each click posted has run before the
    // next step and before the table is checked.
    click(w->CmdSave);
    settle();
    click(w->CmdExit);
    settle();
}

}  // namespace

void StoreMemberByItsWindow(MdiFkvhy& main, const QString& code, const QString& name)
{
    auto* w = openByMenu<FrmHyzl>(main, "ZldlKh");
    if (!w)
        return;
    // Fields only the member window has are filled before the shared ones.
    retype(w->TxtYzbm, QStringLiteral("100010"));
    retype(w->TxtWork, QStringLiteral("东城商店"));
    storePerson(w, code, name, QStringLiteral("110101199005060011"));
    EXPECT_TRUE(stored(QStringLiteral("kh00"), QStringLiteral("khbm"), code)) << code.toStdString();
}

void StoreStaffByItsWindow(MdiFkvhy& main, const QString& code, const QString& name)
{
    auto* w = openByMenu<FrmXszl>(main, "ZldlYw");
    if (!w)
        return;
    storePerson(w, code, name, QStringLiteral("110101199005060022"));
    EXPECT_TRUE(stored(QStringLiteral("xs00"), QStringLiteral("xsbm"), code)) << code.toStdString();
}

void StoreGoodsByItsWindow(MdiFkvhy& main, const QString& code, const QString& name)
{
    auto* w = openByMenu<FrmSpqk>(main, "ZldlHw");
    if (!w)
        return;
    typeCode(w->TxtHwbm, code);
    retype(w->TxtHWmc, name);
    retype(w->CboHwlb, QStringLiteral("饮料"));
    retype(w->TxtHwgg, QStringLiteral("500ml"));
    retype(w->TxtHwcd, QStringLiteral("福建"));
    retype(w->TxtJldw, QStringLiteral("瓶"));
    click(w->CmdSave);
    settle();
    // The goods window is closed through Command1.
    click(w->Command1);
    settle();
    EXPECT_TRUE(stored(QStringLiteral("hw00"), QStringLiteral("hwbm"), code)) << code.toStdString();
}

}  // namespace ms::test
