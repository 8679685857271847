/*
 * Builds the movement list window: period, code and name boxes, five buttons, kind, direction and
 * seven key options over one grid. A MovementCriteria reads, trims and resets the boxes. A
 * SortOptions object re-runs movements() with a new ordering when a key or direction is chosen.
 * CmdFind_Click runs the same statement through RunSearch with the ordering the sort options
 * currently give. Both paths fill the grid with fill(), which adds a totals row and the period
 * labels. Qpcls runs on load, on clear and on a change of kind.
 */
#include "queries/movements/FrmFdrc.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/Search.h"
#include "forms/query/SortOptions.h"
#include "queries/movements/MovementCriteria.h"
#include "queries/movements/MovementQuery.h"
#include "queries/movements/MovementSheets.h"
#include "store/DbAccess.h"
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

const QString NoneFound = QStringLiteral("没有符合查询条件的内容");

// Eight columns: the summary column carries the 合计 label in the totals row, and quantity and
// amount are the totalled columns.
ResultColumns movementColumns()
{
    using Q = MovementQuery;
    return {
        {QStringLiteral("时间"), 1300, '<', Q::Hwsj, CellFormat::Date},
        {.header = QStringLiteral("摘要"), .widthTwips = 1500, .field = Q::Rkjy, .format = CellFormat::Text,
         .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
        {QStringLiteral("商品编码"), 1300, '<', Q::Hwbm, CellFormat::Text},
        {QStringLiteral("商品名称"), 1400, '<', Q::Hwmc, CellFormat::Text},
        {QStringLiteral("经办编码"), 1200, '<', Q::Xsbm, CellFormat::Text},
        {QStringLiteral("经办姓名"), 1200, '<', Q::Xsmc, CellFormat::Text},
        {.header = QStringLiteral("数量"), .widthTwips = 1800, .alignment = '>', .field = Q::Quantity,
         .format = CellFormat::Quantity, .total = ColumnTotal::SumStored},
        {.header = QStringLiteral("金额"), .widthTwips = 1800, .alignment = '>', .field = Q::Amount,
         .format = CellFormat::Money, .total = ColumnTotal::SumStored},
    };
}

}  // namespace

FrmFdrc::FrmFdrc() : QueryForm(QStringLiteral("FrmFdrc"), Frame::Child)
{
    setCaption(QStringLiteral("商品购进销售出库查询浏览"));
    const QFont song = SongFont(10.5);

    Frame1 = MovementCriteria::periodFrame(this, TxtCksj1, TxtCksj2);
    const QString captions[] = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("经办编码"),
                                QStringLiteral("经办姓名")};
    for (int i = 0; i < 4; ++i)
        PlaceTwips(MakeLabel(this, "Label2", captions[i]), 3840 + 2040 * i, 120, 1900, 255);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 3840, 420, 1900, 360);
    TxtSpmc = PlaceTwips(MakeTextBox(this, "TxtSpmc", 5), 5880, 420, 1900, 375);
    CboJbbm = PlaceTwips(MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown), 7920, 420, 1900, 360);
    TxtJbmc = PlaceTwips(MakeTextBox(this, "TxtJbmc", 5), 9960, 420, 1900, 375);

    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询&F")), 3840, 960, 1455, 375);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏&Q")), 5460, 960, 1455, 375);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印入库明细")), 7080, 960, 1455, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)")), 8700, 960, 1455, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 10320, 960, 1455, 375);

    Fram1 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram1", QStringLiteral("查询类型")), 0, 1440, 1935, 735);
    OptSprk = PlaceTwips(MakeControl<OptionButton>(Fram1, "OptSprk", QStringLiteral("购进")), 120, 300, 855, 330);
    OptSpck = PlaceTwips(MakeControl<OptionButton>(Fram1, "OptSpck", QStringLiteral("销售")), 1020, 300, 855, 330);
    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 2040, 1440, 1935, 735);
    OptPlss = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPlss", QStringLiteral("升序")), 120, 300, 855, 330);
    OptPljs = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPljs", QStringLiteral("降序")), 1020, 300, 855, 330);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 4080, 1440, 7935, 735);
    // The same array is used twice: once to create and store the options, and once to register
    // them with the sort options.
    QRadioButton** keys[] = {&OptRksj, &OptSpbm, &OptSpmc, &OptJbbm, &OptJbmc, &OptRksl, &OptRkje};
    const QString keyCaptions[] = {QStringLiteral("时间"),     QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                   QStringLiteral("经办编码"), QStringLiteral("经办名称"), QStringLiteral("数量"),
                                   QStringLiteral("金额")};
    const int keyWidths[] = {735, 1215, 1215, 1215, 1215, 735, 735};
    // Each option starts 90 twips after the previous one ends, giving left edges 90, 915, 2220,
    // 3525, 4830, 6135 and 6960. The last one ends at 7695, inside the 7935-wide frame.
    for (int k = 0, left = 90; k < 7; left += keyWidths[k] + 90, ++k)
        *keys[k] = PlaceTwips(MakeControl<OptionButton>(Fram3, MovementQuery::ListKeys[k], keyCaptions[k]), left, 300,
                              keyWidths[k], 330);

    Frame3 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame3", QStringLiteral("符合条件商品的出入库明细")), 0, 2280,
                        12015, 5835);
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(Frame3, "MSFGrid"), 60, 270, 11895, 5505);
    results_ = std::make_unique<ResultGrid>(MSFGrid, movementColumns());
    criteria_ = std::make_unique<MovementCriteria>(
        this, MovementCriteria::Boxes{TxtCksj1, TxtCksj2, CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, OptSprk});
    Data1 = criteria_->goodsList();
    Data2 = criteria_->staffList();
    setClientSizeTwips(12030, 8130);

    for (QWidget* w : std::initializer_list<QWidget*>{CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, CmdFind, CmdQcls, CmdPint,
                                                      CmdHelp, CmdExit, TxtCksj1, TxtCksj2, OptSprk, OptSpck, OptPlss,
                                                      OptPljs, OptRksj, OptSpbm, OptSpmc, OptJbbm, OptJbmc, OptRksl,
                                                      OptRkje, MSFGrid})
        w->setFont(song);
    // Unlike the font list, the tab chain ends at the last key option and leaves the grid out.
    QWidget* order[] = {CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, CmdFind, CmdQcls, CmdPint, CmdHelp, CmdExit, TxtCksj1,
                        TxtCksj2, OptSprk, OptSpck, OptPlss, OptPljs, OptRksj, OptSpbm, OptSpmc, OptJbbm, OptJbmc,
                        OptRksl, OptRkje};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter moves from the goods code through the names and staff code to the find button.
    enterChain({
        {.box = CboSpbm, .next = TxtSpmc},
        {.box = TxtSpmc, .next = CboJbbm},
        {.box = CboJbbm, .next = TxtJbmc},
        {.box = TxtJbmc, .next = CmdFind},
    });

    // A key option disables print and speaks when it finds nothing; a direction option enables
    // print and is silent. Both cut the grid once the file is open and refill it with its totals.
    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .printButton = CmdPint,
                             .kind = [this] { return kind(); },
                             .query = [this](const SortChoice&, const QString& orderBy) { return movements(orderBy); },
                             .fill = [this] { return fill(); },
                             .errorBox = DbErrorBox::A},
                            MovementQuery::listFragments());
    const SortPolicy keyPolicy{.emptyGridOnceCleared = true,
                               .emptyMessage = NoneFound,
                               .printAtStart = SortPolicy::Print::Disable,
                               .enablePrintAfterFill = true,
                               .hourglass = true};
    const SortPolicy directionPolicy{.emptyGridOnceCleared = true,
                                     .printAtStart = SortPolicy::Print::Enable,
                                     .enablePrintAfterFill = true,
                                     .hourglass = true};
    // Each key is registered under its option's object name, which was set from
    // MovementQuery::ListKeys above.
    for (QRadioButton** option : keys)
        sort_->addKey(*option, (*option)->objectName(), keyPolicy);
    sort_->addDirection(OptPlss, SortDirection::Ascending, directionPolicy);
    sort_->addDirection(OptPljs, SortDirection::Descending, directionPolicy);
    // The design's selection: every opening starts from it.
    OptSprk->setChecked(true);
    // Sets the starting key and direction without running their handlers.
    sort_->selectSilently(OptRksj);
    sort_->selectSilently(OptPlss);

    // Each button and kind option is routed to its named handler; the key and direction options
    // are handled by sort_.
    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    onClick(OptSprk, [this] { OptSprk_Click(); });
    onClick(OptSpck, [this] { OptSpck_Click(); });
}

FrmFdrc::~FrmFdrc() = default;

void FrmFdrc::Form_Load()
{
    // The window is placed and pending events are processed before the grid is set up; Qpcls then
    // gives the starting state.
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    DoEvents();
    results_->setUp(2);
    Qpcls();
}

// Unlike the totals window, a clear leaves the sort options as they were, so the next search keeps
// the chosen key and direction.
void FrmFdrc::Qpcls()
{
    criteria_->reset();
    results_->clear();
    CmdPint->setEnabled(false);
    SetPointer(Pointer::Arrow);
}

QString FrmFdrc::kind() const { return criteria_->kind(); }

// Reads every criterion from the boxes at the moment of the call, so the kind, dates and text
// parts all follow the screen.
SavedQuery FrmFdrc::movements(const QString& orderBy) const
{
    return MovementQuery::list(kind(), criteria_->criteria(), orderBy);
}

FillOptions FrmFdrc::fill() const
{
    return {.totalsRow = true,
            .labels = criteria_->labels()};
}

// Trimming runs first, so both the statement and the labels use the trimmed text.
void FrmFdrc::CmdFind_Click()
{
    criteria_->trim();
    // SortCaller::Search asks for the ordering currently selected, so a search respects the key
    // and direction already chosen.
    const int found = RunSearch({.query = movements(sort_->orderBy(SortCaller::Search)),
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
    // Print is enabled here only for a non-empty result; with no rows it is left as it was.
    if (found > 0)
        CmdPint->setEnabled(true);
}

// After a clear the focus goes to the goods code box, the first in the tab chain.
void FrmFdrc::CmdQcls_Click()
{
    Qpcls();
    MoveFocus(CboSpbm);
}

// kindChanged records the new kind, so a second click on the same option returns early. Qpcls runs
// before the print caption and frame title change.
void FrmFdrc::kindChosen(const QString& printCaption, const QString& frameCaption)
{
    // Only a change of kind resets: clicking the kind shown runs nothing.
    if (!criteria_->kindChanged())
        return;
    Qpcls();
    CmdPint->setText(printCaption);
    Frame3->setTitle(frameCaption);
    MoveFocus(CboSpbm);
}

void FrmFdrc::OptSprk_Click()
{
    kindChosen(QStringLiteral("打印入库明细"), QStringLiteral("符合查询条件的商品入库明细"));
}

void FrmFdrc::OptSpck_Click()
{
    kindChosen(QStringLiteral("打印出库明细"), QStringLiteral("符合查询条件的商品出库明细"));
}

// Opens the help topic for this window.
void FrmFdrc::CmdHelp_Click() { showHelp(QStringLiteral("SPRCK2")); }

// The pointer is set back to the arrow after leaving for the menus.
void FrmFdrc::CmdExit_Click()
{
    exitToMenus();
    SetPointer(Pointer::Arrow);
}

// Exports the grid. The sheet is chosen from the kind word that MovementCriteria::labels puts
// under PeriodReport::KindLabel.
void FrmFdrc::CmdPint_Click()
{
    exportGrid(CmdPint, *results_, PeriodReport::gridExport([](const FillLabels& labels) {
                   return MovementSheets::movementList(labels.value(PeriodReport::KindLabel));
               }));
}

}  // namespace ms
