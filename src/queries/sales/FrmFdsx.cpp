/*
 * Builds and runs the sales-list window. The constructor lays out the period pickers, the code and
 * name boxes, the buttons, two groups of sort options and the result grid. It then hands the grid,
 * the print button and the statement builder to a SortOptions. A search trims the four boxes, asks
 * SortOptions for the search ordering of the current key and direction, and runs SalesListQuery
 * through RunSearch into the shared ResultGrid. Every sort option reruns the same builder with its
 * own ordering. Qpcls resets the boxes, period, grid and print button; Form_Load calls it only
 * after setting up the grid.
 */
#include "queries/sales/FrmFdsx.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/query/Criteria.h"
#include "forms/query/PeriodReport.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/Search.h"
#include "forms/query/SortOptions.h"
#include "queries/sales/SalesListQuery.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/OptionButton.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// Shown when a search finds nothing and when a key option's rerun finds nothing.
const QString NoneFound = QStringLiteral("没有符合查询条件的内容");

// Nine columns: the summary column carries the totals-row label, and the three money columns are
// summed into that row.
ResultColumns salesColumns()
{
    using C = SalesListQuery::Column;
    // Quantity, cost and revenue share one shape: 1800 wide, right-aligned, money format, totalled
    // from the stored values.
    auto amount = [](const QString& header, int field) {
        return ResultColumn{.header = header, .widthTwips = 1800, .alignment = '>', .field = field,
                            .format = CellFormat::Money, .total = ColumnTotal::SumStored};
    };
    return {
        {QStringLiteral("时间"), 1300, '<', C::Hwsj, CellFormat::Date},
        {.header = QStringLiteral("摘要"), .widthTwips = 1500, .field = C::Rkjy, .format = CellFormat::Text,
         .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
        {QStringLiteral("商品编码"), 1300, '<', C::Hwbm, CellFormat::Text},
        {QStringLiteral("商品名称"), 1400, '<', C::Hwmc, CellFormat::Text},
        {QStringLiteral("经办编码"), 1200, '<', C::Xsbm, CellFormat::Text},
        {QStringLiteral("经办姓名"), 1100, '<', C::Xsmc, CellFormat::Text},
        amount(QStringLiteral("销售数量"), C::Cksl),
        amount(QStringLiteral("销售成本"), C::Ckje),
        amount(QStringLiteral("销售收入"), C::Xsje),
    };
}

}  // namespace

FrmFdsx::FrmFdsx() : QueryForm(QStringLiteral("FrmFdsx"), Frame::Child)
{
    setCaption(QStringLiteral("商品销售情况查询浏览"));
    const QFont song = SongFont(10.5);

    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("出入库时间")), 0, 0, 3735, 1095);
    TxtCksj1 = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtCksj1"), 120, 360, 1575, 375);
    PlaceTwips(MakeLabel(Frame1, "Label1", QStringLiteral("至")), 1800, 480, 240, 255);
    TxtCksj2 = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtCksj2"), 2040, 360, 1575, 375);

    // Two characters a line beside each box, as the narrow design shows them.
    for (auto [caption, left] : {std::pair{u"商品编码", 3840}, std::pair{u"经办编码", 7920},
                                 std::pair{u"商品名称", 6000}, std::pair{u"经办姓名", 10200}})
        PlaceTwips(MakeLabel(this, "Label2", QString::fromUtf16(caption)), left, 120, 375, 495)->setWordWrap(true);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 4200, 180, 1695, 360);
    TxtSpmc = PlaceTwips(MakeTextBox(this, "TxtSpmc"), 6360, 180, 1455, 375);
    CboJbbm = PlaceTwips(MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown), 8280, 180, 1815, 360);
    TxtJbmc = PlaceTwips(MakeTextBox(this, "TxtJbmc"), 10560, 180, 1335, 375);

    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询&F")), 3840, 720, 1335, 375);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏&Q")), 5280, 720, 1335, 375);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印销售明细")), 6720, 720, 1815, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)")), 9000, 720, 1335, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 10560, 720, 1335, 375);

    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 0, 1320, 1935, 735);
    OptPlss = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPlss", QStringLiteral("升序")), 120, 300, 855, 315);
    OptPljs = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPljs", QStringLiteral("降序")), 1020, 300, 855, 315);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 2040, 1320, 9975, 735);
    // Pointers to the members let the loop below both create each button and store it. Their order
    // must follow SalesListQuery::Keys, since button k takes Keys[k] as its object name and
    // captions[k] as its text.
    QRadioButton** keys[] = {&OptRksj, &OptSpbm, &OptSpmc, &OptJbbm, &OptJbmc, &OptRksl, &OptRkje, &OptXsje};
    const QStringList captions = {QStringLiteral("时间"),     QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                  QStringLiteral("经办编码"), QStringLiteral("经办名称"), QStringLiteral("销售数量"),
                                  QStringLiteral("销售成本"), QStringLiteral("销售收入")};
    // Buttons sit 1230 apart, each 1215 wide: the fourth (k = 3) starts at 120 + 3690 = 3810.
    for (int k = 0; k < SalesListQuery::Keys.size(); ++k)
        *keys[k] = PlaceTwips(MakeControl<OptionButton>(Fram3, SalesListQuery::Keys[k], captions[k]),
                              120 + 1230 * k, 300, 1215, 315);

    Frame3 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame3", QStringLiteral("符合条件商品的出入库明细")), 0, 2160,
                        12015, 5895);
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(Frame3, "MSFGrid"), 0, 240, 12015, 5655);
    // The grid wrapper must exist before SortOptions and Form_Load use it.
    results_ = std::make_unique<ResultGrid>(MSFGrid, salesColumns());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);
    // Binds each combo to a column of its data control; ReadLists in Qpcls then loads the rows for
    // it.
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    Data2->setListField(CboJbbm, QStringLiteral("xsbm"));
    setClientSizeTwips(12030, 8130);

    for (QWidget* w : std::initializer_list<QWidget*>{CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp, TxtSpmc, TxtJbmc,
                                                      CboSpbm, CboJbbm, TxtCksj1, TxtCksj2, MSFGrid})
        w->setFont(song);
    // Each widget is chained to the one after it, so this list order is the Tab order. The loop
    // starts at 1 to pair each item with the one before it.
    QWidget* order[] = {CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, CmdFind, CmdQcls, CmdPint, CmdHelp, CmdExit,
                        TxtCksj1, TxtCksj2, OptPlss, OptPljs, OptRksj, OptSpbm, OptSpmc, OptJbbm, OptJbmc,
                        OptRksl, OptRkje, OptXsje, MSFGrid};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter in each search box moves on to the next, and from the staff name to the search button.
    enterChain({
        {.box = CboSpbm, .next = TxtSpmc},
        {.box = TxtSpmc, .next = CboJbbm},
        {.box = CboJbbm, .next = TxtJbmc},
        {.box = TxtJbmc, .next = CmdFind},
    });

    // Every option runs the whole list again from the boxes as they stand; a key option keeps
    // the print button off unless rows come and tells an empty result, a direction option
    // leaves it on and says nothing.
    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .printButton = CmdPint,
                             .query = [this](const SortChoice&, const QString& orderBy) { return sales(orderBy); },
                             .fill = [this] { return fill(); },
                             .errorBox = DbErrorBox::A},
                            SalesListQuery::fragments());
    // The grid is cut once the file is open and purged: a file that cannot be opened keeps the rows.
    const SortPolicy keyPolicy{.emptyGridOnceCleared = true,
                               .emptyMessage = NoneFound,
                               .printAtStart = SortPolicy::Print::Disable,
                               .enablePrintAfterFill = true,
                               .hourglass = true};
    // This policy has no empty message, so a direction change that finds nothing shows no box. The
    // print button is enabled at the start of the rerun rather than disabled.
    const SortPolicy directionPolicy{.emptyGridOnceCleared = true,
                                     .printAtStart = SortPolicy::Print::Enable,
                                     .enablePrintAfterFill = true,
                                     .hourglass = true};
    // Each key option is registered under its object name, which the loop above set to its
    // SalesListQuery::Keys entry.
    for (QRadioButton** option : keys)
        sort_->addKey(*option, (*option)->objectName(), keyPolicy);
    sort_->addDirection(OptPlss, SortDirection::Ascending, directionPolicy);
    sort_->addDirection(OptPljs, SortDirection::Descending, directionPolicy);
    // 时间 and 升序 are the starting choice.
    sort_->selectSilently(OptRksj);
    sort_->selectSilently(OptPlss);

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
}

FrmFdsx::~FrmFdsx() = default;

// Places the window inside the main window and lets pending events run before the grid is set up.
// The reset runs last, once the grid is ready.
void FrmFdsx::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    DoEvents();
    results_->setUp(2);
    Qpcls();
}

// Reloads both code lists from the goods and staff tables on every reset. It then clears the four
// boxes, puts the period back to FirstOfYearBack(1) through today, empties the grid and turns
// printing off.
void FrmFdsx::Qpcls()
{
    ReadLists({{Data1, QStringLiteral("select * from hw00"), CboSpbm},
                 {Data2, QStringLiteral("select * from xs00"), CboJbbm}});
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, CboJbbm, TxtSpmc, TxtJbmc})
        SetText(box, QString());
    TxtCksj1->SetValue(FirstOfYearBack(1));
    TxtCksj2->SetValue(Today());
    results_->clear();
    CmdPint->setEnabled(false);
    SetPointer(Pointer::Arrow);
}

// Reads the boxes at the moment of the call. The sort options call it without the trimming that
// CmdFind_Click does, so text edited after a search goes in as it stands.
SavedQuery FrmFdsx::sales(const QString& orderBy) const
{
    return SalesListQuery::statement({.goodsCode = Text(CboSpbm),
                                      .goodsName = Text(TxtSpmc),
                                      .staffCode = Text(CboJbbm),
                                      .staffName = Text(TxtJbmc),
                                      .from = TxtCksj1->Value(),
                                      .to = TxtCksj2->Value()},
                                     orderBy);
}

// Asks for a totals row, with labels made from the two period dates.
FillOptions FrmFdsx::fill() const
{
    return {.totalsRow = true, .labels = PeriodReport::labels(TxtCksj1->Value(), TxtCksj2->Value())};
}

// The trimmed text is written back to the boxes, so what is searched is what the boxes show.
void FrmFdsx::CmdFind_Click()
{
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, TxtSpmc, CboJbbm, TxtJbmc})
        SetText(box, Trim(Text(box)));
    // The ordering is the search variant for whichever key and direction options are chosen at
    // this moment.
    const int found = RunSearch({.query = sales(sort_->orderBy(SortCaller::Search)),
                                 .grid = results_.get(),
                                 .emptyMessage = NoneFound,
                                 .countMessage = [](int n) {
                                     return QStringLiteral("搜索到 %1 条符合查询条件的内容").arg(n);
                                 },
                                 .hourglass = true,
                                 .countUnderHourglass = true,
                                 .fill = fill(),
                                 .errorBox = DbErrorBox::A,
                                 .arrowAfterError = true});
    // Printing is only turned on here. A search that finds nothing leaves the button as it was.
    if (found > 0)
        CmdPint->setEnabled(true);
}

// Resets the window and puts the cursor back in the goods code box.
void FrmFdsx::CmdQcls_Click()
{
    Qpcls();
    MoveFocus(CboSpbm);
}

void FrmFdsx::CmdHelp_Click() { showHelp(QStringLiteral("HWXS3")); }

// Returns to the menus, then restores the arrow pointer.
void FrmFdsx::CmdExit_Click()
{
    exitToMenus();
    SetPointer(Pointer::Arrow);
}

// Exports the result grid. The callback ignores its fill labels and always returns
// PeriodReport::salesList().
void FrmFdsx::CmdPint_Click() { exportGrid(CmdPint, *results_, PeriodReport::gridExport([](const FillLabels&) {
                                    return PeriodReport::salesList();
                                })); }

}  // namespace ms
