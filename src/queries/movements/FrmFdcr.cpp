/*
 * Builds the per-goods in/out totals window. The constructor lays out the range, code, name and
 * option controls and the two grids. It then hands the date, code and name boxes to a
 * MovementCriteria and wires a DrillDown between the goods grid and the movement grid.
 * CmdFind_Click checks the four range boxes and fills the goods grid from MovementQuery::totals. A
 * click on that grid runs the drill-down, which calls back kind(), detail() and fill() to list
 * that item's movements with a totals row. Qpcls puts the boxes, options and grids back to their
 * starting state and runs on load, on clear and on each change of kind.
 */
#include "queries/movements/FrmFdcr.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/query/Criteria.h"
#include "forms/query/DrillDown.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/Search.h"
#include "queries/movements/MovementCriteria.h"
#include "queries/movements/MovementQuery.h"
#include "queries/movements/MovementSheets.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/OptionButton.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// Shown when a search or a re-sort finds nothing; the default sort key and direction are
// registered with an empty message instead.
const QString NoneFound = QStringLiteral("没有符合查询条件的内容");

// Columns of the movement grid: the summary column carries the 合计 label in the totals row, and
// quantity and amount are the two totalled columns.
ResultColumns detailColumns()
{
    using Q = MovementQuery;
    return {
        {QStringLiteral("时间"), 1300, '<', Q::DetailDate, CellFormat::Date},
        {.header = QStringLiteral("摘要"), .widthTwips = 1850, .field = Q::DetailSummary, .format = CellFormat::Text,
         .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
        {QStringLiteral("经办姓名"), 1400, '<', Q::DetailStaff, CellFormat::Text},
        {.header = QStringLiteral("数量"), .widthTwips = 1850, .alignment = '>', .field = Q::DetailQuantity,
         .format = CellFormat::Quantity, .total = ColumnTotal::SumStored},
        {.header = QStringLiteral("金额"), .widthTwips = 1800, .alignment = '>', .field = Q::DetailAmount,
         .format = CellFormat::Money, .total = ColumnTotal::SumStored},
    };
}

}  // namespace

// Order matters here: every box must exist before it is handed to MovementCriteria, and both
// ResultGrids must exist before the DrillDown is built over them.
FrmFdcr::FrmFdcr() : QueryForm(QStringLiteral("FrmFdcr"), Frame::Child)
{
    setCaption(QStringLiteral("商品入出库查询浏览"));
    const QFont song = SongFont(10.5);

    // periodFrame creates the two date pickers and stores them through its reference parameters,
    // so TxtCksj1 and TxtCksj2 are set from here on.
    Frame1 = MovementCriteria::periodFrame(this, TxtCksj1, TxtCksj2);
    FramL = PlaceTwips(MakeControl<QGroupBox>(this, "FramL", QStringLiteral("入库数量累计")), 3840, 0, 4035, 855);
    TxtSpsl1 = PlaceTwips(MakeTextBox(FramL, "TxtSpsl1"), 120, 330, 1695, 375);
    PlaceTwips(MakeLabel(FramL, "Label1", QStringLiteral("至")), 1890, 390, 255, 255);
    TxtSpsl2 = PlaceTwips(MakeTextBox(FramL, "TxtSpsl2"), 2220, 330, 1695, 375);
    FramE = PlaceTwips(MakeControl<QGroupBox>(this, "FramE", QStringLiteral("入库金额累计")), 7980, 0, 4035, 855);
    TxtSpje1 = PlaceTwips(MakeTextBox(FramE, "TxtSpje1"), 120, 330, 1695, 375);
    PlaceTwips(MakeLabel(FramE, "Label1", QStringLiteral("至")), 1890, 390, 255, 255);
    TxtSpje2 = PlaceTwips(MakeTextBox(FramE, "TxtSpje2"), 2220, 330, 1695, 375);
    for (TextBox* box : {TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2})
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const QString captions[] = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("经办编码"),
                                QStringLiteral("经办姓名")};
    // The four captions sit 2220 twips apart on one row: 0, 2220, 4440 and 6660, each just left of
    // its box.
    for (int i = 0; i < 4; ++i)
        PlaceTwips(MakeLabel(this, "Label2", captions[i]), 2220 * i, 1020, 840, 255);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 840, 960, 1320, 360);
    TxtSpmc = PlaceTwips(MakeTextBox(this, "TxtSpmc"), 3060, 960, 1320, 375);
    CboJbbm = PlaceTwips(MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown), 5280, 960, 1320, 360);
    TxtJbmc = PlaceTwips(MakeTextBox(this, "TxtJbmc"), 7500, 960, 1320, 375);
    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询&F")), 8940, 960, 975, 375);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏&Q")), 9990, 960, 975, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)")), 11040, 960, 975, 375);

    Fram1 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram1", QStringLiteral("查询类型")), 0, 1410, 1935, 735);
    OptSprk = PlaceTwips(MakeControl<OptionButton>(Fram1, "OptSprk", QStringLiteral("购进")), 120, 300, 855, 330);
    OptSpck = PlaceTwips(MakeControl<OptionButton>(Fram1, "OptSpck", QStringLiteral("销售")), 1020, 300, 855, 330);
    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 2040, 1410, 1935, 735);
    OptPlss = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPlss", QStringLiteral("升序")), 120, 300, 855, 330);
    OptPljs = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPljs", QStringLiteral("降序")), 1020, 300, 855, 330);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 4080, 1410, 3855, 735);
    // Pointers to the member pointers let one loop both create each key option and store it in its
    // field; each option's object name is taken from MovementQuery::DetailKeys at the same index.
    QRadioButton** keys[] = {&OptRksj, &OptJbmc, &OptRksl, &OptRkje};
    const QString keyCaptions[] = {QStringLiteral("时间"), QStringLiteral("经办"), QStringLiteral("数量"),
                                   QStringLiteral("金额")};
    for (int k = 0; k < 4; ++k)
        *keys[k] = PlaceTwips(MakeControl<OptionButton>(Fram3, MovementQuery::DetailKeys[k], keyCaptions[k]),
                              120 + 930 * k, 300, 795, 330);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印入库明细")), 8040, 1590, 1935, 420);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 10080, 1590, 1935, 420);

    Frame2 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("符合条件的商品")), 0, 2160, 2835,
                        5910);
    MSFGrid1 = PlaceTwips(MakeControl<FlexGrid>(Frame2, "MSFGrid1"), 30, 240, 2775, 5655);
    MSFGrid1->setToolTip(QStringLiteral("用鼠标点击选择其中内容，即可浏览或打印相应商品的出入库明细"));
    Frame3 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame3", QStringLiteral("符合条件商品的出入库明细")), 2850,
                        2160, 9180, 5910);
    MSFGrid2 = PlaceTwips(MakeControl<FlexGrid>(Frame3, "MSFGrid2"), 15, 240, 9135, 5655);
    // The goods grid shows only code and name; the quantity and amount totals the drill-down reads
    // are given to it as the ranges below.
    goods_ = std::make_unique<ResultGrid>(
        MSFGrid1, ResultColumns{{QStringLiteral("商品编码"), 1100, '<', MovementQuery::GoodsCode, CellFormat::Text},
                                {QStringLiteral("商品名称"), 1400, '<', MovementQuery::GoodsName, CellFormat::Text}});
    movements_ = std::make_unique<ResultGrid>(MSFGrid2, detailColumns());
    // The criteria read the kind from OptSprk alone, so OptSpck is not passed.
    criteria_ = std::make_unique<MovementCriteria>(
        this, MovementCriteria::Boxes{TxtCksj1, TxtCksj2, CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, OptSprk});
    // Both lists are created by the criteria with this window as parent; these fields only expose
    // them.
    Data1 = criteria_->goodsList();
    Data2 = criteria_->staffList();
    setClientSizeTwips(12030, 8070);

    for (QWidget* w : std::initializer_list<QWidget*>{TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2, CboSpbm, TxtSpmc, CboJbbm,
                                                      TxtJbmc, CmdFind, CmdQcls, CmdHelp, CmdPint, CmdExit, TxtCksj1,
                                                      TxtCksj2, OptSprk, OptSpck, OptPlss, OptPljs, OptRksj, OptJbmc,
                                                      OptRksl, OptRkje, MSFGrid1, MSFGrid2})
        w->setFont(song);
    // Tab moves through the array in order: the range boxes, codes and names, the buttons, the
    // dates, the options, then both grids.
    QWidget* order[] = {TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2, CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, CmdFind, CmdQcls,
                        CmdHelp, CmdPint, CmdExit, TxtCksj1, TxtCksj2, OptSprk, OptSpck, OptPlss, OptPljs, OptRksj,
                        OptJbmc, OptRksl, OptRkje, MSFGrid1, MSFGrid2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter walks the range boxes in order: low quantity, high quantity, low amount, high amount,
    // then the goods code.
    rangeEnter(TxtSpsl1, FramL, TxtSpsl2);
    rangeEnter(TxtSpsl2, FramL, TxtSpje1);
    rangeEnter(TxtSpje1, FramE, TxtSpje2);
    rangeEnter(TxtSpje2, FramE, CboSpbm);
    // Enter continues from the goods code through the names and the staff code to the find button.
    enterChain({
        {.box = CboSpbm, .next = TxtSpmc},
        {.box = TxtSpmc, .next = CboJbbm},
        {.box = CboJbbm, .next = TxtJbmc},
        {.box = TxtJbmc, .next = CmdFind},
    });
    // The lowest quantity is wholly selected whenever it gets the focus (a click included).
    TxtSpsl1->setSelectAllOnFocus(true);

    // The drill-down reads the clicked goods item's totals from the search's "000" and lists its
    // movements; the detail options replace only "002" and never touch print.
    drill_ = new DrillDown(
        this,
        {.totals = goods_.get(),
         .detail = movements_.get(),
         .codeBox = CboSpbm,
         .nameBox = TxtSpmc,
         .enableAtClick = {Fram2, Fram3},
         .printButton = CmdPint,
         .ranges = {{MovementQuery::TotalQuantity, {TxtSpsl1, TxtSpsl2}},
                    {MovementQuery::TotalAmount, {TxtSpje1, TxtSpje2}}},
         .kind = [this] { return kind(); },
         .detailQuery = [this](const SortChoice&, const QString& kindAndOrder) { return detail(kindAndOrder); },
         .fill = [this] { return fill(); }},
        MovementQuery::detailFragments());
    // 时间 and 升序 pass an empty message where the other keys and 降序 pass NoneFound.
    drill_->addKey(OptRksj, MovementQuery::DetailKeys[0], QString());
    drill_->addKey(OptJbmc, MovementQuery::DetailKeys[1], NoneFound);
    drill_->addKey(OptRksl, MovementQuery::DetailKeys[2], NoneFound);
    drill_->addKey(OptRkje, MovementQuery::DetailKeys[3], NoneFound);
    drill_->addDirection(OptPlss, SortDirection::Ascending, QString());
    drill_->addDirection(OptPljs, SortDirection::Descending, NoneFound);
    // The design's selection: loading runs no option handler.
    OptSprk->setChecked(true);
    // Sets the starting key and direction without running their handlers; Qpcls later selects the
    // same two with handlers.
    drill_->sortOptions()->selectSilently(OptRksj);
    drill_->sortOptions()->selectSilently(OptPlss);

    // Each button and kind option is routed to its named handler; the sort options are handled
    // inside the DrillDown.
    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    onClick(OptSprk, [this] { OptSprk_Click(); });
    onClick(OptSpck, [this] { OptSpck_Click(); });
    onGridClick(MSFGrid1, [this] { MSFGrid1_Click(); });
}

FrmFdcr::~FrmFdcr() = default;

void FrmFdcr::Form_Load()
{
    // The window is placed first, and pending events are processed between the steps before both
    // grids are set up. Qpcls then gives the starting state.
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    DoEvents();
    goods_->setUp(2);
    DoEvents();
    movements_->setUp(2);
    Qpcls();
}

// criteria_->reset() runs first, so the handlers fired by the two select calls see an emptied
// goods code. forget() runs before them, so those handlers have no drilled row to re-list.
void FrmFdcr::Qpcls()
{
    criteria_->reset();
    for (QWidget* box : std::initializer_list<QWidget*>{TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2})
        SetText(box, QStringLiteral("0.00"));
    // A change back to 升序 or 时间 runs its handler over the emptied goods code.
    drill_->forget();
    drill_->sortOptions()->select(OptPlss);
    drill_->sortOptions()->select(OptRksj);
    // The sort frames stay disabled until a goods row is clicked; they are listed as the
    // drill-down's enableAtClick frames.
    Fram2->setEnabled(false);
    Fram3->setEnabled(false);
    goods_->clear();
    movements_->clear();
    // Print starts off after every clear; CmdPint is the drill-down's print button.
    CmdPint->setEnabled(false);
    SetPointer(Pointer::Arrow);
}

QString FrmFdcr::kind() const { return criteria_->kind(); }

// Enter with a number rewrites it. For example, "1234.5" goes through CCur to 1234.5 and is
// formatted as "1,234.50"; then the focus moves to next. Text that is not numeric is refused and
// nothing moves. The lambda copies the three pointers, so it does not depend on this call's frame.
void FrmFdcr::rangeEnter(TextBox* box, QGroupBox* frame, QWidget* next)
{
    enterKeys(box, [box, frame, next] {
        if (!IsNumeric(Text(box))) {
            reject(box, frame->title() + QStringLiteral("输入错误"), mb::Information);
            return;
        }
        // A number beyond the money range fails here (overflow), the text and the focus kept.
        SetText(box, Format(CCur(Text(box)), u"##,###,###,##0.00"));
        moveTo(next);
    });
}

// Checks the boxes in on-screen order and stops at the first one that is not numeric, so only one
// message shows. That box is passed to reject, and reject's result is returned.
bool FrmFdcr::rangesAreNumbers()
{
    const std::pair<TextBox*, QGroupBox*> ranges[] = {
        {TxtSpsl1, FramL}, {TxtSpsl2, FramL}, {TxtSpje1, FramE}, {TxtSpje2, FramE}};
    for (const auto& [box, frame] : ranges)
        if (!IsNumeric(Text(box)))
            return reject(box, frame->title() + QStringLiteral("输入错误"), mb::Information);
    return true;
}

// Only the goods code is replaced; the dates, name and staff parts are read from the boxes as they
// stand now.
SavedQuery FrmFdcr::detail(const QString& kindAndOrder) const
{
    // The goods item drilled into, whatever the code box says now.
    MovementQuery::Criteria c = criteria_->criteria();
    c.goodsCode = drill_->row().code;
    return MovementQuery::detail(kind(), c, kindAndOrder);
}

// The label carries the drilled row's name rather than the name box, which may be empty or only a
// part of a name.
FillOptions FrmFdcr::fill() const
{
    return {.totalsRow = true,
            .labels = criteria_->labels(drill_->row().name)};
}

// The range boxes are trimmed and written back before the numeric check, so surrounding spaces do
// not cause a refusal.
void FrmFdcr::CmdFind_Click()
{
    for (QWidget* box : std::initializer_list<QWidget*>{TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2})
        SetText(box, Trim(Text(box)));
    criteria_->trim();
    // On a refusal the search does not run and the previous grids stay as they were.
    if (!rangesAreNumbers())
        return;
    SavedQuery totals;
    try {
        // The bounds are passed as low quantity, high quantity, low amount, high amount, each
        // converted with CCur.
        totals = MovementQuery::totals(
            kind(), criteria_->criteria(),
            {CCur(Text(TxtSpsl1)), CCur(Text(TxtSpsl2)), CCur(Text(TxtSpje1)), CCur(Text(TxtSpje2))});
    } catch (const RuntimeError& e) {
        // A bound beyond the money range.
        ShowDbError(e, DbErrorBox::A);
        SetPointer(Pointer::Arrow);
        return;
    }
    // Only the goods grid is filled here; the movement grid changes only through the drill-down.
    RunSearch({.query = std::move(totals),
               .grid = goods_.get(),
               .emptyMessage = NoneFound,
               .countMessage = [](int n) { return QStringLiteral("搜索到 %1 条符合查询条件的内容").arg(n); },
               .hourglass = true,
               .countUnderHourglass = true,
               .errorBox = DbErrorBox::A,
               .arrowAfterError = true});
}

// After a clear the focus goes to the low quantity box, whose text is then wholly selected.
void FrmFdcr::CmdQcls_Click()
{
    Qpcls();
    MoveFocus(TxtSpsl1);
}

// The DrillDown reads the clicked row itself; this window only forwards the click.
void FrmFdcr::MSFGrid1_Click() { drill_->run(); }

// kindChanged records the new kind, so a second click on the same option returns early. Qpcls runs
// before the retitling. Later refusals in rangeEnter and rangesAreNumbers use the new frame
// titles, because they read the title at the time of the check.
void FrmFdcr::kindChosen(const QString& quantity, const QString& amount, const QString& print, const QString& detail)
{
    // Only a change of kind resets: clicking the kind shown runs nothing.
    if (!criteria_->kindChanged())
        return;
    Qpcls();
    FramL->setTitle(quantity);
    FramE->setTitle(amount);
    CmdPint->setText(print);
    Frame3->setTitle(detail);
    MoveFocus(TxtSpsl1);
}

void FrmFdcr::OptSprk_Click()
{
    kindChosen(QStringLiteral("入库数量累计"), QStringLiteral("入库金额累计"), QStringLiteral("打印入库明细"),
               QStringLiteral("符合查询条件的商品入库明细"));
}

void FrmFdcr::OptSpck_Click()
{
    kindChosen(QStringLiteral("出库数量累计"), QStringLiteral("出库金额累计"), QStringLiteral("打印出库明细"),
               QStringLiteral("符合查询条件的商品出库明细"));
}

// Opens the help topic for this window.
void FrmFdcr::CmdHelp_Click() { showHelp(QStringLiteral("SPRCK1")); }

// The pointer is set back to the arrow after leaving for the menus.
void FrmFdcr::CmdExit_Click()
{
    exitToMenus();
    SetPointer(Pointer::Arrow);
}

// Exports the movement grid. The sheet is chosen from the kind word that MovementCriteria::labels
// puts under PeriodReport::KindLabel.
void FrmFdcr::CmdPint_Click()
{
    exportGrid(CmdPint, *movements_, PeriodReport::gridExport([](const FillLabels& labels) {
                   return MovementSheets::goodsMovements(labels.value(PeriodReport::KindLabel));
               }));
}

}  // namespace ms
