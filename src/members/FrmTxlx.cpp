/*
 * Read-only window showing the 事务提醒 table in a FlexGrid through a ResultGrid with five columns,
 * the last turned into words by ContactStateShown. Form_Load sets up the grid headings first and
 * fills them only when the table holds rows. The static ZlTxHy_Click, the menu entry, first
 * rebuilds the table through Moduqarnix::MakeSwtx, then opens this window only when the rebuilt
 * table has rows, otherwise showing a message.
 */
#include "members/FrmTxlx.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "forms/query/ResultGrid.h"
#include "members/MakeSwtx.h"
#include "store/ContactState.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/Twips.h"

#include <QPalette>
#include <QPushButton>

namespace ms {

namespace {

// The reminders as the last rebuild left them: code, name, date, content and the state in words.
ResultColumns reminderColumns()
{
    // Columns 0 to 3 show the stored values, the date as yyyy-mm-dd; the fifth gives no source
    // index and shows column 4 through ContactStateShown.
    return {
        {QStringLiteral("会员编码"), 1200, '<', 0},
        {QStringLiteral("会员姓名"), 1200, '<', 1},
        {QStringLiteral("联系时间"), 1200, '<', 2, CellFormat::Date, QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("联系内容"), 3700, '<', 3},
        {.header = QStringLiteral("联系结果"),
         .widthTwips = 1200,
         .format = CellFormat::Function,
         .show = [](const QueryResult& r, int row) { return ContactStateShown(r.value(row, 4).textOrEmpty()); }},
    };
}

}  // namespace

FrmTxlx::FrmTxlx() : Form(QStringLiteral("FrmTxlx"), Frame::Child)
{
    setCaption(QStringLiteral("客户联系提醒"));
    // Without auto-fill the window would not paint the background colour set in its palette.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xE0, 0xFF));
    setPalette(p);

    MSFGrid = MakeControl<FlexGrid>(this, "MSFGrid");
    PlaceTwips(MSFGrid, 0, 0, 9105, 4680);
    Command1 = MakeButton(this, "Command1", QStringLiteral("退出"));
    PlaceTwips(Command1, 120, 4800, 8865, 405);
    onClick(Command1, [this] { Command1_Click(); });
    setClientSizeTwips(9105, 5325);
}

void FrmTxlx::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 3));
    DoEvents();
    SetPointer(Pointer::Arrow);
    ResultGrid reminders(MSFGrid, reminderColumns());
    // Headings are set up before the read, so an empty table still shows them.
    reminders.setUp();
    DoEvents();
    try {
        OpenedQuery opened = OpenSavedQuery({QStringLiteral("select * from 事务提醒")});
        // With no rows the grid stays empty; the hourglass is shown only while rows are read and
        // filled in.
        if (opened.rs.recordCount() > 0) {
            SetPointer(Pointer::Hourglass);
            DoEvents();
            reminders.fill(QueryResult::read(opened.rs));
            SetPointer(Pointer::Arrow);
        }
    } catch (const RuntimeError& e) {
        // This window's variant of the box, and the arrow back after it.
        ShowDbError(e, DbErrorBox::B);
        SetPointer(Pointer::Arrow);
    }
}

void FrmTxlx::Command1_Click()
{
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

void FrmTxlx::ZlTxHy_Click()
{
    // On a false result MakeSwtx has already shown its error; here only the pointer is reset.
    if (!Moduqarnix::MakeSwtx()) {
        SetPointer(Pointer::Arrow);
        return;
    }
    try {
        // The rows just written decide whether the window opens at all.
        if (RunSavedQuery({.statement = QStringLiteral("select * from 事务提醒 "), .eventsAfterClearing = false})
                .recordCount()
            == 0) {
            MsgBox(QStringLiteral("近五天内没有需要提醒的与会员联系内容"), mb::Information, QString());
            SetPointer(Pointer::Arrow);
            return;
        }
        Moduqarnix::OpenWindow([] { Form::open<FrmTxlx>(); });
    } catch (const RuntimeError& e) {
        // Variant A of the error box, where the window's own load uses B.
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
    }
}

}  // namespace ms
