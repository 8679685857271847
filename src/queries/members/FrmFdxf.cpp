/*
 * Builds the member consumption window. It holds a member code list, a name box, a purchase period
 * and an amount range, above a totals grid on the left and a detail grid in a frame on the right.
 * A search sums each member's hw01 sales over the period, joined to kh00. Members whose sum falls
 * within the amount range are listed in totals_. Clicking a totals row hands control to drill_,
 * which fills details_ with that member's lines for the dates standing at the click. drilled_
 * remembers which member and period the detail grid shows, and the print's sameMember check
 * compares the code box against it. Qpcls clears drilled_ together with both grids.
 */
#include "queries/members/FrmFdxf.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "documents/PrintGrid.h"
#include "documents/PrintLsxf.h"
#include "forms/DataControl.h"
#include "forms/query/Criteria.h"
#include "forms/query/DrillDown.h"
#include "forms/query/ResultGrid.h"
#include "queries/members/MemberPrint.h"
#include "store/CodeAndName.h"
#include "store/PersonStatus.h"
#include "store/dao/Database.h"
#include "store/dao/ZhCollation.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ms {

namespace {

// These are the messages for the amount checks in CmdFind_Click: one for text that is not a
// number, one for a negative amount.
const QString AmountWrong = QStringLiteral("消费金额输入错误");
const QString BelowZero = QStringLiteral("消费金额不能小于零");

// The statement takes three values: the code, then the period start and end. The stored code is
// trimmed, so a padded value in the column still equals the code. The detail query widens the end
// with EndOfDay, so lines timed during the last day fall inside between.
const QString DetailStatement = QStringLiteral(
    "select hw01.hwsj, hw00.hwmc, hw00.hwgg, hw00.hwdw, hw01.cksl, hw01.xsje "
    "from hw01 inner join hw00 on hw01.hwbm = hw00.hwbm "
    "where trim(hw01.khbm) = ? and hw01.hwsj between ? and ? order by hw01.hwsj, hw00.hwmc");

// The field numbers follow DetailStatement's select order, 0 to 5. The name column carries the
// totals-row label, and only the amount column is summed.
ResultColumns detailColumns()
{
    return {{.header = QStringLiteral("时间"), .widthTwips = 1300, .field = 0, .format = CellFormat::Date},
            {.header = QStringLiteral("商品名称"), .widthTwips = 1800, .field = 1, .format = CellFormat::Text,
             .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
            {.header = QStringLiteral("规格"), .widthTwips = 1200, .field = 2, .format = CellFormat::Text},
            {.header = QStringLiteral("计量单位"), .widthTwips = 1250, .field = 3, .format = CellFormat::Text},
            {.header = QStringLiteral("数量"), .widthTwips = 1500, .alignment = '>', .field = 4,
             .format = CellFormat::Quantity},
            {.header = QStringLiteral("金额"), .widthTwips = 1800, .alignment = '>', .field = 5,
             .format = CellFormat::Money, .total = ColumnTotal::SumShown}};
}

// The points as the document prints them: plain digits, or nothing without a points row.
QString pointsOf(dao::Database& db, const QString& code)
{
    // The kh02 row is found by seeking an exact match on the khbmi index with the trimmed code.
    dao::Recordset points = db.openTable(QStringLiteral("kh02"));
    points.setIndex(QStringLiteral("khbmi"));
    points.seek(QStringLiteral("="), {code});
    QString text;
    // If no row matches, or the row's second field is null, the text stays empty.
    if (!points.noMatch() && !points.value(1).isNull())
        text = CStr(points.value(1).toCurrency());
    points.close();
    return text;
}

}  // namespace

FrmFdxf::FrmFdxf() : QueryForm(QStringLiteral("FrmFdxf"), Frame::Child)
{
    setCaption(QStringLiteral("会员消费情况查询浏览"));

    constexpr int h = 330;
    // This is a drop-down combo, so a code can be typed or chosen. Form_Load binds its list to the
    // khbm field of Data1.
    CboHybm = PlaceTwips(MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown), 960, 120, 1800, h);
    TxtHymc = PlaceTwips(MakeTextBox(this, "TxtHymc", 5), 960, 540, 1800, h);
    TxtHymc->setAlignment(Qt::AlignCenter);
    int index = 0;
    // Both labels share the name Label1 and are told apart by their Index property, 0 for the code
    // and 1 for the name.
    for (const auto& [caption, box, y] : {std::tuple{QStringLiteral("会员编码"), static_cast<QWidget*>(CboHybm), 120},
                                          std::tuple{QStringLiteral("会员名称"), static_cast<QWidget*>(TxtHymc), 540}}) {
        QLabel* label =
            PlaceTwips(MakeLabel(this, QStringLiteral("Label1"), caption, Qt::AlignLeft | Qt::AlignVCenter, box), 120,
                       y + 15, 840, 300);
        label->setProperty("Index", index++);
    }

    // The two frames, period and amount range, each "至" between its pair.
    auto pair = [this, h](int i, const QString& caption, int x, QWidget* from, QWidget* to) {
        // Both frames are named Frame1 with Index 0 or 1. Each box is created on the window and
        // then moved into its frame, so the placements that follow are relative to the frame.
        Frame1[i] = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", caption), x, 0, 3840, 720);
        Frame1[i]->setProperty("Index", i);
        from->setParent(Frame1[i]);
        to->setParent(Frame1[i]);
        PlaceTwips(from, 120, 270, 1560, h);
        QLabel* label = PlaceTwips(MakeLabel(Frame1[i], "Label2", QStringLiteral("至"), Qt::AlignCenter), 1680, 285, 480, 300);
        label->setProperty("Index", i);
        PlaceTwips(to, 2160, 270, 1560, h);
    };
    TxtXfsj1 = MakeControl<DatePicker>(this, "TxtXfsj1");
    TxtXfsj2 = MakeControl<DatePicker>(this, "TxtXfsj2");
    TxtXfje1 = MakeTextBox(this, "TxtXfje1");
    TxtXfje2 = MakeTextBox(this, "TxtXfje2");
    // The period frame starts at 2940 and is 3840 wide, so it ends at 6780. The amount frame
    // follows at 6900, leaving a 120 gap.
    pair(0, QStringLiteral("消费时间"), 2940, TxtXfsj1, TxtXfsj2);
    pair(1, QStringLiteral("消费金额合计"), 6900, TxtXfje1, TxtXfje2);
    for (TextBox* box : {TxtXfje1, TxtXfje2})
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const std::tuple<QPushButton**, const char*, QString, int> buttons[] = {
        {&CmdFind, "CmdFind", QStringLiteral("查询"), 1200},
        {&CmdQcls, "CmdQcls", QStringLiteral("清屏"), 1200},
        {&CmdHelp, "CmdHelp", QStringLiteral("操作说明"), 1200},
        {&CmdPint, "CmdPint", QStringLiteral("打印消费清单"), 1680},
        {&CmdExit, "CmdExit", QStringLiteral("退出"), 1200},
    };
    // Each button starts where the previous one ended plus 240. The left edges come out at 3360,
    // 4800, 6240, 7680 and 9600, the print button being the wider one.
    int x = 3360;
    for (const auto& [target, name, caption, width] : buttons) {
        *target = PlaceTwips(MakeButton(this, name, caption), x, 840, width, 420);
        x += width + 240;
    }

    // As wide as the other wide query windows (12030), which a main window of 12120 twips holds:
    // each grid a few pixels wider than its columns, the detail frame close around its grid.
    MSFGrid1 = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid1"), 120, 1500, 2640, 5400);
    Frame2 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame2", QStringLiteral("消费明细浏览")), 2880, 1380, 9030, 5520);
    MSFGrid2 = PlaceTwips(MakeControl<FlexGrid>(Frame2, "MSFGrid2"), 60, 270, 8910, 5130);
    totals_ = std::make_unique<ResultGrid>(
        MSFGrid1, ResultColumns{{.header = QStringLiteral("会员编码"), .widthTwips = 1100, .field = 0, .format = CellFormat::Text},
                                {.header = QStringLiteral("会员名称"), .widthTwips = 1400, .field = 1, .format = CellFormat::Text}});
    details_ = std::make_unique<ResultGrid>(MSFGrid2, detailColumns());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    setClientSizeTwips(12030, 7020);

    QWidget* order[] = {CboHybm, TxtHymc, TxtXfsj1, TxtXfsj2, TxtXfje1, TxtXfje2, CmdFind, CmdQcls, CmdHelp, CmdPint,
                        CmdExit, MSFGrid1, MSFGrid2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter does nothing while a search, a drill-down or a print holds the window.
    enterChain({
        {.box = CboHybm, .checks = {whileHeld()}, .next = TxtHymc},
        {.box = TxtHymc, .checks = {whileHeld()}, .next = TxtXfsj1},
        {.box = TxtXfje1,
         .checks = {whileHeld(), AmountRange::numeric(TxtXfje1, QStringLiteral("输入消费金额错误"))},
         .next = TxtXfje2},
        {.box = TxtXfje2,
         .checks = {whileHeld(), AmountRange::numeric(TxtXfje2, QStringLiteral("输入消费金额错误"))},
         .next = CmdFind},
    });
    // The filter reformats the amounts when focus enters or leaves a box (see eventFilter).
    for (TextBox* box : {TxtXfje1, TxtXfje2})
        box->installEventFilter(this);

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    onGridClick(MSFGrid1, [this] { MSFGrid1_Click(); });

    // drill_ clears the detail grid at each click and turns the print button on and focuses it
    // once the detail is filled. storeTotalsAgain hands back the last totals search. detailQuery
    // ignores its arguments and binds the code box text and the period saved in clicked_.
    drill_ = new DrillDown(
        this, {.totals = totals_.get(),
               .detail = details_.get(),
               .codeBox = CboHybm,
               .nameBox = TxtHymc,
               .clearDetailAtClick = true,
               .printButton = CmdPint,
               .disablePrintAtStart = false,
               .totalsStatement = QStringLiteral("select xsqk from 000 where khbm = ?"),
               .ranges = {{0, {TxtXfje1, TxtXfje2}, QStringLiteral("###,###,###,##0.00")}},
               .storeTotalsAgain = [this] { return search_; },
               .detailQuery =
                   [this](const SortChoice&, const QString&) {
                       return SavedQuery{DetailStatement, {Text(CboHybm), clicked_.from, EndOfDay(clicked_.to)}};
                   },
               .fill = [] { return FillOptions{.totalsRow = true}; },
               .policy = {.noTotalsMessage = QStringLiteral("请用鼠标点击窗口左侧列表中要查询的会员编码或名称"),
                          .noDetailMessage = QStringLiteral("该会员没有发生消费行为"),
                          .deleteEmpty = true,
                          .countMessage =
                              [](int n) {
                                  // The count message shows n, the number of detail lines the
                                  // drill-down found.
                                  return QStringLiteral("搜索到 ") + QString::number(n) +
                                         QStringLiteral("　条会员消费记录");
                              },
                          .hourglass = false,
                          .print = DrillDownPolicy::Print::EnableAndFocusAfterFill,
                          .arrowAfterError = false}});
}

FrmFdxf::~FrmFdxf() = default;

void FrmFdxf::Form_Load()
{
    // whenWide is applied to an inner placement against the main window.
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
    totals_->setUp(1);
    details_->setUp(1);
    Data1->setListField(CboHybm, QStringLiteral("khbm"));
    Qpcls();
}

void FrmFdxf::Qpcls()
{
    // Both amount boxes restart at "0.00". The member list is then reloaded with the active-status
    // filter.
    SetText(TxtXfje1, QStringLiteral("0.00"));
    SetText(TxtXfje2, QStringLiteral("0.00"));
    SetText(TxtHymc, QString());
    // A code list that cannot be read says so and stays as it was; the window stays usable.
    guard([this] {
        Data1->setRecordSource(QStringLiteral("select * from kh00 where ") + ActiveStatusTerm);
        Data1->refresh();
    });
    SetText(CboHybm, QString());
    // The period restarts from FirstOfYearBack(0) to today.
    DateRange{TxtXfsj1, TxtXfsj2}.set(FirstOfYearBack(0), Today());
    totals_->clear();
    details_->clear();
    // Printing stays off until a drill-down fills the detail grid. drilled_ is cleared with it, so
    // nothing stale can be printed.
    CmdPint->setEnabled(false);
    drilled_.reset();
    SetPointer(Pointer::Arrow);
}

QString FrmFdxf::totalsStatement()
{
    // The statement takes six values: code and name patterns, the two period ends, and the two
    // amount bounds. The bounds are tested against each member's summed sales in the having
    // clause, not against single lines.
    return QStringLiteral(
        "select hw01.khbm as khbm, kh00.khmc as khmc, sum(hw01.xsje) as xsqk "
        "from hw01 inner join kh00 on hw01.khbm = kh00.khbm "
        "where hw01.khbm like ? and kh00.khmc like ? and hw01.hwsj between ? and ? "
        "group by hw01.khbm, kh00.khmc having sum(hw01.xsje) between ? and ? order by hw01.khbm");
}

void FrmFdxf::CmdFind_Click()
{
    totals_->clear();
    details_->clear();
    // The trimmed text is written back into the boxes, so the checks and LIKE patterns below see
    // the same text the user now sees.
    for (QWidget* box : std::initializer_list<QWidget*>{CboHybm, TxtHymc, TxtXfje1, TxtXfje2})
        SetText(box, Trim(Text(box)));
    if (!passChecks({AmountRange::numeric(TxtXfje1, AmountWrong), AmountRange::notBelowZero(TxtXfje1, BelowZero),
                     AmountRange::numeric(TxtXfje2, AmountWrong), AmountRange::notBelowZero(TxtXfje2, BelowZero)}))
        return;
    // The code and name patterns come first, then the period, then the amount bounds, matching the
    // placeholder order of totalsStatement.
    dao::Params values{LikeAround(CboHybm), LikeAround(TxtHymc)};
    for (const dao::Params& pair : {DateRange{TxtXfsj1, TxtXfsj2}.values(), AmountRange{TxtXfje1, TxtXfje2}.values()})
        values.insert(values.end(), pair.begin(), pair.end());
    // search_ keeps the statement and values so drill_ can reuse the last totals search.
    search_ = {totalsStatement(), values};
    RunSearch({.query = search_,
               .grid = totals_.get(),
               .emptyMessage = QStringLiteral("没有符合查询条件的内容或被查询的会员没有发生消费")});
}

void FrmFdxf::MSFGrid1_Click()
{
    // A click on the header row, or on an empty grid, does nothing.
    if (MSFGrid1->rows() <= 1 || !MSFGrid1->mouseOnDataRow())
        return;
    // The lines follow the dates as they stand at the click.
    clicked_ = {TxtXfsj1->Value(), TxtXfsj2->Value()};
    drill_->run();
    // drilled_ is recorded only when the drill-down left lines in the detail grid. It stores the
    // trimmed code and the period the lines were read for.
    if (details_->contents())
        drilled_ = Drilled{Trim(Text(CboHybm)), clicked_};
}

void FrmFdxf::CmdPint_Click()
{
    // The member statement selects the member register row by the code and name as they stand in
    // the boxes.
    const SavedQuery named = CodeAndName(Register::Members, Text(CboHybm), Text(TxtHymc));
    MemberPrint{
        .codeBox = CboHybm,
        .memberStatement = named.statement,
        .memberValues = named.values,
        // Only the member whose lines the grid shows, compared as the file compares codes.
        .sameMember = [this] { return drilled_ && dao::ZhCompare(Trim(Text(CboHybm)), drilled_->code) == 0; },
        .gather = [this](dao::Database& db) { return pointsOf(db, Trim(Text(CboHybm))); },
        .print =
            [this](const MemberDocument::Shop& shop, const QString& points) {
                // The printed period is the one the lines were read for, even if the pickers have
                // changed since the click. The points come from pointsOf.
                PrintLsxf(MemberPrint::period(drilled_->period.from, drilled_->period.to), *MSFGrid2, Text(TxtHymc),
                          shop.name, shop.taxNumber, shop.address, shop.telephone, shop.bank, shop.account, points,
                          CmdPint);
            },
        .reset = [this] { Qpcls(); }}
        .run();
}

void FrmFdxf::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboHybm);
}

void FrmFdxf::CmdHelp_Click() { showHelp(QStringLiteral("HYQK3")); }

void FrmFdxf::CmdExit_Click()
{
    exitToMenus();
    // The arrow pointer is restored after leaving to the menus, so no hourglass carries over.
    SetPointer(Pointer::Arrow);
}

bool FrmFdxf::eventFilter(QObject* watched, QEvent* event)
{
    // An amount box shows its amount "###,###,##0.00" on the way in and out; other text stays.
    if ((watched == TxtXfje1 || watched == TxtXfje2)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto* box = static_cast<QWidget*>(watched);
        // guard wraps the reformatting. Whether focus is entering is captured at the event,
        // because the lambda runs later within guard.
        guard([box, in = event->type() == QEvent::FocusIn] {
            // Non-numeric text is left as typed, so the Enter and search checks can report it.
            if (IsNumeric(Text(box)))
                AmountRange::rewrite(box);
            if (in)
                SelectAll(box);
        });
    }
    // Every event, including these focus events, still goes on to the base filter.
    return QueryForm::eventFilter(watched, event);
}

}  // namespace ms
