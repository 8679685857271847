/*
 * Builds and runs the goods sales-totals window, which has two grids. A search fills the left grid
 * with goods narrowed by code, name, staff, period and the quantity and amount ranges. A click on
 * one of those rows drills into that item's sales, which the right grid lists with a totals row.
 * The constructor lays out three range groups, the search boxes, buttons, sort options and both
 * grids, and wires Enter checks on the range boxes. It hands both grids, the ranges and the detail
 * statement to a DrillDown, whose sort options reorder the detail list. Qpcls resets everything
 * and disables both sort groups; only the detail grid is exported.
 */
#include "queries/sales/FrmFdxs.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/query/Criteria.h"
#include "forms/query/DrillDown.h"
#include "forms/query/PeriodReport.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/Search.h"
#include "queries/sales/SalesTotalsQuery.h"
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

// Shown when the goods search finds nothing and when the descending detail option finds nothing.
const QString NoneFound = QStringLiteral("没有符合查询条件的内容");

// The goods grid holds just the code and name, taken from the totals statement's columns.
ResultColumns goodsColumns()
{
    using C = SalesTotalsQuery::TotalsColumn;
    return {{QStringLiteral("商品编码"), 1100, '<', C::Hwbm, CellFormat::Text},
            {QStringLiteral("商品名称"), 1400, '<', C::Hwmc, CellFormat::Text}};
}

// Six detail columns: the summary column carries the totals-row label, and the three money columns
// are summed into that row.
ResultColumns salesColumns()
{
    using C = SalesTotalsQuery::DetailColumn;
    auto amount = [](const QString& header, int field) {
        return ResultColumn{.header = header, .widthTwips = 1800, .alignment = '>', .field = field,
                            .format = CellFormat::Money, .total = ColumnTotal::SumStored};
    };
    return {
        {QStringLiteral("时间"), 1200, '<', C::Hwsj, CellFormat::Date},
        {.header = QStringLiteral("摘要"), .widthTwips = 1250, .field = C::Rkjy, .format = CellFormat::Text,
         .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
        {QStringLiteral("经办姓名"), 1300, '<', C::Xsmc, CellFormat::Text},
        amount(QStringLiteral("销售数量"), C::DetailCksl),
        amount(QStringLiteral("销售成本"), C::DetailCkje),
        amount(QStringLiteral("销售金额"), C::DetailXsje),
    };
}

}  // namespace

FrmFdxs::FrmFdxs() : QueryForm(QStringLiteral("FrmFdxs"), Frame::Child)
{
    setCaption(QStringLiteral("商品销售金额数量查询浏览"));
    const QFont song = SongFont(10.5);

    // The three ranges side by side, each value left and right of its "至".
    auto range = [this](const char* frame, const QString& caption, int left, int width, const char* first,
                        const char* second, auto make) {
        // Each range group is 735 tall at the top of the window, with its left edge and width
        // given by the caller.
        auto* f = PlaceTwips(MakeControl<QGroupBox>(this, frame, caption), left, 0, width, 735);
        // The two boxes share the width less 600 for margins and the label. For Frame1 at 3855 the
        // boxes are 1627 wide: the first at 120, 至 at 1807, and the second at 2108, ending 120
        // short of the right edge.
        const int box = (width - 600) / 2;
        auto* a = make(f, first, 120, box);
        PlaceTwips(MakeLabel(f, "Label1", QStringLiteral("至")), 120 + box + 60, 330, 240, 255);
        auto* b = make(f, second, width - 120 - box, box);
        // Returned as a tuple so that std::tie below can store the group and both boxes in their
        // members.
        return std::make_tuple(f, a, b);
    };
    auto picker = [](QGroupBox* f, const char* name, int left, int width) {
        return PlaceTwips(MakeControl<DatePicker>(f, name), left, 270, width, 360);
    };
    // The amount boxes are right-aligned text boxes, so their text is only checked on Enter and at
    // the search.
    auto amount = [](QGroupBox* f, const char* name, int left, int width) {
        TextBox* box = PlaceTwips(MakeTextBox(f, name, 14), left, 270, width, 360);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return box;
    };
    std::tie(Frame1, TxtCksj1, TxtCksj2) =
        range("Frame1", QStringLiteral("销售时间"), 0, 3855, "TxtCksj1", "TxtCksj2", picker);
    std::tie(FramL, TxtSpsl1, TxtSpsl2) =
        range("FramL", QStringLiteral("销售数量累计"), 3960, 3975, "TxtSpsl1", "TxtSpsl2", amount);
    std::tie(FramE, TxtSpje1, TxtSpje2) =
        range("FramE", QStringLiteral("销售金额累计"), 8040, 3960, "TxtSpje1", "TxtSpje2", amount);
    // Only the lower quantity box selects its text on focus; it is also the first stop in the Tab
    // order.
    TxtSpsl1->setSelectAllOnFocus(true);

    for (auto [caption, left] : {std::pair{u"商品编码", 0}, std::pair{u"商品名称", 2220},
                                 std::pair{u"经办编码", 4320}, std::pair{u"经办姓名", 6540}})
        PlaceTwips(MakeLabel(this, "Label2", QString::fromUtf16(caption)), left, 900, 840, 255);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 840, 840, 1320, 360);
    TxtSpmc = PlaceTwips(MakeTextBox(this, "TxtSpmc", 5), 3060, 840, 1200, 360);
    CboJbbm = PlaceTwips(MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown), 5160, 840, 1320, 360);
    TxtJbmc = PlaceTwips(MakeTextBox(this, "TxtJbmc", 5), 7380, 840, 1080, 360);
    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询&F")), 8580, 840, 1095, 375);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏&Q")), 9720, 840, 1095, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("帮助(&H)")), 10860, 840, 1095, 375);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印销售明细")), 8580, 1500, 2235, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 10860, 1500, 1095, 375);

    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 0, 1320, 1935, 735);
    OptPlss = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPlss", QStringLiteral("升序")), 120, 300, 855, 315);
    OptPljs = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPljs", QStringLiteral("降序")), 1020, 300, 855, 315);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 2040, 1320, 6420, 735);
    OptRksj = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptRksj", QStringLiteral("时间")), 120, 300, 1035, 315);
    OptJbmc = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptJbmc", QStringLiteral("经办")), 1200, 300, 1035, 315);
    OptRksl = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptRksl", QStringLiteral("销售数量")), 2280, 300, 1275, 315);
    OptXscb = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptXscb", QStringLiteral("销售成本")), 3600, 300, 1275, 315);
    OptRkje = PlaceTwips(MakeControl<OptionButton>(Fram3, "OptRkje", QStringLiteral("销售金额")), 4920, 300, 1275, 315);

    // The goods grid on the left takes the clicks, and the detail grid on the right is the one
    // printed.
    Frame2 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("符合条件的商品")), 0, 2160, 2835, 5895);
    MSFGrid1 = PlaceTwips(MakeControl<FlexGrid>(Frame2, "MSFGrid1"), 30, 240, 2775, 5655);
    MSFGrid1->setToolTip(QStringLiteral("用鼠标点击选择其中内容，即可浏览或打印相应商品的出入库明细"));
    Frame3 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame3", QStringLiteral("符合条件商品的销售金额数量出库明细")), 2865,
                        2160, 9135, 5895);
    MSFGrid2 = PlaceTwips(MakeControl<FlexGrid>(Frame3, "MSFGrid2"), 0, 240, 9135, 5655);
    goods_ = std::make_unique<ResultGrid>(MSFGrid1, goodsColumns());
    sales_ = std::make_unique<ResultGrid>(MSFGrid2, salesColumns());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    Data2->setListField(CboJbbm, QStringLiteral("xsbm"));
    setClientSizeTwips(12000, 8100);

    for (QWidget* w : std::initializer_list<QWidget*>{CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp, TxtSpsl1, TxtSpsl2,
                                                      TxtSpje1, TxtSpje2, TxtSpmc, TxtJbmc, CboSpbm, CboJbbm,
                                                      TxtCksj1, TxtCksj2, MSFGrid1, MSFGrid2})
        w->setFont(song);
    // Twenty-four widgets chained in pairs. Tab starts at the range boxes, then goes through the
    // search boxes and buttons, the dates, the sort options and both grids.
    QWidget* order[] = {TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2, CboSpbm, TxtSpmc, CboJbbm, TxtJbmc,
                        CmdFind,  CmdQcls,  CmdHelp,  CmdPint,  CmdExit, TxtCksj1, TxtCksj2, OptPlss,
                        OptPljs,  OptRksj,  OptJbmc,  OptRksl,  OptXscb, OptRkje,  MSFGrid1, MSFGrid2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter in a range box checks it and writes its amount back; a value beyond the amounts the
    // file holds fails there with the common box and keeps the text and the focus.
    const std::vector<EntryCheck> checks = rangeChecks();
    // ranges, after and checks are read by the same index. Enter in TxtSpje2 moves to CboSpbm, and
    // checks[i] is the check that rangeChecks built for ranges[i].
    QWidget* const ranges[] = {TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2};
    QWidget* const after[] = {TxtSpsl2, TxtSpje1, TxtSpje2, CboSpbm};
    for (int i = 0; i < 4; ++i)
        enterStep({.box = ranges[i], .checks = {checks[i]}, .then = [box = ranges[i]] { AmountRange::rewrite(box); },
                   .next = after[i]});
    // After the range boxes, Enter walks through the four search boxes and lands on the search
    // button.
    enterChain({
        {.box = CboSpbm, .next = TxtSpmc},
        {.box = TxtSpmc, .next = CboJbbm},
        {.box = CboJbbm, .next = TxtJbmc},
        {.box = TxtJbmc, .next = CmdFind},
    });

    // A click on a goods row lists its sales under its totals; the detail options re-sort them,
    // only 降序 telling an empty result.
    drill_ = new DrillDown(this,
                           {.totals = goods_.get(),
                            .detail = sales_.get(),
                            .codeBox = CboSpbm,
                            .nameBox = TxtSpmc,
                            .enableAtClick = {Fram2, Fram3},
                            .printButton = CmdPint,
                            .ranges = {{SalesTotalsQuery::Cksl, {TxtSpsl1, TxtSpsl2}},
                                       {SalesTotalsQuery::Xsje, {TxtSpje1, TxtSpje2}}},
                            .detailQuery = [this](const SortChoice&, const QString& kindAndOrder) {
                                // The goods item drilled into, whatever the code box says now.
                                return SalesTotalsQuery::detail(drill_->row().code, TxtCksj1->Value(),
                                                                TxtCksj2->Value(), Text(CboJbbm), Text(TxtJbmc),
                                                                kindAndOrder);
                            },
                            .fill = [this] { return detailFill(); }},
                           SalesTotalsQuery::fragments());
    // Five detail keys, each registered under its object name with no empty message of its own.
    QRadioButton* const keys[] = {OptRksj, OptJbmc, OptRksl, OptRkje, OptXscb};
    for (QRadioButton* key : keys)
        drill_->addKey(key, key->objectName(), QString());
    drill_->addDirection(OptPlss, SortDirection::Ascending, QString());
    drill_->addDirection(OptPljs, SortDirection::Descending, NoneFound);
    // 时间 and 升序 are the starting detail choice.
    drill_->sortOptions()->selectSilently(OptRksj);
    drill_->sortOptions()->selectSilently(OptPlss);
    // A click on the goods grid runs the drill. The DrillDown was given both sort groups to enable
    // at that click.
    onGridClick(MSFGrid1, [this] { drill_->run(); });

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
}

FrmFdxs::~FrmFdxs() = default;

// Built fresh on each call from the frame titles, so a bad quantity reports 销售数量累计输入错误. The order
// matches the ranges array in the constructor.
std::vector<EntryCheck> FrmFdxs::rangeChecks() const
{
    const QString quantity = FramL->title() + QStringLiteral("输入错误");
    const QString amount = FramE->title() + QStringLiteral("输入错误");
    return {AmountRange::numeric(TxtSpsl1, quantity), AmountRange::numeric(TxtSpsl2, quantity),
            AmountRange::numeric(TxtSpje1, amount), AmountRange::numeric(TxtSpje2, amount)};
}

// Both grids are set up after the window is placed, with pending events run before each. The reset
// comes last because it uses both grids and the drill.
void FrmFdxs::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    DoEvents();
    goods_->setUp(2);
    DoEvents();
    sales_->setUp(2);
    Qpcls();
}

// Reloads the goods and staff lists, empties the search boxes and sets every range box to 0.00. It
// then puts the period back to FirstOfYearBack(1) through today.
void FrmFdxs::Qpcls()
{
    ReadLists({{Data1, QStringLiteral("select * from hw00"), CboSpbm},
                 {Data2, QStringLiteral("select * from xs00"), CboJbbm}});
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, CboJbbm, TxtSpmc, TxtJbmc})
        SetText(box, QString());
    for (QWidget* box : std::initializer_list<QWidget*>{TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2})
        SetText(box, QStringLiteral("0.00"));
    TxtCksj1->SetValue(FirstOfYearBack(1));
    TxtCksj2->SetValue(Today());
    // A choice other than 升序 and 时间 runs its handler here, over the emptied code box.
    drill_->forget();
    // The direction is set before the key, and both come after the boxes are emptied and forget()
    // is called.
    drill_->sortOptions()->select(OptPlss);
    drill_->sortOptions()->select(OptRksj);
    // The sort groups stay off after a reset; only the DrillDown's enableAtClick turns them back
    // on.
    Fram2->setEnabled(false);
    Fram3->setEnabled(false);
    // Both grids are emptied and printing is turned off, leaving nothing from the last search to
    // export.
    goods_->clear();
    sales_->clear();
    CmdPint->setEnabled(false);
    SetPointer(Pointer::Arrow);
}

// Every box, the range boxes included, is trimmed and written back before the checks read it.
void FrmFdxs::CmdFind_Click()
{
    for (QWidget* box : std::initializer_list<QWidget*>{TxtSpsl1, TxtSpsl2, TxtSpje1, TxtSpje2, CboSpbm, TxtSpmc,
                                                        CboJbbm, TxtJbmc})
        SetText(box, Trim(Text(box)));
    // A failed range check stops the search and leaves the grids and the print button untouched.
    if (!passChecks(rangeChecks()))
        return;
    // The range texts, already checked, become the quantity and amount bounds through CCur. The
    // found count is not kept, and the print button is not touched here.
    RunSearch({.query = SalesTotalsQuery::totals({.goodsCode = Text(CboSpbm),
                                                  .goodsName = Text(TxtSpmc),
                                                  .staffCode = Text(CboJbbm),
                                                  .staffName = Text(TxtJbmc),
                                                  .from = TxtCksj1->Value(),
                                                  .to = TxtCksj2->Value(),
                                                  .minQuantity = CCur(Text(TxtSpsl1)),
                                                  .maxQuantity = CCur(Text(TxtSpsl2)),
                                                  .minAmount = CCur(Text(TxtSpje1)),
                                                  .maxAmount = CCur(Text(TxtSpje2))}),
               .grid = goods_.get(),
               .emptyMessage = NoneFound,
               .countMessage = [](int n) { return QStringLiteral("搜索到 %1 条符合查询条件的内容").arg(n); },
               .hourglass = true,
               .countUnderHourglass = true,
               .errorBox = DbErrorBox::A,
               .arrowAfterError = true});
}

// Labels the detail fill with the period and the name of the goods row drilled into, whatever the
// name box says now.
FillOptions FrmFdxs::detailFill() const
{
    return {.totalsRow = true,
            .labels = PeriodReport::labels(TxtCksj1->Value(), TxtCksj2->Value(), {}, drill_->row().name)};
}

// Resets the window and puts the cursor in the lower quantity box, the first Tab stop.
void FrmFdxs::CmdQcls_Click()
{
    Qpcls();
    MoveFocus(TxtSpsl1);
}

void FrmFdxs::CmdHelp_Click() { showHelp(QStringLiteral("HWXS2")); }

// Returns to the menus, then restores the arrow pointer.
void FrmFdxs::CmdExit_Click()
{
    exitToMenus();
    SetPointer(Pointer::Arrow);
}

// Only the detail grid is exported. The callback ignores its fill labels and returns
// PeriodReport::salesDetail().
void FrmFdxs::CmdPint_Click()
{
    exportGrid(CmdPint, *sales_, PeriodReport::gridExport([](const FillLabels&) { return PeriodReport::salesDetail(); }));
}

}  // namespace ms
