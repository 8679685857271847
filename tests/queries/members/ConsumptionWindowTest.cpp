/*
 * Exercises the member consumption window opened from the ZlfdXf menu item. A search lists the
 * members whose total spending over the date period lies within two amount bounds; a click on a
 * listed member drills into that member's sale lines, with a totals row; and a print hands the
 * drilled history to the printer and resets the window. SetUp seeds members, items, sales and
 * points before opening the window. search() types optional bounds, clears recorded boxes and
 * clicks CmdFind, and drillInto() searches every buyer before clicking a row. The tests also cover
 * amount checks, the saved queries 000, 001 and 002 each step leaves, failures shown in the common
 * box, and input being ignored while a print waits or a drill-down runs.
 */
#include "documents/WaitCmd.h"
#include "forms/LoginState.h"
#include "queries/members/FrmFdxf.h"
#include "queries/members/MemberQueriesEnv.h"
#include "store/dao/Database.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace ms::test {
namespace {

// Prompt expected when a print is confirmed but no shop details are stored; it is compared whole,
// spaces included.
const QString NoShop = QStringLiteral(
    "用户信息没有登录，请在系统维护中登录用户的信息此次的打印内容，请到资料查询中－会员资料－        会员消费情况查询中进行。");

class ConsumptionWindowTest : public MemberQueriesEnv
{
protected:
    // Sales fall both inside the default period and before it; K0004 nets a negative total and
    // M0005 exactly zero, so the bound checks meet zero from both sides.
    void SetUp() override
    {
        addMember("M0001", "张三");
        addMember("M0002", "李四");
        addMember("M0003", "王五");
        addMember("K0004", "赵六");
        addMember("M0005", "孙八", "2");  // cancelled: still a buyer
        addItem("G0001", "可乐", "330ml", "瓶");
        addItem("G0002", "矿泉水", "550ml", "瓶");
        // Amounts with a half cent: the totals row adds them as shown.
        addSale("M0001", "G0002", QDate(2026, 3, 2), "1", "1.005");
        addSale("M0001", "G0001", QDate(2026, 3, 2), "2", "1.005");
        addSale("M0001", "G0001", QDate(2026, 5, 1), "1.5", "1234");
        addSale("M0001", "G0002", QDate(2026, 12, 14), "1", "0.99");   // today, the period's end
        addSale("M0002", "G0002", QDate(2026, 6, 1), "1", "10");
        // M0003's only sale falls outside the period, so M0003 appears in no search result, not
        // even the "m00" case.
        addSale("M0003", "G0001", QDate(2025, 12, 31), "1", "5");      // before the period
        // A total of -3 lies below every lower bound the window accepts, since negative bounds are
        // refused, so K0004 is never listed.
        addSale("K0004", "G0001", QDate(2026, 7, 1), "-1", "-3");      // a total below zero
        addSale("M0005", "G0001", QDate(2026, 8, 1), "1", "5");
        addSale("M0005", "G0001", QDate(2026, 8, 2), "-1", "-5");       // a total of exactly 0.00
        // Only M0001 has points; the print shows them after the points label, and for M0002 the
        // label stays empty.
        addPoints("M0001", "1250.5");
        f = openFromMenu<FrmFdxf>("ZlfdXf");
        ASSERT_NE(f, nullptr);
    }
    // A null bound keeps that box's current text, which lets a test search with whatever a
    // drill-down wrote there.
    void search(const char* from = nullptr, const char* to = nullptr)
    {
        if (from)
            SetText(f->TxtXfje1, QString::fromUtf8(from));
        if (to)
            SetText(f->TxtXfje2, QString::fromUtf8(to));
        boxes.clear();
        click(f->CmdFind);
    }
    // Searches every buyer and clicks the member's row.
    void drillInto(int row)
    {
        // The bounds 0 to 100000 take in every buyer whose total is not negative, so rows 1 to 3
        // are M0001, M0002 and M0005.
        search("0", "100000");
        // Clears the boxes again so the checks after the click see only the drill-down's boxes.
        boxes.clear();
        clickGridRow(f->MSFGrid1, row);
        settle();
    }

    FrmFdxf* f = nullptr;
};

TEST_F(ConsumptionWindowTest, OpensWithItsDefaultsAndBothGridsSetUp)
{
    EXPECT_EQ(f->caption(), QStringLiteral("会员消费情况查询浏览"));
    // Both bounds start at 0.00, the period runs from 1 January to today, and CmdPint stays
    // disabled until a drill-down.
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("0.00"));
    EXPECT_EQ(Text(f->TxtXfje2), QStringLiteral("0.00"));
    EXPECT_EQ(f->TxtXfsj1->Value(), QDate(2026, 1, 1));
    EXPECT_EQ(f->TxtXfsj2->Value(), QDate(2026, 12, 14));
    EXPECT_FALSE(f->CmdPint->isEnabled());
    // The code list holds the active members in the order they were added; the cancelled M0005 is
    // left out, although it is still listed as a buyer.
    EXPECT_EQ(items(f->CboHybm), (QStringList{"M0001", "M0002", "M0003", "K0004"}));
    EXPECT_EQ(f->MSFGrid1->formatString(), QStringLiteral("<会员编码|<会员名称"));
    EXPECT_EQ(f->MSFGrid1->colWidth(0), 1100);
    EXPECT_EQ(f->MSFGrid1->colWidth(1), 1400);
    EXPECT_EQ(f->MSFGrid2->formatString(), QStringLiteral("<时间|<商品名称|<规格|<计量单位|>数量|>金额"));
    const int widths[] = {1300, 1800, 1200, 1250, 1500, 1800};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(f->MSFGrid2->colWidth(c), widths[c]);
    for (FlexGrid* g : {f->MSFGrid1, f->MSFGrid2}) {
        EXPECT_EQ(g->rows(), 1);
        EXPECT_EQ(g->rowHeight(0), 380);
    }
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    // At a frame width over 12120 twips, counting 15 twips to a pixel, the window is centred
    // rather than put in the corner, which the two checks below rely on.
    ASSERT_GT(main.width() * 15, 12120);
    // The centring is computed from the form's own width and height, not from those of the
    // sub-window.
    EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - f->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - f->height()) / 3.0), 2.0);
}

TEST_F(ConsumptionWindowTest, AtTheBoundaryOfTheMainWindowsWidthItStandsInTheCorner)
{
    click(f->CmdExit);
    settle();
    mainWindow()->showNormal();
    // The extra width of the main window's frame, taken off so that the frame itself gets the
    // wanted width in twips.
    const int frame = mainWindow()->frameGeometry().width() - mainWindow()->width();
    for (const auto& [twips, corner] : {std::pair{12120, true}, std::pair{12150, false}}) {
        mainWindow()->resize(TwipsToPixels(twips) - frame, TwipsToPixels(9000));
        settle();
        // The window is centred only when the frame width in twips exceeds WideMainWindowTwips;
        // the expected corners show that 12120 does not exceed it and 12150 does.
        const bool wide = mainWindow()->frameGeometry().width() * 15 > WideMainWindowTwips;
        f = openFromMenu<FrmFdxf>("ZlfdXf");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->subWindow()->pos() == QPoint(0, 0), !wide) << twips;
        EXPECT_EQ(wide, !corner) << twips;
        click(f->CmdExit);
        settle();
    }
}

TEST_F(ConsumptionWindowTest, ExitSetsTheArrow)
{
    // Exit puts the arrow back even when the pointer was left as an hourglass.
    SetPointer(Pointer::Hourglass);
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmFdxf>(), nullptr);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(ConsumptionWindowTest, TheSearchListsEachMemberWhoseTotalLiesWithinBothBounds)
{
    struct Case
    {
        const char *code, *name, *from, *to;
        QStringList rows;
    };
    // Bounds include both ends. A code fragment matches anywhere in the code and regardless of
    // case, as "m00" shows; a name fragment matches within the name.
    const Case cases[] = {
        {"", "", "0.00", "0.00", {"M0005|孙八"}},  // 0.00 to 0.00 means exactly nothing spent
        {"", "", "0", "1,237.00", {"M0001|张三", "M0002|李四", "M0005|孙八"}},
        {"", "", "10", "1,237.00", {"M0001|张三", "M0002|李四"}},  // both ends included
        {"", "", "10.01", "1,236.99", {}},
        {"0001", "", "0", "100000", {"M0001|张三"}},
        {"", "李", "0", "100000", {"M0002|李四"}},
        {"m00", "", "0", "100000", {"M0001|张三", "M0002|李四", "M0005|孙八"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.name + "/" + c.from + "/" + c.to);
        retype(f->CboHybm, QString::fromUtf8(c.code));
        SetText(f->TxtHymc, QString::fromUtf8(c.name));
        // Focus is moved away first, so the check that focus ends on CmdFind shows where the click
        // left it.
        SetFocus(f->CmdQcls);
        search(c.from, c.to);
        EXPECT_EQ(gridRows(f->MSFGrid1), c.rows);
        EXPECT_EQ(f->MSFGrid2->rows(), 1);
        if (c.rows.isEmpty()) {
            EXPECT_EQ(prompts(), QStringList{"没有符合查询条件的内容或被查询的会员没有发生消费"});
            EXPECT_EQ(focused(), f->CmdFind);  // where the click left it
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Every search, whatever it finds, leaves only saved query 000.
        EXPECT_EQ(savedQueries(), QStringList{"000"});
    }
    // The saved search keeps its six values.
    EXPECT_EQ(open().queryDef(QStringLiteral("000")).parameters.size(), 6u);
}

TEST_F(ConsumptionWindowTest, TheSearchChecksTheAmountsInOrder)
{
    struct Case
    {
        const char *from, *to, *message;
        QWidget* box;
    };
    // Each search stops at the first fault: the start box is checked for a number and then for
    // being negative before the end box is looked at. The faulty box gets focus with its whole
    // text selected, and nothing is saved.
    const Case cases[] = {
        {"abc", "-1", "消费金额输入错误", f->TxtXfje1},
        {"-1", "abc", "消费金额不能小于零", f->TxtXfje1},
        {"-1,000.00", "5", "消费金额不能小于零", f->TxtXfje1},  // the leading number is -1
        {"5", "1x", "消费金额输入错误", f->TxtXfje2},
        {"5", "-0.01", "消费金额不能小于零", f->TxtXfje2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        search(c.from, c.to);
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(focused(), c.box);
        EXPECT_EQ(selection(c.box), std::make_pair(0, int(Text(c.box).size())));
        EXPECT_TRUE(savedQueries().isEmpty());
    }
    // Blanks around are trimmed and the boxes get the trimmed text.
    retype(f->CboHybm, QStringLiteral("M0001"));
    SetText(f->CboHybm, QStringLiteral(" M0001 "));
    search(" 0 ", " 100000 ");
    EXPECT_EQ(Text(f->CboHybm), QStringLiteral("M0001"));
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("0"));
    EXPECT_EQ(gridRows(f->MSFGrid1), QStringList{"M0001|张三"});
}

TEST_F(ConsumptionWindowTest, EnterInTheAmountBoxesAsksForANumberAndFocusRewritesThem)
{
    // Enter in the code box moves on to the name box, with the typed spaces gone. In an amount
    // box, Enter refuses text that is no number and keeps focus there; otherwise it moves on, from
    // the last box to CmdFind.
    checkEnter({{f->CboHybm, "M 1", "", f->TxtHymc, {0, 0}, "M1"},
                {f->TxtXfje1, "abc", "输入消费金额错误", f->TxtXfje1, {0, 3}},
                {f->TxtXfje1, "-1234.5", "", f->TxtXfje2, {0, 4}},
                {f->TxtXfje2, "1,2", "", f->CmdFind, {0, 0}}});
    EXPECT_TRUE(savedQueries().isEmpty());  // Enter on the last box only moves on
    // In and out of a box, its number is rewritten; a text that is no number stays.
    for (const auto& [typed, shown] : {std::pair{"1234.5", "1,234.50"}, std::pair{"-7", "-7.00"},
                                       std::pair{"abc", "abc"}}) {
        SetText(f->TxtXfje1, QString::fromUtf8(typed));
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(f->TxtXfje1, &in);
        EXPECT_EQ(Text(f->TxtXfje1), QString::fromUtf8(shown));
        EXPECT_EQ(selection(f->TxtXfje1), std::make_pair(0, int(strlen(shown))));
        SetText(f->TxtXfje1, QString::fromUtf8(typed));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f->TxtXfje1, &out);
        EXPECT_EQ(Text(f->TxtXfje1), QString::fromUtf8(shown));
    }
}

TEST_F(ConsumptionWindowTest, ADrillDownListsTheMembersLinesWithTheTotalsRow)
{
    int detailRowsWhileCounting = -1;
    // Records the detail grid's size at the moment the count prompt appears, showing that the
    // prompt comes before the lines are filled in.
    boxes.onShow([&](const MsgBoxCall&) { detailRowsWhileCounting = f->MSFGrid2->rows(); });
    drillInto(1);
    EXPECT_EQ(prompts(), QStringList{"搜索到 4　条会员消费记录"});
    EXPECT_EQ(detailRowsWhileCounting, 1);
    EXPECT_EQ(Text(f->CboHybm), QStringLiteral("M0001"));
    EXPECT_EQ(Text(f->TxtHymc), QStringLiteral("张三"));
    // Both bound boxes receive the member's total from the listing, 1,237.00, not the 1,237.01 of
    // the rounded lines.
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("1,237.00"));
    EXPECT_EQ(Text(f->TxtXfje2), QStringLiteral("1,237.00"));
    EXPECT_EQ(gridRows(f->MSFGrid2), (QStringList{"2026-3-2|可乐|330ml|瓶|2.00|1.01", "2026-3-2|矿泉水|550ml|瓶|1.00|1.01",
                                                  "2026-5-1|可乐|330ml|瓶|1.50|1,234.00",
                                                  "2026-12-14|矿泉水|550ml|瓶|1.00|0.99",
                                                  "|　合计||||1,237.01"}));
    for (int r = 1; r < f->MSFGrid2->rows(); ++r)
        EXPECT_EQ(f->MSFGrid2->rowHeight(r), 380);
    // A drill-down enables CmdPint, gives it focus and leaves saved queries 000, 001 and 002.
    EXPECT_TRUE(f->CmdPint->isEnabled());
    EXPECT_EQ(focused(), f->CmdPint);
    EXPECT_EQ(savedQueries(), (QStringList{"000", "001", "002"}));
    EXPECT_EQ(open().queryDef(QStringLiteral("000")).parameters.size(), 6u);

    // The boxes now hold the total: a search with them lists that member alone.
    search();
    EXPECT_EQ(gridRows(f->MSFGrid1), QStringList{"M0001|张三"});
    EXPECT_EQ(f->MSFGrid2->rows(), 1);
    EXPECT_TRUE(f->CmdPint->isEnabled());  // the search leaves it
}

TEST_F(ConsumptionWindowTest, TheLinesFollowTheDatesAtTheClickAndANewPeriodMayHoldNone)
{
    search("0", "100000");
    // The lines use the period in the pickers at the moment of the click, while the bound boxes
    // still get the total over the search's period.
    f->TxtXfsj1->SetValue(QDate(2026, 5, 1));
    f->TxtXfsj2->SetValue(QDate(2026, 5, 1));
    boxes.clear();
    clickGridRow(f->MSFGrid1, 1);
    settle();
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("1,237.00"));  // over the search's period
    EXPECT_EQ(gridRows(f->MSFGrid2), (QStringList{"2026-5-1|可乐|330ml|瓶|1.50|1,234.00", "|　合计||||1,234.00"}));

    boxes.clear();
    // M0002 has no line in that single day, so the prompt says so, the boxes still take its code
    // and 10.00, and the empty 002 is removed.
    clickGridRow(f->MSFGrid1, 2);
    settle();
    EXPECT_EQ(prompts(), QStringList{"该会员没有发生消费行为"});
    EXPECT_EQ(Text(f->CboHybm), QStringLiteral("M0002"));
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("10.00"));
    EXPECT_EQ(f->MSFGrid2->rows(), 1);
    EXPECT_EQ(savedQueries(), (QStringList{"000", "001"}));  // the empty "002" deleted
    EXPECT_TRUE(f->CmdPint->isEnabled());  // as the earlier drill-down left it
}

TEST_F(ConsumptionWindowTest, ClicksOnTheHeaderBelowTheRowsOrAnEmptyListDoNothing)
{
    // Clicks on the header of the empty grid, then on the header and below the rows after a
    // search, raise no box, fill no box and save nothing beyond 000.
    clickGridRow(f->MSFGrid1, 0);
    settle();
    search("0", "100000");
    boxes.clear();
    for (int below : {0, 1}) {
        if (below)
            clickBelowRows(f->MSFGrid1);
        else
            clickGridRow(f->MSFGrid1, 0);
        settle();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(Text(f->CboHybm).isEmpty());
        EXPECT_EQ(savedQueries(), QStringList{"000"});
    }
}

TEST_F(ConsumptionWindowTest, ThePrintHandsTheHistoryTheDrillDownsPeriodAndResets)
{
    // addShop stores the shop details that appear in the printed texts.
    addShop();
    drillInto(1);
    // A change of the dates after the drill-down does not change what is printed.
    f->TxtXfsj1->SetValue(QDate(2026, 6, 1));
    boxes.clear();
    // The printed period is the one in force at the drill-down, not the date changed since. After
    // the print the whole window resets and only saved query 001 remains.
    clickYes(f->CmdPint);
    EXPECT_EQ(prompts(), QStringList{"确认打印吗？"});
    EXPECT_EQ(boxes.last().style, mb::YesNo + mb::Question);
    ASSERT_EQ(printer.count(), 1);
    const QStringList texts = printedTexts();
    for (const char* expected : {"消费时间：2026-1-1/2026-12-14", "会员姓名：张三", "销售单位：科万商店",
                                 "税务登记：440100123456789", "银行帐号：6222 0000 1111", "会员点数累计：1250.5",
                                 "　合计", "1,237.01", "矿泉水"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Reset.
    EXPECT_EQ(f->MSFGrid1->rows(), 1);
    EXPECT_EQ(f->MSFGrid2->rows(), 1);
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("0.00"));
    EXPECT_EQ(f->TxtXfsj1->Value(), QDate(2026, 1, 1));
    EXPECT_FALSE(f->CmdPint->isEnabled());
    EXPECT_EQ(focused(), f->CboHybm);
    EXPECT_EQ(savedQueries(), QStringList{"001"});
}

TEST_F(ConsumptionWindowTest, AMemberWithoutPointsPrintsAnEmptyPointsText)
{
    // Row 2 is M0002, who has no points.
    addShop();
    drillInto(2);
    clickYes(f->CmdPint);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_TRUE(printedTexts().contains(QStringLiteral("会员点数累计：")));
    EXPECT_TRUE(printedTexts().contains(QStringLiteral("会员姓名：李四")));
}

TEST_F(ConsumptionWindowTest, RefusedPrintsPrintNothingAndKeepTheWindow)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;
        int answer;
        QStringList prompts;
        QStringList saved;  // after the refusal
    };
    // A No answer touches nothing. An edited name and missing shop details are refused after 000
    // and 002 have been purged, while the matching code and name of another member are refused
    // before the purge.
    const Case cases[] = {
        {"No", [] {}, mb::No, {"确认打印吗？"}, {"000", "001", "002"}},
        {"edited name", [this] { addShop(); SetText(f->TxtHymc, QStringLiteral("张")); }, mb::Yes,
         {"确认打印吗？", "会员名称编码不符"}, {"001"}},
        // Code and name of another member belong together, but it is not the member listed.
        {"another member", [this] { addShop(); SetText(f->CboHybm, QStringLiteral("M0002"));
                                    SetText(f->TxtHymc, QStringLiteral("李四")); },
         mb::Yes, {"确认打印吗？", "会员名称编码不符"}, {"000", "001", "002"}},
        {"no shop details", [] {}, mb::Yes, {"确认打印吗？", NoShop}, {"001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Emptying uselz removes the shop details, so a case has them only if its before()
            // adds them.
            dao::Database db = open();
            db.execute(QStringLiteral("delete from uselz"));
        }
        // Every case starts from a reset and a fresh drill-down into M0001, so no case sees
        // another's queries.
        click(f->CmdQcls);
        drillInto(1);
        c.before();
        boxes.clear();
        boxes.answer({c.answer});
        click(f->CmdPint);
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_EQ(printer.count(), 0);
        // Six rows are the header, M0001's four lines and the totals row.
        EXPECT_EQ(f->MSFGrid2->rows(), 6);
        EXPECT_TRUE(f->CmdPint->isEnabled());
        EXPECT_EQ(savedQueries(), c.saved);
        // The code box gets focus with its five characters selected.
        if (c.prompts.size() == 2 && c.prompts[1] == QStringLiteral("会员名称编码不符")) {
            EXPECT_EQ(focused(), f->CboHybm);
            EXPECT_EQ(selection(f->CboHybm), std::make_pair(0, 5));
        }
    }
}

TEST_F(ConsumptionWindowTest, AfterAPrintThatPurgedTheSearchADrillDownStoresItAgain)
{
    drillInto(1);
    boxes.answer({mb::Yes});
    // With query 000 purged, the next click has to store it again.
    click(f->CmdPint);  // no shop details: refused after the purge
    ASSERT_EQ(savedQueries(), QStringList{"001"});
    boxes.clear();
    clickGridRow(f->MSFGrid1, 2);
    settle();
    EXPECT_EQ(prompts(), QStringList{"搜索到 1　条会员消费记录"});
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("10.00"));
    EXPECT_EQ(gridRows(f->MSFGrid2), (QStringList{"2026-6-1|矿泉水|550ml|瓶|1.00|10.00", "|　合计||||10.00"}));
    // The new 000 is built from the last search's values; the two ** stand for the code and name,
    // and the period ends at 23:59:59 of its last day.
    EXPECT_EQ(savedQueries(), (QStringList{"000", "001", "002"}));
    // With the search's values, not the boxes' (which now hold 10.00 to 10.00).
    QStringList values;
    for (const dao::Value& v : open().queryDef(QStringLiteral("000")).parameters)
        values << v.toText();
    EXPECT_EQ(values, (QStringList{"**", "**", "2026-1-1", "2026-12-14 23:59:59", "0", "100000"}));

    // A print for the member drilled into last works again.
    addShop();
    clickYes(f->CmdPint);
    EXPECT_EQ(printer.count(), 1);
    EXPECT_TRUE(printedTexts().contains(QStringLiteral("会员姓名：李四")));
}

TEST_F(ConsumptionWindowTest, FailuresShowTheCommonBoxAndKeepTheWindow)
{
    addShop();
    drillInto(1);
    // With the database removed, a confirmed print shows the confirm box and then the error box,
    // sets the arrow, and keeps both the grid and CmdPint.
    removeDatabase();
    SetPointer(Pointer::Hourglass);
    boxes.clear();
    boxes.answer({mb::Yes});
    click(f->CmdPint);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->MSFGrid2->rows(), 6);
    EXPECT_TRUE(f->CmdPint->isEnabled());
    EXPECT_EQ(printer.count(), 0);

    // The drill-down and the search: the box, the pointer as it was.
    SetPointer(Pointer::Hourglass);
    boxes.clear();
    clickGridRow(f->MSFGrid1, 1);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    // Unlike the print, the failing drill-down leaves the pointer as it was set beforehand.
    EXPECT_EQ(CurrentPointer(), Pointer::Hourglass);
    search("0", "1");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(ConsumptionWindowTest, APrinterFailureLeavesTheWindowAsItWas)
{
    addShop();
    drillInto(1);
    // An amount the document cannot read fails the print half-way.
    f->MSFGrid2->setTextMatrix(2, 5, QStringLiteral("七元"));
    boxes.clear();
    boxes.answer({mb::Yes});
    click(f->CmdPint);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：13")));
    EXPECT_TRUE(printer.count() == 0 || printer.last().discarded);
    EXPECT_EQ(f->MSFGrid2->rows(), 6);
    EXPECT_TRUE(f->CmdPint->isEnabled());
    EXPECT_EQ(Text(f->CboHybm), QStringLiteral("M0001"));
}

TEST_F(ConsumptionWindowTest, WhileAPrintWaitsTheWindowsButtonsGridAndEnterDoNothing)
{
    addShop();
    drillInto(1);
    // The wait after the print is made to last 100 ms, long enough for the queued attempts to land
    // inside it.
    SetWaitCmdDuration(std::chrono::milliseconds(100));
    bool checked = false;
    printer.onCall([&](const PrintCall& c) {
        if (c.kind != PrintCall::Kind::End)
            return;
        // The clicks, the grid click and the Enter are queued rather than run inside the printer
        // callback, and none of them may take effect.
        QTimer::singleShot(0, [&] {
            for (QPushButton* b : {f->CmdExit, f->CmdQcls, f->CmdFind, f->CmdHelp})
                click(b);
            clickGridRow(f->MSFGrid1, 2);
            SetText(f->TxtXfje2, QStringLiteral("abc"));
            pressEnter(f->TxtXfje2);
            checked = true;
        });
    });
    boxes.clear();
    boxes.answer({mb::Yes});
    click(f->CmdPint);
    settle();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Form::instance<FrmFdxf>(), f);
    EXPECT_EQ(Form::instance<FrmHelp>(), nullptr);
    EXPECT_EQ(prompts(), QStringList{"确认打印吗？"});
    EXPECT_EQ(printer.count(), 1);
    // Once the wait ends the reset still happens, disabling CmdPint and clearing the member list.
    EXPECT_FALSE(f->CmdPint->isEnabled());  // the reset follows the wait
    EXPECT_EQ(f->MSFGrid1->rows(), 1);
}

TEST_F(ConsumptionWindowTest, WhileADrillDownRunsTheWindowsButtonsGridAndEnterDoNothing)
{
    search("0", "100000");
    bool tried = false;
    // The count prompt raised inside the drill-down is when the attempts are made, and tried
    // limits them to the first box.
    boxes.onShow([&](const MsgBoxCall&) {
        if (tried)
            return;
        tried = true;
        for (QPushButton* b : {f->CmdExit, f->CmdQcls, f->CmdFind, f->CmdHelp})
            click(b);
        clickGridRow(f->MSFGrid1, 2);
        SetText(f->TxtXfje1, QStringLiteral("abc"));
        pressEnter(f->TxtXfje1);
    });
    boxes.clear();
    clickGridRow(f->MSFGrid1, 1);
    settle();
    EXPECT_TRUE(tried);
    EXPECT_EQ(prompts(), QStringList{"搜索到 4　条会员消费记录"});
    EXPECT_EQ(Form::instance<FrmFdxf>(), f);
    EXPECT_EQ(Text(f->CboHybm), QStringLiteral("M0001"));
    // The list, the detail lines and the focus are exactly what an undisturbed drill-down leaves.
    EXPECT_EQ(f->MSFGrid1->rows(), 4);
    EXPECT_EQ(f->MSFGrid2->rows(), 6);
    EXPECT_EQ(focused(), f->CmdPint);
}

TEST_F(ConsumptionWindowTest, AFailingCodeListSaysSoAndTheWindowStillOpens)
{
    click(f->CmdExit);
    settle();
    // With the database removed before opening, loading the code list raises one error box, yet
    // the window still opens with its defaults.
    removeDatabase();
    boxes.clear();
    EXPECT_TRUE(trigger(menu(QStringLiteral("ZlfdXf"))));
    settle();
    f = Form::instance<FrmFdxf>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_EQ(Text(f->TxtXfje1), QStringLiteral("0.00"));
    EXPECT_EQ(f->TxtXfsj2->Value(), QDate(2026, 12, 14));
    EXPECT_FALSE(f->CmdPint->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // Help still works, with key HYQK3, and exit still enables the Zlfd menu again.
    click(f->CmdHelp);
    settle();
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("HYQK3"));
    Form::instance<FrmHelp>()->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
    click(f->CmdExit);
    settle();
    EXPECT_EQ(Form::instance<FrmFdxf>(), nullptr);
    EXPECT_TRUE(menu("Zlfd")->isEnabled());
}

}  // namespace
}  // namespace ms::test
