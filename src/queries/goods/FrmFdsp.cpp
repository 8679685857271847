/*
 * Runs the goods search window. The constructor builds the criteria frame, the buttons, the grid
 * and the sort options, then links Enter steps and clicks. Form_Load places the window and resets
 * it through Qpcls, which also fills the code and category lists. CmdFind_Click trims and checks
 * the criteria, refuses a search with nothing set, lists the rows by code and then turns on the
 * sort frames. A sort option runs the same statement again with its own ORDER BY, and
 * CmdPint_Click writes the grid plus the hidden use column to a workbook. results_ and sort_ hold
 * the state these steps share.
 */
#include "queries/goods/FrmFdsp.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "forms/query/Criteria.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/SortOptions.h"
#include "queries/goods/GoodsSearchSheet.h"
#include "store/SavedQuery.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// Used both by the search and by every sort option when no row matches.
const QString NoneFound = QStringLiteral("没有符合查询条件的商品内容");

// The window's standard font, set in full so that a control inside the 宋体 criteria frame does
// not take the frame's font.
QFont standardFont(const QWidget* window)
{
    QFont font = window->font();
    // Marking every property as resolved stops Qt from merging this font with the parent's;
    // without it the label would take Frame1's 宋体 10.5.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

// A caption of the criteria in the window's standard font: four characters wrap into two lines
// of two.
QLabel* criteriaLabel(QWidget* parent, int index, const QString& caption, int left, int top, int width)
{
    // Every caption is named "Label1", so the Index property set next is what tells them apart.
    QLabel* label = PlaceTwips(MakeLabel(parent, "Label1", caption), left, top, width, 360);
    label->setProperty("Index", index);
    label->setWordWrap(true);
    label->setFont(standardFont(parent->window()));
    return label;
}

}  // namespace

// Steps run in an order that matters: results_ must exist before SortOptions is given
// results_.get(), and CmdPint must be placed before it becomes the sort options' print button.
FrmFdsp::FrmFdsp() : QueryForm(QStringLiteral("FrmFdsp"), Frame::Child)
{
    setCaption(QStringLiteral("商品信息查询浏览"));
    const QFont song = SongFont(10.5);
    // A 375-twip-high text box in 宋体 10.5; typedMax is handed to MakeTextBox as the box's typed
    // limit and tip as its tool tip.
    auto songText = [&song](QWidget* parent, const char* name, int typedMax, int left, int top, int width,
                            const QString& tip = {}) {
        TextBox* box = PlaceTwips(MakeTextBox(parent, name, typedMax, tip), left, top, width, 375);
        box->setFont(song);
        return box;
    };
    // The range boxes sit 240 twips down in their small frame and are right-aligned, like the
    // amounts they hold.
    auto rangeBox = [&](QWidget* frame, const char* name, int typedMax, int left, int width) {
        TextBox* box = songText(frame, name, typedMax, left, 240, width);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return box;
    };

    // The frame spans the whole 9615-twip width, and its 宋体 font is why the labels and the inner
    // frames reset their font to the window's.
    Frame1 = PlaceTwips(MakeControl<QGroupBox>(this, "Frame1", QStringLiteral("商品信息查询条件")), 0, 0, 9615, 1695);
    Frame1->setFont(song);
    criteriaLabel(Frame1, 1, QStringLiteral("商品编码"), 240, 360, 360);
    CboSpbm = PlaceTwips(MakeControl<ComboBox>(Frame1, "CboSpbm", ComboBox::Style::DropDown), 720, 360, 1455, 360);
    criteriaLabel(Frame1, 7, QStringLiteral("商品名称"), 2280, 360, 420);
    TxtHWmc = songText(Frame1, "TxtHWmc", 15, 2760, 360, 1425, QStringLiteral("输入二位以上汉字"));
    criteriaLabel(Frame1, 5, QStringLiteral("货物类别"), 4320, 360, 420);
    CboHwlb = PlaceTwips(MakeControl<ComboBox>(Frame1, "CboHwlb", ComboBox::Style::DropDown), 4800, 360, 1935, 330);
    criteriaLabel(Frame1, 0, QStringLiteral("商品用途"), 6840, 360, 360);
    TxtHwyt = songText(Frame1, "TxtHwyt", 20, 7200, 360, 2295);
    criteriaLabel(Frame1, 6, QStringLiteral("商品产地"), 240, 1080, 360);
    TxtHwcd = songText(Frame1, "TxtHwcd", 30, 720, 1080, 2145, QStringLiteral("输入二位以上汉字"));
    for (ComboBox* combo : {CboSpbm, CboHwlb})
        combo->setFont(song);

    // Frame2 and Frame3 are nested inside Frame1, side by side on its second row of criteria.
    Frame2 = PlaceTwips(MakeControl<QGroupBox>(Frame1, "Frame2", QStringLiteral("商品售价")), 3120, 840, 3255, 735);
    TxtHwsj = rangeBox(Frame2, "TxtHwsj", 50, 120, 1335);
    PlaceTwips(MakeLabel(Frame2, "Label2", QStringLiteral("至")), 1560, 360, 255, 255)->setFont(song);
    TxtSpsj = rangeBox(Frame2, "TxtSpsj", 50, 1800, 1335);
    Frame3 = PlaceTwips(MakeControl<QGroupBox>(Frame1, "Frame3", QStringLiteral("商品点数")), 6480, 840, 3015, 735);
    // The points boxes pass 0 as their typed limit, where the price boxes pass 50.
    TxtHwds = rangeBox(Frame3, "TxtHwds", 0, 120, 1185);
    PlaceTwips(MakeLabel(Frame3, "Label2", QStringLiteral("至")), 1440, 360, 255, 255)->setFont(song);
    TxtSpds = rangeBox(Frame3, "TxtSpds", 0, 1680, 1185);
    // The frames in the criteria frame keep the window's standard font for their captions.
    for (QGroupBox* frame : {Frame2, Frame3})
        frame->setFont(standardFont(this));

    // Each entry holds the member to fill, the object name and the caption.
    const std::tuple<QPushButton**, const char*, QString> buttons[] = {
        {&CmdFind, "CmdFind", QStringLiteral("查询")},      {&CmdQcls, "CmdQcls", QStringLiteral("清屏")},
        {&CmdHelp, "CmdHelp", QStringLiteral("操作说明")},  {&CmdPint, "CmdPint", QStringLiteral("打印清单")},
        {&CmdExit, "CmdExit", QStringLiteral("退出")},
    };
    // The buttons step 1920 twips from x = 120: 120, 2040, 3960, 5880, 7800; the last ends at
    // 9550, inside the 9615-twip width.
    int x = 120;
    for (const auto& [target, name, caption] : buttons) {
        *target = PlaceTwips(MakeButton(this, name, caption), x, 1800, 1750, 375);
        (*target)->setFont(song);
        x += 1920;
    }

    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 0, 2280, 9615, 3735);
    MSFGrid->setFont(song);

    // Fram1 holds the direction and Fram2 holds the key. Qpcls disables both, and they stay off
    // until a search finds rows.
    Fram1 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram1", QStringLiteral("排序方法")), 0, 6000, 2775, 615);
    OptPlss = PlaceTwips(MakeControl<QRadioButton>(Fram1, "OptPlss", QStringLiteral("升序")), 240, 240, 735, 255);
    OptPljs = PlaceTwips(MakeControl<QRadioButton>(Fram1, "OptPljs", QStringLiteral("降序")), 1560, 240, 855, 255);
    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序浏览")), 2880, 6000, 6735, 615);
    const std::tuple<QRadioButton**, const char*, QString> keys[] = {
        {&OptSpbm, "OptSpbm", QStringLiteral("商品编码")}, {&OptSpmc, "OptSpmc", QStringLiteral("商品名称")},
        {&OptSpcd, "OptSpcd", QStringLiteral("商品产地")}, {&OptSpsj, "OptSpsj", QStringLiteral("商品售价")},
        {&OptSpds, "OptSpds", QStringLiteral("商品点数")},
    };
    // The five keys step 1320 twips: 120, 1440, 2760, 4080, 5400; the last ends at 6615, inside
    // Fram2's 6735.
    x = 120;
    for (const auto& [target, name, caption] : keys) {
        *target = PlaceTwips(MakeControl<QRadioButton>(Fram2, name, caption), x, 240, 1215, 255);
        x += 1320;
    }
    for (QRadioButton* option : {OptPlss, OptPljs, OptSpbm, OptSpmc, OptSpcd, OptSpsj, OptSpds})
        option->setFont(song);
    setClientSizeTwips(9645, 6630);

    // Data1 feeds the code box's drop-down list (Form_Load binds it to hwbm) and is re-read by
    // Qpcls.
    Data1 = new DataControl(QStringLiteral("Data1"), this);

    // Each column gives caption, width in twips, alignment ('<' left, '>' right), result column
    // and format. The use column is not listed, so the grid shows six of the seven selected
    // columns.
    results_ = std::make_unique<ResultGrid>(
        MSFGrid, ResultColumns{
                     {QStringLiteral("商品编码"), 1200, '<', GoodsSearchQuery::Code, CellFormat::Text},
                     {QStringLiteral("商品名称"), 1800, '<', GoodsSearchQuery::Name, CellFormat::Text},
                     {QStringLiteral("商品类别"), 1300, '<', GoodsSearchQuery::Category, CellFormat::Text},
                     {QStringLiteral("商品产地"), 2000, '<', GoodsSearchQuery::Origin, CellFormat::Text},
                     {QStringLiteral("商品售价"), 1400, '>', GoodsSearchQuery::Price, CellFormat::Money},
                     {QStringLiteral("单位点数"), 1400, '>', GoodsSearchQuery::Points, CellFormat::Money},
                 });

    // A sort option runs the criteria as they stand: untrimmed and unchecked.
    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .printButton = CmdPint,
                             .query = [this](const SortChoice&, const QString& orderBy) {
                                 // The values come from criteria() at the moment of the click. A
                                 // sort therefore reflects boxes edited since the last 查询, not the
                                 // rows on screen.
                                 return SavedQuery{GoodsSearchQuery::statement(orderBy),
                                                   GoodsSearchQuery::params(criteria())};
                             }},
                            GoodsSearchQuery::sortFragments());
    // A sort that finds nothing shows the same message as the search and puts focus in the code
    // box.
    const SortPolicy policy{.emptyMessage = NoneFound, .emptyFocus = CboSpbm};
    sort_->addKey(OptSpbm, QStringLiteral("OptSpbm"), policy);
    sort_->addKey(OptSpmc, QStringLiteral("OptSpmc"), policy);
    sort_->addKey(OptSpcd, QStringLiteral("OptSpcd"), policy);
    sort_->addKey(OptSpsj, QStringLiteral("OptSpsj"), policy);
    sort_->addKey(OptSpds, QStringLiteral("OptSpds"), policy);
    sort_->addDirection(OptPlss, SortDirection::Ascending, policy);
    sort_->addDirection(OptPljs, SortDirection::Descending, policy);
    // Marks code ascending as chosen without running a query; the frames are still disabled here.
    sort_->selectSilently(OptSpbm);
    sort_->selectSilently(OptPlss);

    // The tab order follows the criteria, then the buttons and the grid; the options come in the
    // listed order, not their screen order (降序 before 升序, 产地 before 名称).
    QWidget* order[] = {CboSpbm, TxtHWmc, CboHwlb, TxtHwyt, TxtHwcd, TxtHwsj, TxtSpsj, TxtHwds, TxtSpds,
                        CmdFind, CmdQcls, CmdHelp, CmdPint, CmdExit, MSFGrid, OptPljs, OptPlss,
                        OptSpcd, OptSpmc, OptSpbm, OptSpsj, OptSpds};
    // Starting at 1 links each control to the one before it, so n controls make n-1 links.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter moves through the criteria; the range boxes take a number not below zero, written
    // back in the amount format. The last one only gives 查询 the focus.
    auto rangeStep = [](TextBox* box, const QString& kind, QWidget* next) {
        // Both checks run on Enter before the value is rewritten and focus moves on, so a bad or
        // negative amount keeps the focus in its box.
        return EnterStep{.box = box,
                         .checks = {AmountRange::numeric(box, kind + QStringLiteral("输入错误")),
                                    AmountRange::notBelowZero(box, kind + QStringLiteral("不能小于零"))},
                         .then = [box] { AmountRange::rewrite(box); },
                         .next = next};
    };
    const QString price = QStringLiteral("商品售价");
    const QString points = QStringLiteral("商品单位点数");
    // The Enter order matches the tab order, so use (TxtHwyt) comes before origin (TxtHwcd).
    enterChain({
        {.box = CboSpbm, .next = TxtHWmc},
        {.box = TxtHWmc, .next = CboHwlb},
        {.box = CboHwlb, .next = TxtHwyt},
        {.box = TxtHwyt, .next = TxtHwcd},
        {.box = TxtHwcd, .next = TxtHwsj},
        rangeStep(TxtHwsj, price, TxtSpsj),
        rangeStep(TxtSpsj, price, TxtHwds),
        rangeStep(TxtHwds, points, TxtSpds),
        rangeStep(TxtSpds, points, CmdFind),
    });

    onClick(CmdFind, [this] { CmdFind_Click(); });
    onClick(CmdQcls, [this] { CmdQcls_Click(); });
    onClick(CmdHelp, [this] { CmdHelp_Click(); });
    onClick(CmdPint, [this] { CmdPint_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

FrmFdsp::~FrmFdsp() = default;

void FrmFdsp::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner, 7));
    DoEvents();
    results_->setUp(2);
    // The code box's list shows the hwbm field of whatever Data1 reads; Qpcls sets its source and
    // refreshes it.
    Data1->setListField(CboSpbm, QStringLiteral("hwbm"));
    // Qpcls runs under guard; its two list reads also have their own handling inside it.
    guard([this] { Qpcls(); });
    SetPointer(Pointer::Arrow);
}

GoodsCriteria FrmFdsp::criteria() const
{
    // The values must follow GoodsCriteria's field order: origin from TxtHwcd comes before use
    // from TxtHwyt, though the window lays these boxes out the other way round.
    return {Text(CboSpbm), Text(TxtHWmc), Text(CboHwlb), Text(TxtHwcd), Text(TxtHwyt),
            Text(TxtHwsj), Text(TxtSpsj), Text(TxtHwds), Text(TxtSpds)};
}

void FrmFdsp::Qpcls()
{
    // Only the reading of the two lists is guarded: a file that cannot be read says so once and
    // the reset goes on, so the window still opens with its ranges at 0.00 and its sorts off.
    bool readable = true;
    // After one read fails, every later read in this reset is skipped, so the error box appears at
    // most once per reset.
    auto readList = [&readable](const std::function<void()>& read) {
        if (!readable)
            return;
        try {
            read();
        } catch (const RuntimeError& e) {
            readable = false;
            ShowDbError(e, DbErrorBox::A);
        }
    };
    readList([this] {
        Data1->setRecordSource(QStringLiteral("select * from hw00"));
        Data1->refresh();
    });
    SetText(CboSpbm, QString());
    // Clearing before the read means a failed category read leaves an empty list rather than the
    // previous one.
    CboHwlb->Clear();
    for (TextBox* box : {TxtHWmc, TxtHwcd, TxtHwyt})
        SetText(box, QString());
    // Untouched ranges stay at 0.00, so CmdFind treats them as no range and the statement's
    // between finds only 0.
    for (TextBox* box : {TxtHwsj, TxtSpsj, TxtHwds, TxtSpds})
        SetText(box, QStringLiteral("0.00"));
    // The options keep their selection; they wait for a search that finds rows.
    Fram1->setEnabled(false);
    Fram2->setEnabled(false);

    readList([this] {
        // The distinct categories of hw00; the list fills from its first column.
        OpenedQuery categories = OpenSavedQuery({GoodsSearchQuery::categoryStatement()});
        CboHwlb->Clear();
        // A first category that is Null leaves the list empty; a later one is passed over.
        if (!categories.rs.eof() && !categories.rs.value(0).isNull()) {
            for (; !categories.rs.eof(); categories.rs.moveNext()) {
                if (!categories.rs.value(0).isNull())
                    CboHwlb->AddItem(categories.rs.value(0).toText());
                // Letting events run after each row keeps the window responsive while a long list
                // fills.
                DoEvents();
            }
        }
        // The recordset is closed before the database it came from.
        categories.rs.close();
        categories.db.close();
    });

    results_->clear();
    SetPointer(Pointer::Arrow);
}

void FrmFdsp::CmdFind_Click()
{
    // The grid is cleared first, so a failed check or an empty result leaves no stale rows.
    results_->clear();
    // Each box gets its trimmed text back, so the window shows exactly what the search binds.
    for (QWidget* box : std::initializer_list<QWidget*>{CboSpbm, TxtHWmc, CboHwlb, TxtHwyt, TxtHwcd, TxtHwsj,
                                                        TxtSpsj, TxtHwds, TxtSpds})
        SetText(box, Trim(Text(box)));
    const QString price = QStringLiteral("商品售价");
    const QString points = QStringLiteral("商品单位点数");
    std::vector<EntryCheck> checks;
    // The price pair and then the points pair each add a number check followed by a not-below-zero
    // check: eight checks in box order.
    for (const auto& [box, kind] : {std::pair{TxtHwsj, price}, {TxtSpsj, price}, {TxtHwds, points}, {TxtSpds, points}}) {
        checks.push_back(AmountRange::numeric(box, kind + QStringLiteral("输入错误")));
        checks.push_back(AmountRange::notBelowZero(box, kind + QStringLiteral("不能小于零")));
    }
    if (!passChecks(checks))
        return;

    const GoodsCriteria c = criteria();
    const dao::Params values = GoodsSearchQuery::params(c);
    const bool noText = c.code.isEmpty() && c.name.isEmpty() && c.category.isEmpty() && c.origin.isEmpty()
                        && c.use.isEmpty();
    // values.begin() + 5 skips the five patterns and looks at the four range values as Currency.
    // With every text blank and every range 0.00 (as after a reset), the search is refused; one
    // non-zero bound or one text is enough to run it.
    const bool noRange = std::all_of(values.begin() + 5, values.end(),
                                     [](const dao::Value& v) { return v.toCurrency().isZero(); });
    if (noText && noRange) {
        MsgBox(QStringLiteral("请输入查询条件"), mb::Information, QString());
        SetFocus(CboSpbm);
        return;
    }

    // The order of the code option ascending, the same order the sort options are reset to after a
    // hit.
    const QString byCode =
        sort_->fragments().orderBy({QString(), QStringLiteral("OptSpbm"), SortDirection::Ascending, SortCaller::Search});
    // RunSearch returns the number of rows listed; it shows NoneFound and focuses the code box on
    // none, and otherwise reports the count.
    const int found = RunSearch(
        {.query = {GoodsSearchQuery::statement(byCode), values},
         .grid = results_.get(),
         .emptyMessage = NoneFound,
         .emptyFocus = CboSpbm,
         .countMessage = [](int n) { return QStringLiteral("搜索到") + QString::number(n) + QStringLiteral("条符合条件的商品内容"); },
         .hourglass = true,
         .arrowAfterError = true});
    // The sort frames open only when rows were found, so a sort always has a listed search to
    // re-run.
    if (found > 0) {
        Fram1->setEnabled(true);
        Fram2->setEnabled(true);
        // The order of the rows just listed; no second run.
        sort_->selectSilently(OptSpbm);
        sort_->selectSilently(OptPlss);
    }
}

void FrmFdsp::CmdQcls_Click()
{
    Qpcls();
    SetFocus(CboSpbm);
}

// Opens the help entry keyed "HWSP".
void FrmFdsp::CmdHelp_Click() { showHelp(QStringLiteral("HWSP")); }

void FrmFdsp::CmdPint_Click()
{
    // The sheet gets one more column than the grid: A to F from the grid's cells, G from the
    // result's use field.
    exportGrid(CmdPint, *results_,
               {.layout = [](int rows, const FillLabels&) { return GoodsSearchSheet::layout(rows); },
                .cell = [](const GridContents& contents, const ResultColumns& columns, int row, int column) {
                    // G is the goods' use, read with the row and never shown; blanks only leave it empty.
                    if (column == GoodsSearchQuery::Use) {
                        // A sheet row past the end of the result gets an empty use cell instead of
                        // reading out of range.
                        if (row >= contents.result.rowCount())
                            return SheetValue();
                        const dao::Value& use = contents.result.value(row, GoodsSearchQuery::Use);
                        // A Null or all-blank use leaves the cell empty; any other use is written
                        // with its blanks kept.
                        return use.isNull() || Trim(use.toText()).isEmpty() ? SheetValue()
                                                                            : SheetValue::text(use.toText());
                    }
                    // The grid's six columns go in as typed input, in the text the grid shows.
                    return SheetValue::input(GridText(contents, columns, row, column));
                },
                .columns = GoodsSearchSheet::Columns,
                .success = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"),
                .failure = QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入")});
}

void FrmFdsp::CmdExit_Click()
{
    // The window is unloaded and pending events run before the pointer is reset and the menus for
    // the current level return.
    Unload();
    DoEvents();
    SetPointer(Pointer::Arrow);
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
