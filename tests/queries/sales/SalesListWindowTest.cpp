/*
 * Tests of the sales list window opened from the "ZlfdSx" menu item. They cover its opening state,
 * Enter moving through the criteria boxes, and the search with its trimming, wildcards, totals and
 * messages. They also cover the eight sort keys in both directions, the reset and exit, the hold
 * on controls while a message shows, and the error box when the database is gone. The fixture's
 * threeSales adds three sales that each key orders differently, so a string of their summaries
 * read from the grid shows the order. The last test also opens the drill-down window and checks
 * each window's help topic and the menu item it gives back.
 */
#include "forms/LoginState.h"
#include "queries/sales/SalesQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "system/FrmHelp.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The criteria boxes in the order Enter walks them; the reset test also expects all four empty.
const char* const Boxes[] = {"CboSpbm", "TxtSpmc", "CboJbbm", "TxtJbmc"};
// %1 takes the number of sales found.
const QString Found = QStringLiteral("64||搜索到 %1 条符合查询条件的内容");
const QString NoneFound = QStringLiteral("64||没有符合查询条件的内容");

class SalesListWindowTest : public SalesQueriesEnv
{
protected:
    // Three sales whose every key orders them differently, told apart by their summary.
    void threeSales()
    {
        // Cost 2, 5, 1 and sales 9, 4, 20 order the three differently from their dates, codes and
        // staff.
        sale(QDate(2026, 1, 5), "00125", "S0002", "3", "2", "9", QStringLiteral("甲"));
        sale(QDate(2026, 2, 5), "G0001", "S0001", "1", "5", "4", QStringLiteral("乙"));
        sale(QDate(2026, 3, 5), "A00123", "S0003", "2", "1", "20", QStringLiteral("丙"));
    }

    void showWindow() { showList(); }
};

TEST_F(SalesListWindowTest, OpensOnTheTwoYearsWithAnEmptyListAndTheDesignOrder)
{
    showWindow();
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->caption(), QStringLiteral("商品销售情况查询浏览"));
    EXPECT_EQ(grid()->formatString(),
              QStringLiteral("<时间|<摘要|<商品编码|<商品名称|<经办编码|<经办姓名|>销售数量|>销售成本|>销售收入"));
    const int widths[] = {1300, 1500, 1300, 1400, 1200, 1100, 1800, 1800, 1800};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid()->colWidth(c), widths[c]) << c;
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_EQ(grid()->rowHeight(0), 380);
    EXPECT_TRUE(button("OptRksj")->isChecked());
    EXPECT_TRUE(button("OptPlss")->isChecked());
    // The pickers open on the default period.
    EXPECT_EQ(control<DatePicker>("TxtCksj1")->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(control<DatePicker>("TxtCksj2")->Value(), QDate(2026, 12, 14));
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    EXPECT_TRUE(control("Fram2")->isEnabled());
    EXPECT_TRUE(control("Fram3")->isEnabled());
    EXPECT_EQ(focused(), control("CboSpbm"));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    for (const char* name : Boxes)
        EXPECT_EQ(Text(control(name)), QString()) << name;
    // One entry for each goods code the test data holds.
    EXPECT_EQ(control<QComboBox>("CboSpbm")->count(), 3);
    auto* staff = control<QComboBox>("CboJbbm");
    // Staff codes are listed in code order, with S0003 last.
    ASSERT_EQ(staff->count(), 3);
    EXPECT_EQ(staff->itemText(2), QStringLiteral("S0003"));
    EXPECT_TRUE(boxes.empty());
    // Nothing is stored before the first search.
    EXPECT_TRUE(savedQueries().isEmpty());
}

TEST_F(SalesListWindowTest, EnterWalksTheBoxesSwallowsBlanksAndStopsOnTheSearchButton)
{
    sale(QDate(2026, 1, 5), "G0001", "S0001", "1", "0", "3");
    showWindow();
    const char* const next[] = {"TxtSpmc", "CboJbbm", "TxtJbmc", "CmdFind"};
    for (int i = 0; i < 4; ++i) {
        QWidget* box = control(Boxes[i]);
        SetFocus(box);
        // The typed blank is dropped, so "a b" becomes "ab".
        typeText(box, QStringLiteral("a b"));
        EXPECT_EQ(Text(box), QStringLiteral("ab")) << Boxes[i];
        if (i + 1 < 4)
            SetText(control(next[i]), QStringLiteral("xyz"));
        pressEnter(box);
        EXPECT_EQ(focused(), control(next[i])) << Boxes[i];
        if (i + 1 < 4) {
            EXPECT_EQ(selectionOf(control(next[i])), std::make_pair(0, 3)) << next[i];
        }
    }
    // Enter on the last box only moves focus to the search button; no search runs.
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(savedQueries().isEmpty());
    EXPECT_EQ(grid()->rows(), 1);
}

TEST_F(SalesListWindowTest, TheSearchListsTheSalesOfThePeriodWithExactTotalsUnderTheCount)
{
    // The first and last days of the period are both included.
    sale(QDate(2025, 1, 1), "G0001", "S0001", "1", "0.5", "3.0049");
    sale(QDate(2026, 12, 14), "A00123", "S0002", "1234.5", "1.25", "10");
    // A negative sale is listed and subtracted from the totals.
    sale(QDate(2026, 6, 1), "00125", "S0003", "-1", "0", "-2.5");
    // Kept out: the days around the period, other kinds, sales without a goods or staff row.
    sale(QDate(2024, 12, 31), "G0001", "S0001", "1", "0", "1");
    sale(QDate(2026, 12, 15), "G0001", "S0001", "1", "0", "1");
    sale(QDate(2026, 5, 1), "G0001", "S0001", "1", "0", "1", QStringLiteral("报损"), QStringLiteral("3"));
    sale(QDate(2026, 5, 1), "G0001", "S9999", "1", "0", "1");
    sale(QDate(2026, 5, 1), "X0009", "S0001", "1", "0", "1");
    // A kind stored with blanks around it is a sale all the same.
    sale(QDate(2026, 7, 1), "G0001", "S0001", "2", "0", "0.0049", QStringLiteral("销售"), QStringLiteral(" 4 "));
    showWindow();
    int rowsWhileShown = -1;
    Pointer pointerWhileShown = Pointer::Arrow;
    // Records the grid and pointer while the count box is up: the box shows before the grid is
    // filled, under the hourglass.
    boxes.onShow([&](const MsgBoxCall&) {
        rowsWhileShown = grid()->rows();
        pointerWhileShown = CurrentPointer();
    });
    run("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{Found.arg(4)});
    EXPECT_EQ(rowsWhileShown, 1);
    EXPECT_EQ(pointerWhileShown, Pointer::Hourglass);
    // Sorted by time ascending, the default order.
    EXPECT_EQ(gridRows(), (QStringList{
        QStringLiteral("2025-1-1|销售|G0001|矿泉水|S0001|张三|1.00|0.50|3.00"),
        QStringLiteral("2026-6-1|销售|00125|雪碧|S0003|王五|-1.00|0.00|-2.50"),
        QStringLiteral("2026-7-1|销售|G0001|矿泉水|S0001|张三|2.00|0.00|0.00"),
        QStringLiteral("2026-12-14|销售|A00123|百事可乐|S0002|李四|1,234.50|1.25|10.00"),
        // The sums of the stored amounts: 3.0049 + 0.0049 - 2.5 + 10 = 10.5098.
        QStringLiteral("|　合计|||||1,236.50|1.75|10.51"),
    }));
    for (int r = 0; r < grid()->rows(); ++r)
        EXPECT_EQ(grid()->rowHeight(r), 380) << r;
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    // The four empty boxes give "**" each, then the period with its end at the last second of the
    // day.
    EXPECT_EQ(savedValues(), (QStringList{"**", "**", "**", "**", "2025-1-1", "2026-12-14 23:59:59"}));
}

TEST_F(SalesListWindowTest, TheSearchTrimsItsBoxesAndMatchesPartsWithTheTypedWildcards)
{
    threeSales();
    showWindow();
    struct Case
    {
        const char* box;
        QString typed;
        QString kept;
        QString listed;
    };
    // " 0012 " is trimmed and matches as part of 00125 and A00123; "?" stands for one character
    // and "*" for any run; the full-width blank is kept, since only ordinary blanks are trimmed.
    const Case cases[] = {
        {"CboSpbm", QStringLiteral(" 0012 "), QStringLiteral("0012"), QStringLiteral("甲丙")},
        {"TxtSpmc", QStringLiteral("?碧"), QStringLiteral("?碧"), QStringLiteral("甲")},
        {"CboJbbm", QStringLiteral("S*3"), QStringLiteral("S*3"), QStringLiteral("丙")},
        {"TxtJbmc", QStringLiteral("　李 "), QStringLiteral("　李"), QString()},
        {"TxtJbmc", QStringLiteral(" 三"), QStringLiteral("三"), QStringLiteral("乙")},
    };
    for (const Case& c : cases) {
        run("CmdQcls");
        SetText(control(c.box), c.typed);
        boxes.clear();
        run("CmdFind");
        EXPECT_EQ(Text(control(c.box)), c.kept) << c.box;
        EXPECT_EQ(summaries(grid()), c.listed) << c.box;
        // The count in the message is the number of summaries listed.
        EXPECT_EQ(boxTexts(), QStringList{c.listed.isEmpty() ? NoneFound : Found.arg(c.listed.size())}) << c.box;
    }
}

TEST_F(SalesListWindowTest, ASearchThatFindsNothingKeepsTheListAndThePrintButton)
{
    threeSales();
    showWindow();
    run("CmdFind");
    const QStringList before = gridRows();
    // A start after every sale, so the search finds nothing.
    control<DatePicker>("TxtCksj1")->SetValue(QDate(2026, 12, 1));
    boxes.clear();
    PointerRecorder pointer;
    run("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(gridRows(), before);
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // No pointer change: an empty search never shows the hourglass.
    EXPECT_TRUE(pointer.changes().empty());
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
}

TEST_F(SalesListWindowTest, EachKeyOrdersByItsColumnEitherWay)
{
    threeSales();
    struct Case
    {
        const char* option;
        const char* column;
        QString ascending;  // the summaries in order
    };
    const Case keys[] = {
        {"OptRksj", "d.hwsj", QStringLiteral("甲乙丙")}, {"OptSpbm", "d.hwbm", QStringLiteral("甲丙乙")},
        {"OptSpmc", "s.hwmc", QStringLiteral("丙乙甲")}, {"OptJbbm", "d.xsbm", QStringLiteral("乙甲丙")},
        {"OptJbmc", "x.xsmc", QStringLiteral("甲丙乙")}, {"OptRksl", "d.cksl", QStringLiteral("乙丙甲")},
        {"OptRkje", "d.ckje", QStringLiteral("丙甲乙")}, {"OptXsje", "d.xsje", QStringLiteral("乙甲丙")},
    };
    showWindow();
    for (int k = 0; k < 8; ++k) {
        const Case& key = keys[k];
        const QString order = QStringLiteral(" order by ") + QString::fromLatin1(key.column);
        QString descending = key.ascending;
        std::reverse(descending.begin(), descending.end());
        // Only the first key starts out selected; each pass leaves the key before it selected, so
        // keys[k + 1] is never read past the end.
        if (button(key.option)->isChecked())
            run(keys[k + 1].option);
        run("OptPlss");
        run(key.option);
        EXPECT_EQ(summaries(grid()), key.ascending) << key.option;
        // The stored statement ends with the column alone for ascending.
        EXPECT_TRUE(savedSql().endsWith(order)) << key.option;
        run("OptPljs");
        EXPECT_EQ(summaries(grid()), descending) << key.option;
        EXPECT_TRUE(savedSql().endsWith(order + QStringLiteral(" desc"))) << key.option;
        // The search takes the same order, direction and key alike.
        boxes.clear();
        // A search after the sort keeps the key and the direction.
        run("CmdFind");
        EXPECT_EQ(summaries(grid()), descending) << key.option;
        EXPECT_EQ(boxTexts(), QStringList{Found.arg(3)});
        // Row 4 is the totals row after the header and three sales.
        EXPECT_EQ(gridRow(4)[1], QStringLiteral("　合计"));
        // 9 + 4 + 20.
        EXPECT_EQ(gridRow(4)[8], QStringLiteral("33.00"));
    }
}

TEST_F(SalesListWindowTest, EveryOptionEmptiesTheGridRunsTheBoxesUntrimmedAndFollowsItsFamily)
{
    threeSales();
    struct Case
    {
        const char* option;
        const char* other;  // clicked first when the option is selected already
        bool key;
    };
    // key marks the eight sort keys; the last two are the direction options.
    const Case cases[] = {
        {"OptRksj", "OptSpbm", true}, {"OptSpbm", "OptSpmc", true}, {"OptSpmc", "OptJbbm", true},
        {"OptJbbm", "OptJbmc", true}, {"OptJbmc", "OptRksl", true}, {"OptRksl", "OptRkje", true},
        {"OptRkje", "OptXsje", true}, {"OptXsje", "OptRksj", true}, {"OptPlss", "OptPljs", false},
        {"OptPljs", "OptPlss", false},
    };
    showWindow();
    for (const Case& c : cases) {
        if (button(c.option)->isChecked())
            run(c.other);
        // A list on screen, then criteria typed with a blank the search would have trimmed.
        run("CmdQcls");
        // A fresh list of header, three sales and totals.
        run("CmdFind");
        ASSERT_EQ(grid()->rows(), 5) << c.option;
        SetText(control("TxtJbmc"), QStringLiteral("张三 "));
        boxes.clear();
        run(c.option);
        // Each option clears the grid down to its header first.
        EXPECT_EQ(grid()->rows(), 1) << c.option;
        // Only a sort key reports an empty result; a direction option stays silent.
        EXPECT_EQ(boxTexts(), c.key ? QStringList{NoneFound} : QStringList()) << c.option;
        // After an empty result a key turns print off, while a direction leaves it on.
        EXPECT_EQ(button("CmdPint")->isEnabled(), !c.key) << c.option;
        EXPECT_EQ(Text(control("TxtJbmc")), QStringLiteral("张三 ")) << c.option;
        EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")}) << c.option;
        // Index 3 is the staff name parameter, built from the untrimmed box text.
        EXPECT_EQ(savedValues().value(3), QStringLiteral("*张三 *")) << c.option;
        // With rows, every option ends with the print button on, without a word.
        run(c.other);
        // Matches the staff of the sale summarised 乙 alone.
        SetText(control("TxtJbmc"), QStringLiteral("张"));
        boxes.clear();
        run(c.option);
        EXPECT_EQ(summaries(grid()), QStringLiteral("乙")) << c.option;
        EXPECT_TRUE(button("CmdPint")->isEnabled()) << c.option;
        EXPECT_TRUE(boxes.empty()) << c.option;
    }
}

TEST_F(SalesListWindowTest, TheResetKeepsTheOrderAndClearFocusesTheCodeBox)
{
    threeSales();
    showWindow();
    run("OptXsje");
    // Sales 20, 9, 4 largest first.
    run("OptPljs");
    ASSERT_EQ(summaries(grid()), QStringLiteral("丙甲乙"));
    SetText(control("CboSpbm"), QStringLiteral("00"));
    SetText(control("TxtJbmc"), QStringLiteral("张"));
    control<DatePicker>("TxtCksj1")->SetValue(QDate(2026, 3, 1));
    SetFocus(control("TxtSpmc"));
    boxes.clear();
    run("CmdQcls");
    EXPECT_TRUE(boxes.empty());
    // The reset keeps the chosen key and direction.
    EXPECT_TRUE(button("OptXsje")->isChecked());
    EXPECT_TRUE(button("OptPljs")->isChecked());
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(button("CmdPint")->isEnabled());
    for (const char* name : Boxes)
        EXPECT_EQ(Text(control(name)), QString()) << name;
    // The pickers go back to the default period.
    EXPECT_EQ(control<DatePicker>("TxtCksj1")->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(focused(), control("CboSpbm"));
    // The next search sorts by revenue, largest first.
    run("CmdFind");
    EXPECT_EQ(summaries(grid()), QStringLiteral("丙甲乙"));

    run("CmdExit");
    // Exit unloads the window and makes its menu item reachable again.
    EXPECT_EQ(Form::loadedForm(QStringLiteral("FrmFdsx")), nullptr);
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdSx"))));
    showWindow();
    // A new window opens on the default key and direction.
    EXPECT_TRUE(button("OptRksj")->isChecked());
    EXPECT_TRUE(button("OptPlss")->isChecked());
}

TEST_F(SalesListWindowTest, AnOptionWorksBeforeAnySearch)
{
    threeSales();
    showWindow();
    // The option runs its own query over the default criteria and shows no count box.
    run("OptSpbm");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(summaries(grid()), QStringLiteral("甲丙乙"));
    EXPECT_EQ(gridRow(4)[1], QStringLiteral("　合计"));
    EXPECT_TRUE(button("CmdPint")->isEnabled());
}

TEST_F(SalesListWindowTest, WhileARunWorksTheWindowIsHeldAndGivesEachControlItsStateBack)
{
    threeSales();
    showWindow();
    const char* const held[] = {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "CmdHelp", "OptSpbm", "OptPljs"};
    QStringList enabledWhileShown;
    // Runs while the count box is up: records every held control still enabled, then clicks exit
    // and a sort option, which must both do nothing.
    boxes.onShow([&](const MsgBoxCall&) {
        for (const char* name : held)
            if (button(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        for (const char* name : {"CboSpbm", "CboJbbm", "MSFGrid", "Fram2", "Fram3"})
            if (control(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        click(button("CmdExit"));
        click(button("OptSpbm"));
    });
    run("CmdFind");
    EXPECT_EQ(enabledWhileShown, QStringList());
    // The exit clicked during the box did not close the window.
    EXPECT_NE(Form::loadedForm(QStringLiteral("FrmFdsx")), nullptr);
    EXPECT_TRUE(button("OptRksj")->isChecked());
    // The search's own time order, untouched by the sort click made during the box.
    EXPECT_EQ(summaries(grid()), QStringLiteral("甲乙丙"));
    // The print button as the search left it, the others as they were.
    for (const char* name : held)
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    for (const char* name : {"CboSpbm", "CboJbbm", "MSFGrid", "Fram2", "Fram3"})
        EXPECT_TRUE(control(name)->isEnabled()) << name;
}

TEST_F(SalesListWindowTest, AFailingFileShowsTheCommonBoxAndLeavesTheWindowUsable)
{
    threeSales();
    showWindow();
    run("CmdFind");
    removeDatabase();
    for (const char* name : {"CmdFind", "OptSpbm", "OptPljs"}) {
        boxes.clear();
        // The search and both options each fail while reading and show the common box.
        run(name);
        ASSERT_EQ(boxes.calls().size(), 1u) << name;
        EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("64||错误号码："))) << name;
        // The box also carries the error text after an empty line.
        EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("\r\n\r\n错误内容："))) << name;
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow) << name;
    }
    // The print button as each option's start left it.
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    // The reset cannot read the lists: the common box, empty lists, a usable window.
    boxes.clear();
    // The reset fills both code lists again, fails and leaves them empty.
    run("CmdQcls");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("64||错误号码：")));
    EXPECT_EQ(control<QComboBox>("CboSpbm")->count(), 0);
    EXPECT_EQ(control<QComboBox>("CboJbbm")->count(), 0);
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(button("CmdFind")->isEnabled());
    // Exit still works after the failures.
    run("CmdExit");
    EXPECT_EQ(Form::loadedForm(QStringLiteral("FrmFdsx")), nullptr);
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdSx"))));
}

TEST_F(SalesListWindowTest, AnOptionOverAFileThatCannotBeOpenedKeepsTheRowsShown)
{
    threeSales();
    showWindow();
    run("CmdFind");
    const QStringList rows = gridTexts(grid());
    ASSERT_EQ(rows.size(), 4);
    removeDatabase();
    // Each option fails on opening the file, shows the common box and leaves the rows of the
    // earlier search on screen.
    for (const char* name : {"OptSpbm", "OptPljs"}) {
        boxes.clear();
        run(name);
        ASSERT_EQ(boxes.calls().size(), 1u) << name;
        EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("64||错误号码：3024"))) << name;
        EXPECT_EQ(gridTexts(grid()), rows) << name;
    }
}

TEST_F(SalesListWindowTest, EachSalesWindowShowsItsHelpTopicAndItsExitGivesTheMenusBack)
{
    struct Case
    {
        const char* item;
        const char* name;
        QString topic;
    };
    // Each item of the menu with its window name and help topic.
    for (const Case& c : {Case{"ZlfdSx", "FrmFdsx", QStringLiteral("HWXS3")},
                          Case{"ZlfdXs", "FrmFdxs", QStringLiteral("HWXS2")}}) {
        openWindow(c.item, c.name);
        click(button("CmdHelp"));
        // The help window holds the sales window while it is open.
        EXPECT_FALSE(window_->isEnabled()) << c.name;
        // The help key is set to the window's topic while help is open and cleared once it closes.
        EXPECT_EQ(Moduqarnix::HelpKey, c.topic);
        auto* help = Form::instance<FrmHelp>();
        ASSERT_NE(help, nullptr);
        help->close();
        settle();
        EXPECT_TRUE(window_->isEnabled()) << c.name;
        EXPECT_EQ(Moduqarnix::HelpKey, QString());
        // The menu item stays unreachable while its window is open.
        EXPECT_FALSE(reachable(menu(QString::fromLatin1(c.item))));
        run("CmdExit");
        EXPECT_EQ(Form::loadedForm(QString::fromLatin1(c.name)), nullptr);
        EXPECT_TRUE(reachable(menu(QString::fromLatin1(c.item))));
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    }
}

}  // namespace
}  // namespace ms::test
