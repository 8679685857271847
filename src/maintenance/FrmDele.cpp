/*
 * A child working window that deletes old goods movement rows (hw01, by hwsj) and purchase or
 * presale rows (hw04, by fssj) up to a chosen day. Form_Load proposes a day. CmdDele_Click checks
 * that day and asks once per table before each delete, so either table can be kept. CmdExit
 * returns to the menus.
 */
#include "maintenance/FrmDele.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "store/DbAccess.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QLabel>
#include <QPushButton>

namespace ms {

FrmDele::FrmDele() : WorkingForm(QStringLiteral("FrmDele"), Frame::Child)
{
    setCaption(QStringLiteral("删除某一时间前的商品入出库、商品采购预售数据"));
    Label1 = PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("选择要删除数据的截止日期")), 360, 120, 1335, 420);
    Label1->setWordWrap(true);
    TxtDate = PlaceTwips(MakeControl<DatePicker>(this, "TxtDate"), 1800, 120, 1815, 375);
    CmdDele = PlaceTwips(MakeButton(this, "CmdDele", QStringLiteral("删除(&D)")), 3840, 120, 1575, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&E)")), 5640, 120, 1575, 375);
    setClientSizeTwips(7410, 825);
    setTabOrder(TxtDate, CmdDele);
    setTabOrder(CmdDele, CmdExit);

    onClick(CmdDele, [this] { CmdDele_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

void FrmDele::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    // Proposes January 1 of the year three years back, well past the one-year limit that
    // CmdDele_Click enforces.
    TxtDate->SetValueText(QStringLiteral("%1-1-1").arg(DateAddYears(Today(), -3).year()));
    SetPointer(Pointer::Arrow);
    SetFocus(TxtDate);
}

void FrmDele::CmdDele_Click()
{
    try {
        dao::Database db = OpenDb();
        SetPointer(Pointer::Hourglass);
        const QDate day = TxtDate->Value();
        // Only days later than one year before today are refused, so a day exactly one year back
        // still passes. The database is already open here, so this path closes it itself.
        if (day > DateAddYears(Today(), -1)) {
            MsgBox(QStringLiteral("不能将系统中一年内的数据删除"), mb::Information, QString());
            db.close();
            SetFocus(TxtDate);
            SetPointer(Pointer::Arrow);
            return;
        }
        // Before the next day, so a row of the chosen day with a time of day goes too.
        const QDate next = day.addDays(1);
        if (MsgBox(QStringLiteral("删除以前年度的商品库存数据吗?"), mb::YesNo + mb::Question, QString()) == mb::Yes)
            db.execute(QStringLiteral("delete from hw01 where hwsj < ?"), {next});
        if (MsgBox(QStringLiteral("删除以前年度的商品采购预售数据吗?"), mb::YesNo + mb::Question, QString()) == mb::Yes)
            db.execute(QStringLiteral("delete from hw04 where fssj < ?"), {next});
        SetPointer(Pointer::Arrow);
        MsgBox(QStringLiteral("删除数据完毕"), mb::Information, QString());
        db.close();
    } catch (const RuntimeError& e) {
        // The hourglass is set just after the open, so any failure from the open onward must put
        // the arrow back.
        SetPointer(Pointer::Arrow);
        ShowDbError(e, DbErrorBox::A);
    }
}

void FrmDele::CmdExit_Click() { exitToMenus(); }

}  // namespace ms
