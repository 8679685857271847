/*
 * Drives the goods search window FrmFdsp, opened from its menu entry, through its layout, the
 * Enter-key walk and checks of the criteria boxes, the search with its count message, the sort
 * options that rerun the query, the workbook export, and the handling of a removed database file.
 * SetUp opens the window and appends every sort run to runs, so tests can tell a rerun from a
 * plain option change. Goods come from addFourGoods or addGoods. searchAll widens the upper
 * bounds, searches, and clears the recorded boxes and runs, so that later assertions see only
 * their own effects. Results are read back from the grid, the saved query "000" and the exported
 * workbook.
 */
#include "app/MdiFkvhy.h"
#include "core/ReportFolder.h"
#include "forms/LoginState.h"
#include "forms/query/SortOptions.h"
#include "queries/goods/FrmFdsp.h"
#include "queries/goods/GoodsQueryEnv.h"
#include "support/PointerRecorder.h"
#include "support/Screens.h"
#include "support/Ui.h"
#include "support/WorkbookPackage.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"
#include "workbook/WorkbookWriter.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace ms;
using namespace ms::test;

namespace {

const QString NoneFound = QStringLiteral("没有符合查询条件的商品内容");

class GoodsSearchWindow : public GoodsQueryEnv
{
protected:
    void SetUp() override
    {
        // A null window stops the test here, before any step can dereference it.
        f = openFromMenu<FrmFdsp>("ZlfdSp");
        ASSERT_NE(f, nullptr);
        // Each sort rerun is appended to runs; tests compare its size with the number of option
        // clicks that changed the selection.
        f->sortOptions().setRunObserver([this](const SortChoice& c) { runs.push_back(c); });
    }

    void addFourGoods()
    {
        // The four goods differ where sorting and matching care. Codes are in upper case, lower
        // case and with leading zeros; prices are 3.5, 1234.5, 100 and the default; C0003 alone is
        // in category 水; b0002 has a use of blanks only.
        addGoods({.code = QStringLiteral("K0001"), .name = QStringLiteral("可口可乐"), .origin = QStringLiteral("上海"),
                  .price = Money("3.5"), .points = Money("1"), .use = QStringLiteral("饮用")});
        addGoods({.code = QStringLiteral("b0002"), .name = QStringLiteral("百事可乐"), .origin = QStringLiteral("北京"),
                  .price = Money("1234.5"), .points = Money("0.5"), .use = QStringLiteral("  ")});
        addGoods({.code = QStringLiteral("C0003"), .name = QStringLiteral("矿泉水"), .category = QStringLiteral("水"),
                  .origin = QStringLiteral("杭州"), .price = Money("100"), .points = Money("20")});
        addGoods({.code = QStringLiteral("00004"), .name = QStringLiteral("赠品"), .origin = QStringLiteral("本地"),
                  .use = QStringLiteral("促销")});
    }
    // Upper bounds that let every stored goods item through.
    void wideRanges()
    {
        // Both upper bounds become 100,000.00, written with separators. The lower bounds keep
        // their 0.00, so every stored price and point count passes.
        SetText(f->TxtSpsj, QStringLiteral("100,000.00"));
        SetText(f->TxtSpds, QStringLiteral("100,000.00"));
    }
    // The search of every goods item, its count box answered.
    void searchAll()
    {
        wideRanges();
        click(f->CmdFind);
        // The count box from this search and any runs are dropped, so assertions after searchAll
        // count only what follows.
        boxes.clear();
        runs.clear();
    }
    // The report file the export writes into the report folder; the export tests look for it here.
    QString report() const { return ReportFilePath(QStringLiteral("商品情况查询明细（帐）表.xls"), {}, {}); }

    FrmFdsp* f = nullptr;
    std::vector<SortChoice> runs;
};

}  // namespace

TEST_F(GoodsSearchWindow, OpensWithItsLayoutTheCategoriesAndOnlyTheCategoryQuery)
{
    EXPECT_EQ(f->caption(), QStringLiteral("商品信息查询浏览"));
    const int mainWidth = mainWindow()->frameGeometry().width();
    const int mainHeight = mainWindow()->frameGeometry().height();
    const QMdiSubWindow* sub = f->subWindow();
    ASSERT_NE(sub, nullptr);
    // Centred across the main window and a seventh of the spare height from the top, clamped at
    // zero; e.g. a main width of 1000 and a form width of 600 give x 200. The tolerance of 2
    // allows for rounding.
    EXPECT_NEAR(sub->x(), std::max(0.0, (mainWidth - f->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (mainHeight - f->height()) / 7.0), 2.0);
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("<商品编码|<商品名称|<商品类别|<商品产地|>商品售价|>单位点数"));
    // One expected width per column of the format string.
    const int widths[] = {1200, 1800, 1300, 2000, 1400, 1400};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(f->MSFGrid->colWidth(c), widths[c]);
    EXPECT_EQ(f->MSFGrid->rowHeight(0), 380);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    for (TextBox* box : {f->TxtHwsj, f->TxtSpsj, f->TxtHwds, f->TxtSpds})
        EXPECT_EQ(Text(box), QStringLiteral("0.00"));
    EXPECT_FALSE(f->Fram1->isEnabled());
    EXPECT_FALSE(f->Fram2->isEnabled());
    EXPECT_TRUE(f->OptSpbm->isChecked());
    EXPECT_TRUE(f->OptPlss->isChecked());
    EXPECT_TRUE(f->CmdPint->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Loading alone already stores query "000", the distinct-category list, before any search.
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    EXPECT_EQ(saved000(), QStringLiteral("select distinct hwlb from hw00 "));
    EXPECT_EQ(f->findChildren<QLabel*>(QStringLiteral("Label1")).size(), 5);
    for (const char* name : {"Frame1", "CboSpbm", "TxtHWmc", "CboHwlb", "TxtHwyt", "TxtHwcd", "Frame2", "TxtHwsj",
                             "TxtSpsj", "Frame3", "TxtHwds", "TxtSpds", "CmdFind", "CmdQcls", "CmdHelp", "CmdPint",
                             "CmdExit", "MSFGrid", "Fram1", "OptPlss", "OptPljs", "Fram2", "OptSpbm", "OptSpmc",
                             "OptSpcd", "OptSpsj", "OptSpds"})
        EXPECT_NE(f->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    // 清屏 fills the lists afresh: the codes as stored, each category once.
    addFourGoods();
    click(f->CmdQcls);
    EXPECT_EQ(f->CboSpbm->ListCount(), 4);
    QStringList categories;
    for (int i = 0; i < f->CboHwlb->ListCount(); ++i)
        categories << f->CboHwlb->List(i);
    categories.sort();
    EXPECT_EQ(categories, (QStringList{QStringLiteral("水"), QStringLiteral("饮料")}));
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    EXPECT_EQ(saved000(), QStringLiteral("select distinct hwlb from hw00 "));
    // The reset leaves focus in the code box.
    EXPECT_EQ(focusedControl(f), f->CboSpbm);
}

TEST_F(GoodsSearchWindow, ANullCategoryFirstLeavesTheListEmptyAndALaterOneIsPassedOver)
{
    // The distinct categories come in the order the goods were stored.
    addGoods({.code = QStringLiteral("A0001"), .category = QStringLiteral("饮料")});
    addGoods({.code = QStringLiteral("A0002"), .category = dao::Value()});
    addGoods({.code = QStringLiteral("A0003"), .category = QStringLiteral("水")});
    click(f->CmdQcls);
    EXPECT_EQ(f->CboHwlb->ListCount(), 2);
    EXPECT_EQ(f->CboHwlb->List(0), QStringLiteral("饮料"));
    EXPECT_EQ(f->CboHwlb->List(1), QStringLiteral("水"));

    // With the Null category stored first, the list comes out empty rather than just without it,
    // and no message box is raised.
    open().execute(QStringLiteral("delete from hw00"));
    addGoods({.code = QStringLiteral("A0002"), .category = dao::Value()});
    addGoods({.code = QStringLiteral("A0001"), .category = QStringLiteral("饮料")});
    click(f->CmdQcls);
    EXPECT_EQ(f->CboHwlb->ListCount(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GoodsSearchWindow, EnterChecksTheRangesWithTheirOwnWordingAndRewritesThem)
{
    // A valid amount moves focus on and is rewritten with separators and two decimals: 1234.5
    // becomes 1,234.50 and 0.005 becomes 0.01. A refused one keeps its text and the focus, with
    // wording specific to the price or the points box.
    checkEnter({
        {f->TxtHwsj, "1234.5", "", f->TxtSpsj, {0, 4}, "1,234.50"},
        {f->TxtSpsj, "abc", "商品售价输入错误", f->TxtSpsj, {0, 3}, "abc"},
        {f->TxtSpsj, "-1", "商品售价不能小于零", f->TxtSpsj, {0, 2}, "-1"},
        {f->TxtSpsj, "1,234.5", "", f->TxtHwds, {0, 4}, "1,234.50"},
        {f->TxtHwds, "x", "商品单位点数输入错误", f->TxtHwds, {0, 1}, "x"},
        {f->TxtHwds, "-0.5", "商品单位点数不能小于零", f->TxtHwds, {0, 4}, "-0.5"},
        {f->TxtHwds, "0.005", "", f->TxtSpds, {0, 4}, "0.01"},
        {f->TxtSpds, "7", "", f->CmdFind, {0, 0}, "7.00"},
    });
    SetText(f->TxtSpsj, QString());
    // An empty price is refused as a wrong entry, not read as zero.
    checkEnter({{f->TxtSpsj, nullptr, "商品售价输入错误", f->TxtSpsj, {0, 0}, ""}});
    // The last box only gives 查询 the focus: nothing was searched.
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(saved000(), QStringLiteral("select distinct hwlb from hw00 "));
}

TEST_F(GoodsSearchWindow, EnterOnANumberBeyondTheMoneyRangeGivesTheOverflowBoxAndStays)
{
    for (TextBox* box : {f->TxtHwsj, f->TxtSpds}) {
        boxes.clear();
        SetFocus(box);
        // 1e300 reads as a number but is too large for the money type. The box therefore reports
        // error 6 instead of the range wording, and it keeps both the text and the focus.
        SetText(box, QStringLiteral("1e300"));
        pressEnter(box);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：6\r\n\r\n错误内容：溢出"));
        EXPECT_EQ(Text(box), QStringLiteral("1e300"));
        EXPECT_EQ(focusedControl(f), box);
    }
}

TEST_F(GoodsSearchWindow, EnterWalksTheTextCriteriaAndTheBlankIsSwallowedEverywhere)
{
    // Each criterion box hands focus to the next one and selects its whole text; the last hands
    // over to the lower price bound.
    const std::pair<QWidget*, QWidget*> chain[] = {{f->CboSpbm, f->TxtHWmc}, {f->TxtHWmc, f->CboHwlb},
                                                   {f->CboHwlb, f->TxtHwyt}, {f->TxtHwyt, f->TxtHwcd},
                                                   {f->TxtHwcd, f->TxtHwsj}};
    for (const auto& [box, next] : chain) {
        SetText(next, QStringLiteral("abc"));
        SetFocus(box);
        pressEnter(box);
        EXPECT_EQ(focusedControl(f), next) << box->objectName().toStdString();
        EXPECT_EQ(selectionOf(next), std::make_pair(0, 3));
    }
    // Typed spaces are dropped in every criteria and range box, so "1 2" arrives as "12".
    for (QWidget* box : std::initializer_list<QWidget*>{f->CboSpbm, f->TxtHWmc, f->CboHwlb, f->TxtHwyt, f->TxtHwcd,
                                                        f->TxtHwsj, f->TxtSpsj, f->TxtHwds, f->TxtSpds}) {
        SetText(box, QString());
        typeText(box, QStringLiteral("1 2"));
        EXPECT_EQ(Text(box), QStringLiteral("12")) << box->objectName().toStdString();
    }
}

TEST_F(GoodsSearchWindow, TheSearchRefusesInOrderWithoutTouchingTheFile)
{
    addFourGoods();
    searchAll();
    ASSERT_EQ(f->MSFGrid->rows(), 5);
    const QString before = saved000();
    struct Case
    {
        const char* name;
        const char* hwsj;
        const char* spsj;
        const char* hwds;
        const char* spds;
        const char* message;
        TextBox* TxtBox;
    };
    // Each case breaks more than one rule, so the first check in the search's order decides the
    // message: lower price, upper price, lower points, upper points, and finally "no criterion".
    // The last case holds only zeros and blanks, which count as no criterion, and it puts focus on
    // the code box.
    const Case cases[] = {
        {"", "x", "-1", "x", "x", "商品售价输入错误", f->TxtHwsj},
        {"", "-1", "x", "x", "x", "商品售价不能小于零", f->TxtHwsj},
        {"", "1", "", "x", "x", "商品售价输入错误", f->TxtSpsj},
        {"", "1", "2", "abc", "-1", "商品单位点数输入错误", f->TxtHwds},
        {"", "1", "2", "3", "-4", "商品单位点数不能小于零", f->TxtSpds},
        {"", " 0 ", "0.00", "0", "0.00", "请输入查询条件", nullptr},
    };
    for (const Case& c : cases) {
        boxes.clear();
        SetText(f->TxtHWmc, QString::fromUtf8(c.name));
        SetText(f->TxtHwsj, QString::fromUtf8(c.hwsj));
        SetText(f->TxtSpsj, QString::fromUtf8(c.spsj));
        SetText(f->TxtHwds, QString::fromUtf8(c.hwds));
        SetText(f->TxtSpds, QString::fromUtf8(c.spds));
        int rowsAtMessage = -1;
        // The row count is sampled while the box is up, which shows the grid was emptied before
        // the checks ran.
        boxes.onShow([&](const MsgBoxCall&) { rowsAtMessage = f->MSFGrid->rows(); });
        click(f->CmdFind);
        ASSERT_EQ(boxes.count(), 1) << c.message;
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.last().style, mb::Information);
        EXPECT_EQ(rowsAtMessage, 1);  // emptied before any check
        EXPECT_EQ(f->MSFGrid->rows(), 1);
        EXPECT_EQ(focusedControl(f), c.TxtBox ? static_cast<QWidget*>(c.TxtBox) : f->CboSpbm) << c.message;
        if (c.TxtBox) {
            EXPECT_EQ(selectionOf(c.TxtBox), std::make_pair(0, int(Text(c.TxtBox).size())));
        }
        // A refused search leaves query "000" as the earlier full search stored it.
        EXPECT_EQ(saved000(), before);
        boxes.onShow({});
    }
    // The texts were written back trimmed; the range boxes are not rewritten by the search.
    EXPECT_EQ(Text(f->TxtHwsj), QStringLiteral("0"));
}

TEST_F(GoodsSearchWindow, ASearchTrimsCountsBeforeTheFillListsByCodeAndLeavesItsOwn000)
{
    addFourGoods();
    addGoods({.code = QStringLiteral("N0005"), .name = QStringLiteral("可乐新品"), .use = dao::Value()});
    // The name is typed with blanks around it, which the search trims before counting.
    retype(f->TxtHWmc, QStringLiteral(" 可乐 "));
    wideRanges();
    f->OptSpmc->setChecked(true);  // as chosen before an earlier search; no frame is enabled yet
    f->OptPljs->setChecked(true);
    runs.clear();
    int rowsAtCount = -1;
    bool busyAtCount = false;
    // Sampled at the count box: the grid is still empty and the window is held, so the message
    // comes before the grid is filled.
    boxes.onShow([&](const MsgBoxCall&) {
        rowsAtCount = f->MSFGrid->rows();
        busyAtCount = !f->CmdExit->isEnabled() && !f->Fram2->isEnabled();
    });
    PointerRecorder pointer;

    click(f->CmdFind);

    ASSERT_EQ(boxes.count(), 1);
    // N0005 also has 可乐 in its name, but with its Null use it is not counted; only b0002 and K0001
    // are.
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("搜索到2条符合条件的商品内容"));
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_TRUE(boxes.last().title.isEmpty());
    EXPECT_EQ(rowsAtCount, 1);
    EXPECT_TRUE(busyAtCount);
    EXPECT_TRUE(pointer.sawHourglass());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(Text(f->TxtHWmc), QStringLiteral("可乐"));
    // Listed by code ascending regardless of the options checked earlier, with b0002 ahead of
    // K0001.
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{QStringLiteral("b0002|百事可乐|饮料|北京|1,234.50|0.50"),
                                                 QStringLiteral("K0001|可口可乐|饮料|上海|3.50|1.00")}));
    for (int r = 1; r < f->MSFGrid->rows(); ++r)
        EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    // The options show the order just listed, selected without a second run; the frames opened.
    EXPECT_TRUE(f->OptSpbm->isChecked());
    EXPECT_TRUE(f->OptPlss->isChecked());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(f->Fram1->isEnabled());
    EXPECT_TRUE(f->Fram2->isEnabled());
    EXPECT_TRUE(f->CmdExit->isEnabled());
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    EXPECT_TRUE(saved000().endsWith(QStringLiteral("order by hwbm")));
    // The stored definition keeps nine parameters. The name is wrapped in * wildcards, and index 6
    // holds the 100000 set by wideRanges.
    const dao::Params stored = open().queryDef(QStringLiteral("000")).parameters;
    ASSERT_EQ(stored.size(), 9u);
    EXPECT_EQ(stored[1].toText(), QStringLiteral("*可乐*"));
    EXPECT_EQ(stored[6].toCurrency(), Money("100000"));
}

TEST_F(GoodsSearchWindow, MatchesArePartialAndCaseBlindAndTypedWildcardsWork)
{
    addFourGoods();
    struct Case
    {
        QWidget* box;
        const char* text;
        QStringList codes;
    };
    // Codes match regardless of case ("B" finds b0002). Typed * and ? act as wildcards, while %
    // matches nothing and ends in the no-result message.
    const Case cases[] = {
        {f->CboSpbm, "k000", {"K0001"}},         {f->CboSpbm, "B", {"b0002"}},
        {f->TxtHWmc, "可*乐", {"b0002", "K0001"}}, {f->TxtHWmc, "?事", {"b0002"}},
        {f->CboHwlb, "水", {"C0003"}},            {f->TxtHwcd, "北", {"b0002"}},
        {f->TxtHwyt, "促", {"00004"}},            {f->TxtHWmc, "%", {}},
    };
    for (const Case& c : cases) {
        // All five text criteria are blanked on every round, so only the one under test narrows
        // the search.
        for (QWidget* box : std::initializer_list<QWidget*>{f->CboSpbm, f->TxtHWmc, f->CboHwlb, f->TxtHwcd, f->TxtHwyt})
            SetText(box, QString());
        SetText(c.box, QString::fromUtf8(c.text));
        wideRanges();
        boxes.clear();
        click(f->CmdFind);
        EXPECT_EQ(gridColumn(f->MSFGrid, 0), c.codes) << c.text;
        if (c.codes.isEmpty()) {
            EXPECT_EQ(boxes.last().prompt, NoneFound);
        }
    }
}

TEST_F(GoodsSearchWindow, UntouchedRangesFindOnlyGoodsPricedAndPointedZero)
{
    addFourGoods();
    // The ranges still read 0.00, so of the goods whose names contain 品 only 00004, with default
    // price and points, is listed.
    retype(f->TxtHWmc, QStringLiteral("品"));
    click(f->CmdFind);
    EXPECT_EQ(gridColumn(f->MSFGrid, 0), QStringList{QStringLiteral("00004")});
}

TEST_F(GoodsSearchWindow, ANoResultSearchEmptiesTheGridAndLeavesTheFramesAsTheyWere)
{
    addFourGoods();
    searchAll();
    // After a full search, a code that matches nothing empties the grid but leaves both frames
    // open.
    retype(f->CboSpbm, QStringLiteral("X9"));
    click(f->CmdFind);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, NoneFound);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(focusedControl(f), f->CboSpbm);
    // The code box gets the focus with its two letters selected.
    EXPECT_EQ(selectionOf(f->CboSpbm), std::make_pair(0, 2));
    EXPECT_TRUE(f->Fram1->isEnabled());
    EXPECT_TRUE(f->Fram2->isEnabled());
    // Query "000" now holds the failed search's statement, not the category list.
    EXPECT_TRUE(saved000().startsWith(QStringLiteral("select hwbm,hwmc")));

    // 清屏 closes the frames again and keeps the options chosen.
    click(f->OptSpmc);
    click(f->CmdQcls);
    EXPECT_FALSE(f->Fram1->isEnabled());
    EXPECT_FALSE(f->Fram2->isEnabled());
    EXPECT_TRUE(f->OptSpmc->isChecked());
    runs.clear();
    click(f->OptSpsj);  // a closed frame takes no click
    EXPECT_TRUE(f->OptSpmc->isChecked());
    EXPECT_TRUE(runs.empty());
}

TEST_F(GoodsSearchWindow, EverySortOptionListsTheRowsInItsColumnsOrder)
{
    addFourGoods();
    searchAll();
    struct Case
    {
        QRadioButton* option;
        QStringList codes;
        const char* order;
    };
    // Names and origins in pinyin order, prices and points as numbers.
    const Case cases[] = {
        {f->OptPljs, {"K0001", "C0003", "b0002", "00004"}, "order by hwbm DESC"},
        {f->OptSpmc, {"00004", "C0003", "K0001", "b0002"}, "order by hwmc DESC"},
        {f->OptPlss, {"b0002", "K0001", "C0003", "00004"}, "order by hwmc"},
        {f->OptSpcd, {"b0002", "00004", "C0003", "K0001"}, "order by hwcd"},
        {f->OptSpsj, {"00004", "K0001", "C0003", "b0002"}, "order by dwdj"},
        {f->OptPljs, {"b0002", "C0003", "K0001", "00004"}, "order by dwdj DESC"},
        {f->OptSpds, {"C0003", "K0001", "b0002", "00004"}, "order by hwds DESC"},
        {f->OptSpbm, {"K0001", "C0003", "b0002", "00004"}, "order by hwbm DESC"},
        {f->OptPlss, {"00004", "b0002", "C0003", "K0001"}, "order by hwbm"},
    };
    // The cases run in sequence, each from the state the previous one left. The
    // ascending/descending pair applies to the current column: the first OptPljs click reverses
    // the code order, and OptSpbm later stays descending.
    for (const Case& c : cases) {
        PointerRecorder pointer;
        click(c.option);
        EXPECT_TRUE(c.option->isChecked());
        EXPECT_EQ(gridColumn(f->MSFGrid, 0), c.codes) << c.order;
        EXPECT_TRUE(boxes.empty()) << c.order;
        EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
        EXPECT_TRUE(saved000().endsWith(QStringLiteral(" ") + QString::fromLatin1(c.order))) << saved000().toStdString();
        EXPECT_TRUE(pointer.sawHourglass());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    }
    // Each of the nine clicks reran the query exactly once.
    EXPECT_EQ(runs.size(), std::size(cases));
    // Clicking the selected option again runs nothing.
    click(f->OptPlss);
    EXPECT_EQ(runs.size(), std::size(cases));
}

TEST_F(GoodsSearchWindow, ASortRunTakesTheCriteriaAsTheyStandAndKeepsItsRowsWhenNoneAreFound)
{
    addFourGoods();
    searchAll();
    const QStringList before = gridRows(f->MSFGrid);
    SetText(f->TxtHWmc, QStringLiteral("  可乐"));  // untrimmed: nothing has two blanks
    click(f->OptPljs);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, NoneFound);
    EXPECT_EQ(gridRows(f->MSFGrid), before);
    EXPECT_EQ(focusedControl(f), f->CboSpbm);
    EXPECT_EQ(Text(f->TxtHWmc), QStringLiteral("  可乐"));
    // The stored name parameter keeps both blanks, so a sort run skips the trimming the search
    // does.
    EXPECT_EQ(open().queryDef(QStringLiteral("000")).parameters[1].toText(), QStringLiteral("*  可乐*"));

    // Unchecked ranges too: a negative bound is taken as it is.
    boxes.clear();
    SetText(f->TxtHWmc, QString());
    SetText(f->TxtHwsj, QStringLiteral("-5"));
    SetText(f->TxtSpsj, QStringLiteral("10"));
    // The span from -5 to 10 admits K0001 at 3.5 and 00004 at zero. They are listed by price
    // descending because the earlier OptPljs click still applies.
    click(f->OptSpsj);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gridColumn(f->MSFGrid, 0), (QStringList{"K0001", "00004"}));  // still 降序
}

TEST_F(GoodsSearchWindow, ARangeThatIsNoNumberAtAClickGivesTheErrorBoxThenTheArrow)
{
    addFourGoods();
    searchAll();
    const QStringList before = gridRows(f->MSFGrid);
    for (const char* text : {"", "abc"}) {
        boxes.clear();
        SetText(f->TxtHwsj, QString::fromUtf8(text));
        PointerRecorder pointer;
        // Clicks whichever of the two options is not selected, so every round triggers a run.
        click(f->OptSpmc->isChecked() ? f->OptSpbm : f->OptSpmc);
        ASSERT_EQ(boxes.count(), 1) << text;
        // An empty or non-numeric range is not checked before the run and fails inside it as type
        // mismatch, error 13. The grid keeps its rows and the frames stay open.
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：13\r\n\r\n错误内容：类型不匹配"));
        EXPECT_EQ(boxes.last().style, mb::Information);
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_EQ(gridRows(f->MSFGrid), before);
        EXPECT_TRUE(f->Fram2->isEnabled());
    }
}

TEST_F(GoodsSearchWindow, ARangeBeyondTheMoneyRangeAtTheSearchIsAnOverflow)
{
    addFourGoods();
    // Only the upper price bound is too large. The search reports error 6, stores no new query and
    // leaves the grid empty.
    SetText(f->TxtSpsj, QStringLiteral("1e300"));
    click(f->CmdFind);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：6\r\n\r\n错误内容：溢出"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(saved000(), QStringLiteral("select distinct hwlb from hw00 "));
}

TEST_F(GoodsSearchWindow, WhileARunHoldsTheWindowNoOptionOrButtonTakesAClick)
{
    addFourGoods();
    searchAll();
    SetText(f->TxtHWmc, QStringLiteral("无此商品"));
    bool heldAtMessage = false;
    // While the no-result box is up, the test clicks a sort option and Exit; the held window takes
    // neither.
    boxes.onShow([&](const MsgBoxCall&) {
        heldAtMessage = !f->Fram2->isEnabled() && !f->CmdExit->isEnabled() && !f->CboSpbm->isEnabled();
        click(f->OptSpds);  // refused: the selection stays
        click(f->CmdExit);  // refused: the window stays
    });
    click(f->OptPljs);
    boxes.onShow({});
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(heldAtMessage);
    EXPECT_TRUE(f->OptSpbm->isChecked());
    EXPECT_FALSE(f->OptSpds->isChecked());
    // After settling the window is still the open instance, so the Exit click had no effect.
    settle();
    ASSERT_EQ(Form::instance<FrmFdsp>(), f);
    // Given back as they were.
    EXPECT_TRUE(f->Fram2->isEnabled());
    EXPECT_TRUE(f->CmdExit->isEnabled());
    EXPECT_TRUE(f->CboSpbm->isEnabled());
}

TEST_F(GoodsSearchWindow, AFileThatCannotBeReadAtLoadingGivesTheBoxAndTheWindowStays)
{
    click(f->CmdExit);
    settle();
    // With the file removed, reopening from the menu meets error 3024 while loading, yet the
    // window opens with its reset button usable.
    removeDatabase();
    trigger(menu(QStringLiteral("ZlfdSp")));
    settle();
    f = Form::instance<FrmFdsp>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdQcls->isEnabled());
}

TEST_F(GoodsSearchWindow, AMainWindowSmallerThanTheWindowLeavesItAtTheCorner)
{
    click(f->CmdExit);
    settle();
    mainWindow()->showNormal();
    // A main window smaller than the form makes both centring offsets negative, and they are
    // clamped to zero.
    mainWindow()->resize(320, 240);
    settle();
    f = openFromMenu<FrmFdsp>("ZlfdSp");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->subWindow()->pos(), QPoint(0, 0));
}

TEST_F(GoodsSearchWindow, ShownAmountsRoundHalfAwayFromZero)
{
    // 1.005 shows as 1.01 and 0.125 as 0.13, so halves round up; 2.0049 shows as 2.00 and 0.015 as
    // 0.02.
    addGoods({.code = QStringLiteral("R0001"), .price = Money("1.005"), .points = Money("2.0049")});
    addGoods({.code = QStringLiteral("R0002"), .price = Money("0.125"), .points = Money("0.015")});
    searchAll();
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{QStringLiteral("R0001|矿泉水|饮料|杭州|1.01|2.00"),
                                                 QStringLiteral("R0002|矿泉水|饮料|杭州|0.13|0.02")}));
}

TEST_F(GoodsSearchWindow, TheExportWritesTheGridWithTheUseInColumnG)
{
    click(f->CmdPint);  // header only: nothing at all
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(QFile::exists(report()));

    addFourGoods();
    searchAll();
    PointerRecorder pointer;
    click(f->CmdPint);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"));
    EXPECT_EQ(boxes.last().style, mb::Information);
    EXPECT_TRUE(pointer.sawHourglass());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdPint->isEnabled());

    // The title is in A1, the headings in row 3, and the goods from row 4 in code order, so four
    // goods end the sheet at row 7.
    const WorkbookPackage p(report());
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品内容查询浏览明细表"));
    EXPECT_EQ(p.text(QStringLiteral("G3")), QStringLiteral("用途"));
    EXPECT_EQ(p.text(QStringLiteral("A4")), QStringLiteral("00004"));  // the code stays text
    EXPECT_EQ(p.type(QStringLiteral("A4")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("G4")), QStringLiteral("促销"));
    EXPECT_EQ(p.type(QStringLiteral("G5")), QString());  // a use of blanks only
    EXPECT_EQ(p.number(QStringLiteral("E5")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("F5")), 0.5);
    EXPECT_EQ(p.text(QStringLiteral("G6")), QStringLiteral("饮用"));
    EXPECT_TRUE(p.format(QStringLiteral("G7")).thinAllRound());
    EXPECT_EQ(p.lastRow(), 7);

    // A second export replaces the first.
    retype(f->CboSpbm, QStringLiteral("K"));
    click(f->CmdFind);
    boxes.clear();
    click(f->CmdPint);
    EXPECT_EQ(WorkbookPackage(report()).lastRow(), 4);
}

TEST_F(GoodsSearchWindow, AFailedExportSaysSoGivesTheButtonBackAndKeepsTheOlderReport)
{
    addFourGoods();
    searchAll();
    // A first, successful export supplies the older report, which the failing one, forced to fail
    // while writing cells, leaves unchanged.
    click(f->CmdPint);
    failedExportKeepsTheOlder(f->CmdPint, report(), WorkbookStep::Cell);
}

TEST_F(GoodsSearchWindow, AFileFailureShowsTheCommonBoxAndLeavesTheWindowUsable)
{
    addFourGoods();
    searchAll();
    removeDatabase();
    // Search, sort rerun and reset each meet the missing file. Each shows error 3024 and leaves
    // the pointer, the search button and the window usable.
    const std::function<void()> actions[] = {
        [&] { click(f->CmdFind); },
        [&] { click(f->OptPljs); },
        [&] { click(f->CmdQcls); },
    };
    for (const auto& action : actions) {
        boxes.clear();
        action();
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")))
            << boxes.last().prompt.toStdString();
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_TRUE(f->CmdFind->isEnabled());
        EXPECT_TRUE(f->isEnabled());
    }
}

TEST_F(GoodsSearchWindow, AFileThatCannotBeReadAtLoadSaysSoOnceAndTheResetStillRuns)
{
    click(f->CmdExit);
    settle();
    removeDatabase();
    boxes.clear();
    ASSERT_TRUE(trigger(menu(QStringLiteral("ZlfdSp"))));
    settle();
    f = Form::instance<FrmFdsp>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")))
        << boxes.last().prompt.toStdString();
    // Although loading failed, the reset still ran: the range boxes show 0.00, the frames are
    // closed, and the grid and category list are empty.
    for (TextBox* box : {f->TxtHwsj, f->TxtSpsj, f->TxtHwds, f->TxtSpds})
        EXPECT_EQ(Text(box), QStringLiteral("0.00")) << box->objectName().toStdString();
    EXPECT_FALSE(f->Fram1->isEnabled());
    EXPECT_FALSE(f->Fram2->isEnabled());
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(f->CboHwlb->ListCount(), 0);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(f->CmdFind->isEnabled());
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(GoodsSearchWindow, HelpDisablesTheWindowUntilTheHelpWindowClosesAndExitRestoresTheMenus)
{
    // HWSP is the help key expected while help is shown.
    helpThenExit(f, f->CmdHelp, f->CmdExit, QStringLiteral("HWSP"),
                 QStringLiteral("此窗口查询浏览满足查询条件的货物商品明细。"));
}

TEST_F(GoodsSearchWindow, LooksRightWithGoods)
{
    addFourGoods();
    click(f->CmdQcls);
    searchAll();
    // Takes a screenshot after a reset and a full search; the test itself asserts nothing about
    // it.
    SaveScreenshot(f->frameWidget(), QStringLiteral("FrmFdsp"));
}
