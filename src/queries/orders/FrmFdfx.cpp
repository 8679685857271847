/*
 * A child window listing non-sale stock-out rows for a goods code and name pattern in a period,
 * with a totals row, sortable by five keys either way. The constructor builds the controls at
 * fixed twips positions and gives SortOptions the same TcCkqk statement that CmdFind runs.
 * Form_Load places the window and calls Qpcls, which rereads the goods list and resets the period.
 * Pressing Enter on a code longer than four characters in CboSpbm looks it up in hw00 and fills
 * code and name. Empty results are reported with a message built from the name box at that moment.
 */
#include "queries/orders/FrmFdfx.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/query/PeriodReport.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/Search.h"
#include "forms/query/SortOptions.h"
#include "queries/orders/StockOutQuery.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/MousePointer.h"
#include "widgets/OptionButton.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// Rkjy's column carries the totals row's 合计 label and the two measure columns are summed there,
// once fill asks for a totals row.
ResultColumns stockOutColumns()
{
    using C = StockOutQuery::Column;
    return {
        // The day, with the time where one is stored.
        {QStringLiteral("时间"), 1400, '<', C::Hwsj, CellFormat::GeneralDate},
        {.header = QStringLiteral("商品入出库简述"), .widthTwips = 3000, .field = C::Rkjy, .format = CellFormat::Text,
         .total = ColumnTotal::Label, .totalLabel = QStringLiteral("  合计")},
        {QStringLiteral("商品编码"), 1500, '<', C::Hwbm, CellFormat::Text},
        {QStringLiteral("商品名称"), 1500, '<', C::Hwmc, CellFormat::Text},
        {.header = QStringLiteral("出库数量"), .widthTwips = 2000, .alignment = '>', .field = C::Cksl,
         .format = CellFormat::Quantity, .total = ColumnTotal::SumStored},
        {.header = QStringLiteral("出库金额"), .widthTwips = 2000, .alignment = '>', .field = C::Ckje,
         .format = CellFormat::Money, .total = ColumnTotal::SumStored},
    };
}

}  // namespace

FrmFdfx::FrmFdfx() : QueryForm(QStringLiteral("FrmFdfx"), Frame::Child)
{
    setCaption(QStringLiteral("非销售商品出库情况"));
    const QFont song = SongFont(10.5);

    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("查询期间")), 120, 120, 3735, 975);
    TxtQssj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtQssj"), 120, 360, 1575, 375);
    TxtJzsj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtJzsj"), 2040, 360, 1575, 375);
    PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("商品编码")), 3960, 240, 375, 375)->setWordWrap(true);
    PlaceTwips(MakeLabel(this, "Label1", QStringLiteral("商品名称")), 3960, 720, 375, 375)->setWordWrap(true);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 4440, 240, 2055, 360);
    TxtSpmc = PlaceTwips(MakeTextBox(this, "TxtSpmc"), 4440, 720, 2055, 375);
    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询(&F)")), 6720, 240, 1600, 375);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)")), 8400, 240, 1725, 375);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印(&P)")), 10200, 240, 1600, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 6720, 720, 2500, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("操作说明")), 9360, 720, 2500, 375);

    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 1200, 1200, 1935, 735);
    OptPlss = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPlss", QStringLiteral("升序")), 240, 240, 735, 375);
    OptPljs = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPljs", QStringLiteral("降序")), 1080, 240, 735, 375);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 3960, 1200, 6375, 735);
    OptRksj = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptRksj", QStringLiteral("时间")), 120, 240, 735, 375);
    OptSpbm = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptSpbm", QStringLiteral("商品编码")), 960, 240, 1215, 375);
    OptSpmc = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptSpmc", QStringLiteral("商品名称")), 2280, 240, 1215, 375);
    OptRksl = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptRksl", QStringLiteral("出库数量")), 3720, 240, 1335, 375);
    OptRkje = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptRkje", QStringLiteral("出库金额")), 5040, 240, 1215, 375);

    Line1 = PlaceTwips(MakeControl<QFrame>(this, "Line1"), 0, 2040, 12000, 15);
    Line1->setFrameShape(QFrame::HLine);
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 0, 2160, 12015, 6015);
    results_ = std::make_unique<ResultGrid>(MSFGrid, stockOutColumns());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    setClientSizeTwips(12000, 8130);

    for (QWidget* w : std::initializer_list<QWidget*>{CboSpbm, TxtSpmc, TxtQssj, TxtJzsj, CmdFind, CmdQcls, CmdPint,
                                                      CmdExit, CmdHelp, OptPlss, OptPljs, OptRksj, OptSpbm, OptSpmc,
                                                      OptRksl, OptRkje, MSFGrid})
        w->setFont(song);
    // Tab runs through the criteria and buttons, the period, the grid and then the sort options,
    // with descending before ascending.
    QWidget* order[] = {CboSpbm, TxtSpmc, CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp, TxtQssj, TxtJzsj, MSFGrid,
                        OptPljs, OptPlss, OptSpmc, OptSpbm, OptRksj, OptRksl, OptRkje};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    onKeyPress(CboSpbm, [this](int& keyAscii) { CboSpbm_KeyPress(keyAscii); });
    // Only TxtSpmc uses the Enter chain; Enter in CboSpbm goes through CboSpbm_KeyPress so the
    // code can be looked up first.
    enterChain({{.box = TxtSpmc, .next = CmdFind}});

    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .query = [this](const SortChoice&, const QString& ordering) { return TcCkqk(ordering); },
                             .fill = [this] { return fill(); },
                             .errorBox = DbErrorBox::A},
                            StockOutQuery::fragments());
    // The empty message is built when a sort runs, so it names whatever the name box holds then.
    const SortPolicy policy{.emptyMessageNow = [this] { return noneFound(); }, .hourglass = true};
    // Keys are added by object name, so these option names must match the keys
    // StockOutQuery::fragments registers.
    for (QRadioButton* option : {OptRksj, OptSpbm, OptSpmc, OptRksl, OptRkje})
        sort_->addKey(option, option->objectName(), policy);
    sort_->addDirection(OptPlss, SortDirection::Ascending, policy);
    sort_->addDirection(OptPljs, SortDirection::Descending, policy);
    sort_->selectSilently(OptRksj);
    sort_->selectSilently(OptPlss);

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    // 操作说明 has no text for this window and does nothing.
}

FrmFdfx::~FrmFdfx() = default;

void FrmFdfx::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    DoEvents();
    results_->setUp(2);
    // The header row keeps the grid's own height; only the rows below it are 380 twips.
    MSFGrid->setRowHeight(0, -1);
    Qpcls();
}

void FrmFdfx::Qpcls()
{
    // The goods list is read with no order clause.
    ReadLists({{Data1, QStringLiteral("select * from hw00 "), CboSpbm}});
    SetText(CboSpbm, QString());
    SetText(TxtSpmc, QString());
    // Set as text: with today in year Y the texts are "(Y-1)-1-1" and "Y-12-31", so the period
    // ends at the close of the current year.
    TxtQssj->SetValueText(QString::number(DateAddYears(Today(), -1).year()) + QStringLiteral("-1-1"));
    TxtJzsj->SetValueText(QString::number(Today().year()) + QStringLiteral("-12-31"));
    results_->clear();
    SetPointer(Pointer::Arrow);
}

void FrmFdfx::CboSpbm_KeyPress(int& keyAscii)
{
    // Any key other than Enter passes through untouched.
    if (!TakeEnter(keyAscii))
        return;
    const QString code = Trim(Text(CboSpbm));
    // Codes of four characters or fewer are never looked up, and Enter just moves to the name box.
    if (code.size() > 4) {
        try {
            dao::Database db = OpenDb();
            dao::Recordset goods = db.openTable(QStringLiteral("hw00"));
            // The seek needs the hwbmi index on hw00 and matches the trimmed text exactly.
            goods.setIndex(QStringLiteral("hwbmi"));
            goods.seek(QStringLiteral("="), {code});
            if (!goods.noMatch()) {
                // Fields 0 and 1 of the hw00 record are taken as code and name, so the lookup
                // depends on that column order.
                SetText(CboSpbm, goods.value(0).toText());
                SetText(TxtSpmc, goods.value(1).toText());
                SetFocus(CmdFind);
                return;
            }
        } catch (const RuntimeError& e) {
            // Reported, then on as if not found.
            ShowDbError(e, DbErrorBox::A);
        }
    }
    // Reached on a short code, no match or a database error.
    moveTo(TxtSpmc);
}

SavedQuery FrmFdfx::TcCkqk(const QString& ordering) const
{
    // The boxes are read as typed, without trimming, at each call, so a sort click uses whatever
    // they hold then.
    const StockOutQuery::Statement s = StockOutQuery::statement(
        {Text(CboSpbm), Text(TxtSpmc), TxtQssj->Value(), TxtJzsj->Value()}, ordering);
    return {s.sql, s.values};
}

// With an empty name box the message starts with a space.
QString FrmFdfx::noneFound() const { return Text(TxtSpmc) + QStringLiteral(" 没有发生出商品的非销售出库行为"); }

FillOptions FrmFdfx::fill() const
{
    // The totals row adds the 合计 line with the summed quantity and amount.
    return {.totalsRow = true,
            .labels = PeriodReport::labels(TxtQssj->Value(), TxtJzsj->Value()),
            .endOnLastCell = true};
}

void FrmFdfx::CmdFind_Click()
{
    // No count is reported and the print button is never switched here.
    RunSearch({.query = TcCkqk(sort_->orderBy(SortCaller::Search)),
               .grid = results_.get(),
               .emptyMessage = noneFound(),
               .hourglass = true,
               .fill = fill(),
               .errorBox = DbErrorBox::A,
               .arrowAfterError = true});
}

void FrmFdfx::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboSpbm);
}

void FrmFdfx::CmdExit_Click() { exitToMenus(); }

void FrmFdfx::CmdPint_Click()
{
    // The stock-out layout ignores the recorded labels.
    exportGrid(CmdPint, *results_, PeriodReport::gridExport([](const FillLabels&) { return PeriodReport::stockOuts(); }));
}

}  // namespace ms
