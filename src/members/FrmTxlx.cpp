#include "members/FrmTxlx.h"

#include "platform/Controls.h"
#include "platform/Events.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/PlaceForm.h"
#include "platform/Twips.h"
#include "platform/Values.h"
#include "shell/Moduqarnix.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"

#include <QPalette>
#include <QPushButton>

namespace ms {

namespace {

constexpr int kRowTwips = 380;

QString textOf(const dao::Value& v) { return v.isNull() ? QString() : v.toText(); }

}  // namespace

FrmTxlx::FrmTxlx() : Form(QStringLiteral("FrmTxlx"), Frame::Child)
{
    setCaption(QStringLiteral("客户联系提醒"));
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
    MSFGrid->setFixedRows(1);
    MSFGrid->setFixedCols(0);
    MSFGrid->setFormatString(QStringLiteral("<会员编码|<会员姓名|<联系时间|<联系内容|<联系结果"));
    const int widths[] = {1200, 1200, 1200, 3700, 1200};
    for (int c = 0; c < 5; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    MSFGrid->setRowHeight(0, kRowTwips);
    DoEvents();
    MSFGrid->setRows(1);
    try {
        dao::Database db = OpenDb();
        DoEvents();
        PurgeQueryDefs(db);
        DoEvents();
        db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from 事务提醒"));
        dao::Recordset rs = db.openRecordset(QStringLiteral("000"));
        if (rs.recordCount() > 0) {
            SetPointer(Pointer::Hourglass);
            DoEvents();
            for (; !rs.eof(); rs.moveNext()) {
                const int r = MSFGrid->rows();
                MSFGrid->setRows(r + 1);
                MSFGrid->setRowHeight(r, kRowTwips);
                MSFGrid->setTextMatrix(r, 0, Trim(textOf(rs.value(0))));
                MSFGrid->setTextMatrix(r, 1, Trim(textOf(rs.value(1))));
                MSFGrid->setTextMatrix(r, 2, Format(rs.value(2).toDate(), u"yyyy-mm-dd"));
                MSFGrid->setTextMatrix(r, 3, Trim(textOf(rs.value(3))));
                MSFGrid->setTextMatrix(r, 4, Trim(textOf(rs.value(4))) == QStringLiteral("1")
                                                 ? QStringLiteral("未联系")
                                                 : QStringLiteral("已联系"));
            }
            rs.close();
            db.close();
            SetPointer(Pointer::Arrow);
        } else {
            rs.close();
            db.close();
        }
    } catch (const RuntimeError& e) {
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
    Moduqarnix::MakeSwtx();
    try {
        dao::Database db = OpenDb();
        PurgeQueryDefs(db);
        db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from 事务提醒 "));
        dao::Recordset rs = db.openRecordset(QStringLiteral("000"));
        if (rs.recordCount() == 0) {
            MsgBox(QStringLiteral("近五天内没有需要提醒的与会员联系内容"), mb::Information, QString());
            rs.close();
            db.close();
            SetPointer(Pointer::Arrow);
            return;
        }
        rs.close();
        db.close();
        Moduqarnix::OpenWindow([] { Form::open<FrmTxlx>(); });
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
    }
}

}  // namespace ms
