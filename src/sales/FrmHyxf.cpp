/*
 * Browses one member's sale rows in a grid that the sort options refill. The constructor maps the
 * seven columns of ListStatement onto the grid by position. It hands SortOptions a closure that
 * builds the statement with the chosen order, the member code and the start date; the sort options
 * store and run it. Form_Activate only reads what the saved query "000" holds at that moment, and
 * closing calls takeBack on an open sale window.
 */
#include "sales/FrmHyxf.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "forms/DbErrorBox.h"
#include "forms/query/QueryResult.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/SortOptions.h"
#include "sales/FrmHwxs.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"

#include <QGroupBox>
#include <QRadioButton>

namespace ms {

// The two values bind in order: member code, then start date. Only rows with kcbz '4' are read.
// The statement ends at the where clause so that an order by can be appended.
const QString FrmHyxf::ListStatement = QStringLiteral(
    "select d.hwsj,s.hwmc,s.hwgg,s.hwdw,s.dwdj,d.cksl,d.xsje from hw01 d inner join hw00 s on d.hwbm=s.hwbm "
    "where d.kcbz='4' and d.khbm=? and d.hwsj>=?");

QDate FrmHyxf::StartDate(const QDate& today)
{
    // For any day in May, addMonths(-3) gives a day in February (the last valid day if the day
    // does not exist there), and the result is February 1.
    const QDate back = today.addMonths(-3);
    return QDate(back.year(), back.month(), 1);
}

FrmHyxf::FrmHyxf() : WorkingForm(QStringLiteral("FrmHyxf"), Frame::ChildWithCloseBox)
{
    setCaption(QStringLiteral("会员近三个月内消费情况浏览"));
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 60, 60, 9300, 4200);
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("排序浏览")), 60, 4380, 5400, 720);
    // The three key radios are children of Frame1 and the two direction radios are children of
    // Frame2, so each group is exclusive on its own.
    OptXfsj = PlaceTwips(MakeControl<QRadioButton>(Frame1, "OptXfsj", QStringLiteral("消费时间")), 180, 300, 1600, 330);
    OptSpmc = PlaceTwips(MakeControl<QRadioButton>(Frame1, "OptSpmc", QStringLiteral("商品名称")), 1900, 300, 1600, 330);
    OptXfje = PlaceTwips(MakeControl<QRadioButton>(Frame1, "OptXfje", QStringLiteral("消费金额")), 3620, 300, 1600, 330);
    Frame2 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("排序方法")), 5580, 4380, 3780, 720);
    OptPlss = PlaceTwips(MakeControl<QRadioButton>(Frame2, "OptPlss", QStringLiteral("升序")), 300, 300, 1400, 330);
    OptPljs = PlaceTwips(MakeControl<QRadioButton>(Frame2, "OptPljs", QStringLiteral("降序")), 2000, 300, 1400, 330);

    results_ = std::make_unique<ResultGrid>(
        MSFGrid, ResultColumns{{QStringLiteral("时间"), 1000, '<', 0, CellFormat::Date},
                               {QStringLiteral("商品名称"), 1800, '<', 1},
                               {QStringLiteral("规格"), 1000, '<', 2},
                               {QStringLiteral("计量单位"), 1000, '<', 3},
                               {QStringLiteral("售价"), 1200, '>', 4, CellFormat::Money},
                               {QStringLiteral("消费数量"), 1400, '>', 5, CellFormat::Quantity},
                               {QStringLiteral("消费金额"), 1800, '>', 6, CellFormat::Money}});
    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .query = [this](const SortChoice&, const QString& orderBy) {
                                 // The closure is built each time a sort runs, so it reads hybm as
                                 // set after construction and takes the start date from the day of
                                 // that run.
                                 return SavedQuery{ListStatement + orderBy, {hybm, StartDate(Today())}};
                             },
                             .errorBox = DbErrorBox::B},
                            SortFragments()
                                .key(QStringLiteral("OptXfsj"), QStringLiteral(" order by d.hwsj"),
                                     QStringLiteral(" order by d.hwsj DESC"))
                                .key(QStringLiteral("OptSpmc"), QStringLiteral(" order by s.hwmc"),
                                     QStringLiteral(" order by s.hwmc DESC"))
                                .key(QStringLiteral("OptXfje"), QStringLiteral(" order by d.xsje"),
                                     QStringLiteral(" order by d.xsje DESC")));
    const QString none = QStringLiteral("没有此会员近三个月的消费情况");
    sort_->addKey(OptXfsj, QStringLiteral("OptXfsj"));
    // Choosing by time gives no empty-list message; the other two keys and both directions pass
    // the same one.
    sort_->addKey(OptSpmc, QStringLiteral("OptSpmc"), {.emptyMessage = none});
    sort_->addKey(OptXfje, QStringLiteral("OptXfje"), {.emptyMessage = none});
    sort_->addDirection(OptPlss, SortDirection::Ascending, {.emptyMessage = none, .nothingWithoutKey = true});
    sort_->addDirection(OptPljs, SortDirection::Descending, {.emptyMessage = none, .nothingWithoutKey = true});
    sort_->selectSilently(OptPlss);

    setClientSizeTwips(9420, 5220);
}

FrmHyxf::~FrmHyxf() = default;

void FrmHyxf::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer, 5));
    DoEvents();
    results_->setUp(1);
    SetFocus(MSFGrid);
}

void FrmHyxf::Form_Activate()
{
    SetPointer(Pointer::PlainHourglass);
    try {
        dao::Database db = OpenDb();
        // The rows are read and both handles closed before the grid is touched. A database error
        // is reported, and the pointer still returns to the arrow below.
        dao::Recordset rs = db.openRecordset(QStringLiteral("000"));
        QueryResult rows = QueryResult::read(rs);
        rs.close();
        db.close();
        // A list that has become empty leaves the grid as it stands.
        if (rows.rowCount() > 0)
            results_->fill(std::move(rows));
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
    }
    SetPointer(Pointer::Arrow);
}

void FrmHyxf::Form_QueryUnload(bool&, UnloadMode)
{
    // Cancel is never set, so closing always goes on; this only lets the sale window, if one is
    // open, take back first.
    if (FrmHwxs* sale = Form::instance<FrmHwxs>())
        sale->takeBack();
    DoEvents();
}

}  // namespace ms
