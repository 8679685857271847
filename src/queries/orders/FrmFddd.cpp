/*
 * A child query window listing order lines for a period, switching between purchase and pre-sale
 * with the ChkSpgj box. The constructor builds every control at fixed twips positions, chains
 * Enter through the five criteria boxes and gives the eight sort options to a SortOptions helper
 * whose query callback is lines(), the same statement CmdFind runs. Form_Load places the window
 * and calls Qpcls, which rereads the goods and staff lists and resets the boxes and period. A fill
 * records the period and kind word that the print export reads back.
 */
#include "queries/orders/FrmFddd.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/query/PeriodReport.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/Search.h"
#include "forms/query/SortOptions.h"
#include "goods/OrderLine.h"
#include "queries/orders/OrderLineQuery.h"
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

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

const QString NoneFound = QStringLiteral("没有符合查询条件的内容");
const QString PurchaseParty = QStringLiteral("客户名称");
const QString PreSaleParty = QStringLiteral("会员名称");

// The third column (index 2) is the party column whose header ChkSpgj_Click swaps between
// PurchaseParty and PreSaleParty, so its position must stay.
ResultColumns lineColumns()
{
    using C = OrderLineQuery::Column;
    return {
        // The day, with the time where one is stored.
        {QStringLiteral("订购时间"), 1300, '<', C::Fssj, CellFormat::GeneralDate},
        {QStringLiteral("订单号码"), 1300, '<', C::Ddhm, CellFormat::Text},
        {PurchaseParty, 1600, '<', C::Khmc, CellFormat::Text},
        {QStringLiteral("商品编码"), 1300, '<', C::Hwbm, CellFormat::Text},
        {QStringLiteral("商品名称"), 1400, '<', C::Hwmc, CellFormat::Text},
        {QStringLiteral("经办编码"), 1300, '<', C::Xsbm, CellFormat::Text},
        {QStringLiteral("经办姓名"), 1200, '<', C::Xsmc, CellFormat::Text},
        {QStringLiteral("订购数量"), 1800, '>', C::Spsl, CellFormat::Quantity},
        {QStringLiteral("交货数量"), 1800, '>', C::Jhsl, CellFormat::Quantity},
        {.header = QStringLiteral("订单状态"), .widthTwips = 1300, .field = C::Czbz, .format = CellFormat::Function,
         .show = [](const QueryResult& r, int row) {
             // A null state shows an empty cell instead of going through stateWord.
             const dao::Value& v = r.value(row, C::Czbz);
             return v.isNull() ? QString() : OrderLineQuery::stateWord(v.toText());
         }},
    };
}

}  // namespace

FrmFddd::FrmFddd() : QueryForm(QStringLiteral("FrmFddd"), Frame::Child)
{
    setCaption(QStringLiteral("商品购进预售查询浏览"));
    const QFont song = SongFont(10.5);

    // The two pickers are children of Frame1, so their positions are relative to the frame, not
    // the window.
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("查询期间")), 0, 0, 3495, 855);
    TxtQssj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtQssj"), 120, 240, 1575, 375);
    TxtJzsj = PlaceTwips(MakeControl<DatePicker>(Frame1, "TxtJzsj"), 1800, 240, 1575, 375);

    const struct
    {
        const char* name;
        QString caption;
        int left, top, width, height;
    } labels[] = {{"Label1", QStringLiteral("商品编码"), 3600, 0, 375, 375},
                  {"Label1", QStringLiteral("商品名称"), 3600, 480, 375, 375},
                  {"Label1", QStringLiteral("业务编码"), 6240, 0, 375, 375},
                  {"Label1", QStringLiteral("业务名称"), 6240, 480, 375, 375},
                  {"Label2", PurchaseParty, 9000, 0, 420, 360}};
    for (const auto& l : labels)
        PlaceTwips(MakeLabel(this, l.name, l.caption), l.left, l.top, l.width, l.height)->setWordWrap(true);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(this, "CboSpbm", ComboBox::Style::DropDown), 4080, 0, 2055, 360);
    TxtSpmc = PlaceTwips(MakeTextBox(this, "TxtSpmc", 20), 4080, 480, 2055, 375);
    CboJbbm = PlaceTwips(MakeControl<ComboBox>(this, "CboJbbm", ComboBox::Style::DropDown), 6720, 0, 2055, 360);
    TxtJbmc = PlaceTwips(MakeTextBox(this, "TxtJbmc", 5), 6720, 480, 2055, 375);
    TxtKhmc = PlaceTwips(MakeTextBox(this, "TxtKhmc", 20), 9480, 0, 2415, 375);

    CmdFind = PlaceTwips(MakeButton(this, "CmdFind", QStringLiteral("查询(&F)")), 8880, 480, 1335, 375);
    CmdQcls = PlaceTwips(MakeButton(this, "CmdQcls", QStringLiteral("清屏(&Q)")), 10560, 480, 1335, 375);
    CmdPint = PlaceTwips(MakeButton(this, "CmdPint", QStringLiteral("打印(&P)")), 8880, 960, 1335, 375);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 10560, 960, 1335, 375);
    CmdHelp = PlaceTwips(MakeButton(this, "CmdHelp", QStringLiteral("操作说明(&H)")), 10560, 1440, 1335, 375);
    ChkSpgj = PlaceTwips(MakeControl<QCheckBox>(this, "ChkSpgj", QStringLiteral("商品采购")), 8880, 1440, 1215, 375);
    // Starts on purchase, matching the PurchaseParty header that lineColumns gives the party
    // column.
    ChkSpgj->setChecked(true);

    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 0, 960, 1695, 735);
    OptPlss = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPlss", QStringLiteral("升序")), 120, 240, 735, 375);
    OptPljs = PlaceTwips(MakeControl<OptionButton>(Fram2, "OptPljs", QStringLiteral("降序")), 840, 240, 735, 375);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 1680, 960, 7095, 735);
    // Must stay in the order of OrderLineQuery::Keys: the loop below names option k after Keys[k]
    // and indexes this eight-entry array Keys.size() times, and the sort keys are added by those
    // names.
    QRadioButton** keys[] = {&OptDgsj, &OptSpbm, &OptSpmc, &OptJbbm, &OptJbmc, &OptDdzt, &OptDdsl, &OptJhsl};
    const QStringList captions = {QStringLiteral("订货时间"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                  QStringLiteral("经办编码"), QStringLiteral("经办姓名"), QStringLiteral("订单状态"),
                                  QStringLiteral("订货数量"), QStringLiteral("交货数量")};
    // Options run left to right 840 twips apart; the eighth (k = 7) starts at 120 + 840 × 7 =
    // 6000.
    for (int k = 0; k < OrderLineQuery::Keys.size(); ++k)
        *keys[k] = PlaceTwips(MakeControl<OptionButton>(Fram3, OrderLineQuery::Keys[k], captions[k]), 120 + 840 * k, 240,
                              735, 375);

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 0, 2040, 12015, 6015);
    results_ = std::make_unique<ResultGrid>(MSFGrid, lineColumns());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Data2 = new DataControl(QStringLiteral("Data2"), this);
    // Data1 fills CboSpbm's drop-down from hwbm and Data2 fills CboJbbm from xsbm once Qpcls reads
    // them.
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    Data2->setListField(CboJbbm, QStringLiteral("xsbm"));
    setClientSizeTwips(12030, 8130);

    for (QWidget* w : std::initializer_list<QWidget*>{CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp, ChkSpgj, TxtSpmc,
                                                      TxtJbmc, TxtKhmc, CboSpbm, CboJbbm, TxtQssj, TxtJzsj, MSFGrid})
        w->setFont(song);
    // Tab runs through the criteria boxes and buttons, then the period, the sort options and
    // finally the purchase box; each pair is chained in turn.
    QWidget* order[] = {CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, TxtKhmc, CmdFind, CmdQcls, CmdPint, CmdExit, CmdHelp,
                        TxtQssj, TxtJzsj, OptPlss, OptPljs, OptDgsj, OptSpbm, OptSpmc, OptJbbm, OptJbmc, OptDdzt,
                        OptDdsl, OptJhsl, ChkSpgj};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter in each criteria box moves on to the next; from TxtKhmc it lands on the search button.
    enterChain({
        {.box = CboSpbm, .next = TxtSpmc},
        {.box = TxtSpmc, .next = CboJbbm},
        {.box = CboJbbm, .next = TxtJbmc},
        {.box = TxtJbmc, .next = TxtKhmc},
        {.box = TxtKhmc, .next = CmdFind},
    });

    // The search and the options run one statement, with the same empty result and fill; only
    // the search tells the count.
    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .printButton = CmdPint,
                             .query = [this](const SortChoice&, const QString& orderBy) { return lines(orderBy); },
                             .fill = [this] { return fill(); },
                             .errorBox = DbErrorBox::A},
                            OrderLineQuery::fragments());
    // One policy for all ten options, so a sort that finds nothing shows the same message as the
    // search.
    const SortPolicy policy{.emptyMessage = NoneFound, .enablePrintAfterFill = true, .hourglass = true};
    for (QRadioButton** option : keys)
        sort_->addKey(*option, (*option)->objectName(), policy);
    sort_->addDirection(OptPlss, SortDirection::Ascending, policy);
    sort_->addDirection(OptPljs, SortDirection::Descending, policy);
    // Time, ascending, is the starting choice; sort_->orderBy hands this pair to CmdFind until
    // another option is clicked.
    sort_->selectSilently(OptDgsj);
    sort_->selectSilently(OptPlss);

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(ChkSpgj, [this] { ChkSpgj_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
}

FrmFddd::~FrmFddd() = default;

void FrmFddd::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    // Events are processed after placement so the window is shown before the grid set-up and the
    // list reads in Qpcls.
    DoEvents();
    results_->setUp(2);
    Qpcls();
}

void FrmFddd::Qpcls()
{
    // Goods are read in code order, staff in the order the table returns them.
    ReadLists({{Data1, QStringLiteral("select * from hw00 order by hwbm"), CboSpbm},
               {Data2, QStringLiteral("select * from xs00"), CboJbbm}});
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, CboJbbm, TxtSpmc, TxtJbmc, TxtKhmc})
        SetText(box, QString());
    // The period resets to 1 January of the current year through today.
    TxtQssj->SetValue(QDate(Today().year(), 1, 1));
    TxtJzsj->SetValue(Today());
    results_->clear();
    // Printing stays off until a search or sort fills rows.
    CmdPint->setEnabled(false);
    SetPointer(Pointer::Arrow);
}

SavedQuery FrmFddd::lines(const QString& orderBy)
{
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, TxtSpmc, CboJbbm, TxtJbmc, TxtKhmc})
        SetText(box, Trim(Text(box)));
    const OrderLineQuery::Statement s = OrderLineQuery::statement(
        {.kind = ChkSpgj->isChecked() ? OrderLine::Purchase : OrderLine::PreSale,
         .goodsCode = Text(CboSpbm),
         .goodsName = Text(TxtSpmc),
         .staffCode = Text(CboJbbm),
         .staffName = Text(TxtJbmc),
         .party = Text(TxtKhmc),
         .from = TxtQssj->Value(),
         .to = TxtJzsj->Value()},
        orderBy);
    return {s.sql, s.values};
}

FillOptions FrmFddd::fill() const
{
    // The kind word recorded here (购进 or 预售) is what CmdPint_Click reads back under KindLabel to
    // choose the workbook's wording.
    return {.labels = PeriodReport::labels(TxtQssj->Value(), TxtJzsj->Value(),
                                           ChkSpgj->isChecked() ? QStringLiteral("购进") : QStringLiteral("预售"))};
}

void FrmFddd::CmdFind_Click()
{
    // The order comes from the sort options as they stand, so a search keeps the last chosen key
    // and direction.
    const int found = RunSearch({.query = lines(sort_->orderBy(SortCaller::Search)),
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
    // A count of zero or less leaves the print button as it was; Qpcls and ChkSpgj_Click are what
    // turn it off.
    if (found > 0)
        CmdPint->setEnabled(true);
}

void FrmFddd::ChkSpgj_Click()
{
    // Any rows shown were fetched for the other kind, so the party header is relabelled, the grid
    // set up again and printing turned off.
    results_->setHeader(2, ChkSpgj->isChecked() ? PurchaseParty : PreSaleParty);
    results_->setUp(1);
    CmdPint->setEnabled(false);
}

void FrmFddd::CmdQcls_Click()
{
    Qpcls();
    // Focus returns to the first criteria box after the reset.
    SetFocus(CboSpbm);
}

void FrmFddd::CmdHelp_Click() { showHelp(QStringLiteral("SPRCDD")); }

void FrmFddd::CmdExit_Click()
{
    exitToMenus();
    // The arrow pointer is restored after leaving for the menus.
    SetPointer(Pointer::Arrow);
}

void FrmFddd::CmdPint_Click()
{
    // The export takes the order-lines layout named with the kind word that the last fill
    // recorded.
    exportGrid(CmdPint, *results_, PeriodReport::gridExport([](const FillLabels& labels) {
                   return PeriodReport::orderLines(labels.value(PeriodReport::KindLabel));
               }));
}

}  // namespace ms
