/*
 * Drives the stock-in and sale movement list window end to end. Each test seeds movements through
 * the fixture, opens the window, and acts on it through clicks, typed text and the press helper.
 * It then checks the grid, captions, focus, mouse pointer, message boxes, and the SQL and values
 * the window saved. The kind options (stock-in or sale) pick which columns the query reads, the
 * key and direction options re-run the saved query with another ordering, and CmdFind builds the
 * query from the four criteria boxes and the date range. Some tests remove the database to send
 * the handlers down their error path.
 */
#include "forms/LoginState.h"
#include "forms/query/SortOptions.h"
#include "queries/movements/FrmFdrc.h"
#include "queries/movements/MovementQueriesEnv.h"
#include "support/PointerRecorder.h"
#include "system/FrmHelp.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"

#include "widgets/TextBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The box text, as boxTexts reports it, for a search or sort that matches no row; several tests
// compare against it.
const QString NoneFound = QStringLiteral("64||没有符合查询条件的内容");

class MovementListWindowTest : public MovementQueriesEnv
{
protected:
    // Adds a third staff member S03 and sets its khzt to '2'; the tests still expect S03 in the
    // staff box and in the results, so that state does not hide a staff member from this window.
    MovementListWindowTest()
    {
        addStaff(QStringLiteral("S03"), QStringLiteral("王五"));
        open().execute(QStringLiteral("update xs00 set khzt='2' where xsbm='S03'"));
    }

    // Opens the window through openWindow and casts the fixture's window_ to the form type; the
    // cast presumes openWindow left an FrmFdrc there.
    FrmFdrc* show()
    {
        openWindow("ZlfdRc", "FrmFdrc");
        return static_cast<FrmFdrc*>(window_);
    }
    // Three stock-ins and three sales whose seven keys each give another order, and a non-sales
    // issue that no list shows.
    void addSortable()
    {
        // The values are spread so that each key orders differently; for instance the stock-in
        // quantities 5, 1, 3 order the dates as 2026-2-10, 2026-3-15, 2026-1-5.
        stockIn(QDate(2026, 1, 5), "G02", "S02", "5", "30");
        stockIn(QDate(2026, 2, 10), "H013", "S01", "1", "50");
        stockIn(QDate(2026, 3, 15), "G01", "S03", "3", "10");
        sale(QDate(2026, 4, 1), "H013", "S01", "2", "7");
        sale(QDate(2026, 5, 1), "G01", "S02", "9", "1");
        sale(QDate(2026, 6, 1), "G02", "S03", "4", "20");
        // Kind 3 with a blank staff code and only an out quantity; the sale lists show kind 4
        // rows, and this row never appears in them.
        add({.day = QDate(2026, 5, 5), .goods = "G01", .staff = " ", .summary = "报损", .outQuantity = Money("1"),
             .kind = "3"});
    }
    QStringList dates() const
    {
        QStringList d;
        // Skips row 0, the header, and the last row, the totals: with 5 rows r runs from 1 to 3,
        // and a grid holding only its header gives an empty list.
        for (int r = 1; r + 1 < grid()->rows(); ++r)
            d << grid()->textMatrix(r, 0);
        return d;
    }
};

TEST_F(MovementListWindowTest, OpensOnLastYearToTodayWithTheDesignCaptions)
{
    FrmFdrc* w = show();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("商品购进销售出库查询浏览"));
    // 2025-1-1 is January 1 of the year before the 2026-12-14 end date that the window opens on.
    EXPECT_EQ(w->TxtCksj1->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(w->TxtCksj2->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(grid()->formatString(),
              QStringLiteral("<时间|<摘要|<商品编码|<商品名称|<经办编码|<经办姓名|>数量|>金额"));
    // Expected width of each column in grid units; the loop prints the column index when one
    // fails.
    const int widths[] = {1300, 1500, 1300, 1400, 1200, 1200, 1800, 1800};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(grid()->colWidth(c), widths[c]) << c;
    EXPECT_EQ(grid()->rowHeight(0), 380);
    // Only the header row, since opening runs no search.
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(w->CmdPint->text(), QStringLiteral("打印入库明细"));
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("符合条件商品的出入库明细"));
    EXPECT_TRUE(w->OptSprk->isChecked());
    EXPECT_TRUE(w->OptPlss->isChecked());
    EXPECT_TRUE(w->OptRksj->isChecked());
    for (QWidget* frame : {w->Fram1, w->Fram2, w->Fram3})
        EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(focused(), w->CboSpbm);
    // The three goods come from the fixture constructor.
    EXPECT_EQ(w->CboSpbm->count(), 3);
    EXPECT_EQ(w->CboJbbm->count(), 3);  // the cancelled staff member too
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(boxes.empty());
    // Opening saves no query.
    EXPECT_TRUE(savedQueries().isEmpty());
}

TEST_F(MovementListWindowTest, AKindOptionResetsAndRelabelsWithoutSearching)
{
    addSortable();
    FrmFdrc* w = show();
    // Each case names a kind option through a pointer to member, together with the print caption
    // and frame title that option must set.
    struct Case { QRadioButton* FrmFdrc::*option; const char* print; const char* frame; };
    const Case cases[] = {
        {&FrmFdrc::OptSpck, "打印出库明细", "符合查询条件的商品出库明细"},
        {&FrmFdrc::OptSprk, "打印入库明细", "符合查询条件的商品入库明细"},
    };
    for (const Case& c : cases) {
        // Each round first searches under the current kind, so the kind click has rows, criteria
        // and a saved statement to reset.
        press("CmdFind");
        ASSERT_GT(grid()->rows(), 1);
        const QString searched = savedSql();
        SetText(w->CboSpbm, "G");
        SetText(w->TxtSpmc, "果");
        SetText(w->CboJbbm, "S");
        SetText(w->TxtJbmc, "张");
        w->TxtCksj1->SetValue(QDate(2020, 1, 1));
        // Descending and the amount key are selected without running their handlers, so the test
        // can see that the kind click leaves them alone.
        w->sortOptions()->selectSilently(w->OptPljs);
        w->sortOptions()->selectSilently(w->OptRkje);
        // Clears earlier boxes so that boxes.empty() afterwards proves the kind click showed none.
        boxes.clear();
        click(w->*c.option);
        settle();
        EXPECT_EQ(w->CmdPint->text(), QString::fromUtf8(c.print));
        EXPECT_EQ(w->Frame3->title(), QString::fromUtf8(c.frame));
        EXPECT_EQ(grid()->rows(), 1);
        EXPECT_FALSE(w->CmdPint->isEnabled());
        for (QWidget* box : std::initializer_list<QWidget*>{w->CboSpbm, w->TxtSpmc, w->CboJbbm, w->TxtJbmc})
            EXPECT_EQ(Text(box), QString());
        EXPECT_EQ(w->TxtCksj1->Value(), QDate(2025, 1, 1));
        EXPECT_TRUE(w->OptPljs->isChecked());
        EXPECT_TRUE(w->OptRkje->isChecked());
        EXPECT_EQ(focused(), w->CboSpbm);
        // The saved statement is still the one from the search, which shows the kind click ran no
        // query.
        EXPECT_EQ(savedSql(), searched);  // no search
        EXPECT_TRUE(boxes.empty());
        // Back to ascending by date, so the next round's search starts from the defaults.
        w->sortOptions()->selectSilently(w->OptPlss);
        w->sortOptions()->selectSilently(w->OptRksj);
    }
    // 清屏 keeps the kind and its captions.
    click(w->OptSpck);
    settle();
    press("CmdFind");
    press("CmdQcls");
    EXPECT_TRUE(w->OptSpck->isChecked());
    EXPECT_EQ(w->CmdPint->text(), QStringLiteral("打印出库明细"));
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(focused(), w->CboSpbm);
}

TEST_F(MovementListWindowTest, EnterLeadsThroughTheFourBoxesToTheSearchButtonAndBlanksAreDropped)
{
    FrmFdrc* w = show();
    // Each pair is a box and the control Enter must move the focus to; the last box leads to
    // CmdFind.
    const std::pair<QWidget*, QWidget*> chain[] = {
        {w->CboSpbm, w->TxtSpmc}, {w->TxtSpmc, w->CboJbbm}, {w->CboJbbm, w->TxtJbmc}, {w->TxtJbmc, w->CmdFind}};
    for (const auto& [box, next] : chain) {
        // Puts two characters in the next box, so the later check shows that Enter selects its
        // whole text, (0, 2).
        SetText(next, QStringLiteral("ab"));
        SetFocus(box);
        typeText(box, QStringLiteral("x y"));
        // Typing drops blanks, so "x y" leaves "xy"; the expected value removes the space from the
        // literal.
        EXPECT_EQ(Text(box), QStringLiteral("x y").remove(u' ')) << box->objectName().toStdString();
        pressEnter(box);
        EXPECT_EQ(focused(), next);
        if (next != w->CmdFind) {
            EXPECT_EQ(selectionOf(next), std::make_pair(0, 2));
        }
    }
    settle();
    // Enter on the last box only moves the focus to CmdFind and runs no search.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(savedQueries().isEmpty());
}

TEST_F(MovementListWindowTest, TheSearchTrimsMatchesPartsWithoutCaseAndEndsInATotalsRow)
{
    stockIn(QDate(2025, 1, 1), "G02", "S03", "1.005", "10.005");  // the first day, a cancelled staff member
    stockIn(QDate(2026, 12, 14), "G02", "S01", "2", "1234.5");    // the last day
    stockIn(QDate(2024, 12, 31), "G02", "S01", "1", "1");         // before the period
    stockIn(QDate(2026, 2, 1), "G01", "S01", "1", "1");           // another goods item
    stockIn(QDate(2026, 2, 1), "G02", "S99", "1", "1");           // staff without a record
    // Only the first two rows match. The code pattern g0 fits G01 and G02 but "cola" fits only
    // Cola可乐, so G01 drops out. The 2024-12-31 row lies before the period, and the S99 row, whose
    // staff has no record, is not listed.
    FrmFdrc* w = show();
    SetText(w->CboSpbm, QStringLiteral(" g0 "));
    SetText(w->TxtSpmc, QStringLiteral("cola "));
    Pointer atCount = Pointer::Arrow;
    int rowsAtCount = -1;
    QStringList enabledAtCount;
    // Captures the state at the moment the count box shows: the grid holds only its header and
    // none of the five controls is enabled, so the count appears before the rows are filled and
    // before the controls come back.
    boxes.onShow([&](const MsgBoxCall&) {
        atCount = CurrentPointer();
        rowsAtCount = grid()->rows();
        for (QWidget* c : std::initializer_list<QWidget*>{w->CmdFind, w->CmdExit, w->Fram1, w->Fram3, w->CboSpbm})
            if (c->isEnabled())
                enabledAtCount << c->objectName();
    });
    press("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||搜索到 2 条符合查询条件的内容")});
    EXPECT_EQ(rowsAtCount, 1);
    EXPECT_EQ(enabledAtCount, QStringList());
    EXPECT_EQ(Text(w->CboSpbm), QStringLiteral("g0"));
    EXPECT_EQ(Text(w->TxtSpmc), QStringLiteral("cola"));
    // Amounts are rounded to two places with thousands separators: 1.005 shows as 1.01, and the
    // quantity total 1.005 + 2 = 3.005 shows as 3.01. The totals row has a blank date and a label
    // with a leading full-width space.
    EXPECT_EQ(gridRows(), (QStringList{
        QStringLiteral("2025-1-1|进货|G02|Cola可乐|S03|王五|1.01|10.01"),
        QStringLiteral("2026-12-14|进货|G02|Cola可乐|S01|张三|2.00|1,234.50"),
        QStringLiteral("|　合计|||||3.01|1,244.51"),
    }));
    // The totals keep full precision: 10.005 + 1234.5 = 1244.505, shown as 1,244.51.
    EXPECT_EQ(w->results().totals()[7], Money("1244.505"));
    for (int r = 0; r < grid()->rows(); ++r)
        EXPECT_EQ(grid()->rowHeight(r), 380);
    EXPECT_TRUE(w->CmdPint->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    // Each criterion is saved trimmed and wrapped in asterisks, with the empty staff boxes as
    // "**"; the end date carries 23:59:59, so rows of the last day fall inside the period.
    EXPECT_EQ(savedValues(), (QStringList{"*g0*", "*cola*", "**", "**", "2025-1-1", "2026-12-14 23:59:59"}));

    // Nothing found: the message, the rows and print as they were.
    boxes.onShow({});
    boxes.clear();
    const QStringList before = gridRows();
    // No staff name contains 赵, so this search matches nothing.
    SetText(w->TxtJbmc, QStringLiteral("赵"));
    press("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
    EXPECT_EQ(gridRows(), before);
    EXPECT_TRUE(w->CmdPint->isEnabled());
}

TEST_F(MovementListWindowTest, TheCountShowsUnderTheHourglass)
{
    stockIn(QDate(2026, 2, 1), "G01", "S01", "1", "1");
    show();
    Pointer whileShown = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { whileShown = CurrentPointer(); });
    press("CmdFind");
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||搜索到 1 条符合查询条件的内容")});
    // The pointer is the hourglass while the count box is up, and the arrow again afterwards.
    EXPECT_EQ(whileShown, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(MovementListWindowTest, UnderSaleTheListHoldsTheSaleLinesWithTheirCost)
{
    addSortable();
    FrmFdrc* w = show();
    // Switching to the sale kind before searching makes the list read the kind 4 rows; the
    // non-sales issue of 2026-5-5 is absent.
    click(w->OptSpck);
    settle();
    press("CmdFind");
    // Sale rows show the out quantity and cost, and the totals add them up: 2 + 9 + 4 = 15 and 7 +
    // 1 + 20 = 28.
    EXPECT_EQ(gridRows(), (QStringList{
        QStringLiteral("2026-4-1|销售|H013|香蕉|S01|张三|2.00|7.00"),
        QStringLiteral("2026-5-1|销售|G01|苹果|S02|李四|9.00|1.00"),
        QStringLiteral("2026-6-1|销售|G02|Cola可乐|S03|王五|4.00|20.00"),
        QStringLiteral("|　合计|||||15.00|28.00"),
    }));
}

TEST_F(MovementListWindowTest, EachKeyOrdersByTheColumnItsKindShowsInEitherDirection)
{
    addSortable();
    FrmFdrc* w = show();
    struct Key { QRadioButton* FrmFdrc::*option; const char* fragment; QStringList in; QStringList out; };
    // Each key gives its option, the ORDER BY ending with ? in place of the kind's column letter,
    // and the ascending dates under stock-in and under sale.
    const Key keys[] = {
        {&FrmFdrc::OptRksj, " order by d.hwsj", {"2026-1-5", "2026-2-10", "2026-3-15"}, {"2026-4-1", "2026-5-1", "2026-6-1"}},
        {&FrmFdrc::OptSpbm, " order by d.hwbm", {"2026-3-15", "2026-1-5", "2026-2-10"}, {"2026-5-1", "2026-6-1", "2026-4-1"}},
        // Chinese names before Latin ones, in pinyin order.
        {&FrmFdrc::OptSpmc, " order by s.hwmc", {"2026-3-15", "2026-2-10", "2026-1-5"}, {"2026-5-1", "2026-4-1", "2026-6-1"}},
        {&FrmFdrc::OptJbbm, " order by d.xsbm", {"2026-2-10", "2026-1-5", "2026-3-15"}, {"2026-4-1", "2026-5-1", "2026-6-1"}},
        {&FrmFdrc::OptJbmc, " order by x.xsmc", {"2026-1-5", "2026-3-15", "2026-2-10"}, {"2026-5-1", "2026-6-1", "2026-4-1"}},
        {&FrmFdrc::OptRksl, " order by d.?ksl", {"2026-2-10", "2026-3-15", "2026-1-5"}, {"2026-4-1", "2026-6-1", "2026-5-1"}},
        {&FrmFdrc::OptRkje, " order by d.?kje", {"2026-3-15", "2026-1-5", "2026-2-10"}, {"2026-5-1", "2026-4-1", "2026-6-1"}},
    };
    struct Kind { QRadioButton* FrmFdrc::*option; char column; bool in; };
    // The letter 'r' for stock-in or 'c' for sale replaces the ?, so OptRksl gives " order by
    // d.rksl" or " order by d.cksl".
    for (const Kind kind : {Kind{&FrmFdrc::OptSprk, 'r', true}, Kind{&FrmFdrc::OptSpck, 'c', false}}) {
        click(w->*kind.option);
        settle();
        for (const Key& key : keys) {
            const QString fragment = QString::fromLatin1(key.fragment).replace(u'?', QChar::fromLatin1(kind.column));
            const QStringList ascending = kind.in ? key.in : key.out;
            QStringList descending = ascending;
            // Descending is expected to be the ascending list reversed, which holds because each
            // key's three values in addSortable are distinct.
            std::reverse(descending.begin(), descending.end());
            for (const bool down : {false, true}) {
                const QString name = (w->*key.option)->objectName() + (down ? QStringLiteral(" 降序") : QStringLiteral(" 升序"));
                const QStringList& expected = down ? descending : ascending;
                const QString ending = fragment + (down ? QStringLiteral(" desc") : QString());
                // The key option with the direction selected...
                w->sortOptions()->selectSilently(down ? w->OptPljs : w->OptPlss);
                // Another key is selected first so the click below changes the key; when the key
                // itself is OptRksj, OptRkje is selected instead.
                w->sortOptions()->selectSilently(key.option == &FrmFdrc::OptRksj ? w->OptRkje : w->OptRksj);
                click(w->*key.option);
                settle();
                EXPECT_TRUE(savedSql().endsWith(ending)) << name.toStdString();
                EXPECT_EQ(dates(), expected) << name.toStdString();
                // ...and the direction option with the key selected.
                w->sortOptions()->selectSilently(down ? w->OptPlss : w->OptPljs);
                click(down ? w->OptPljs : w->OptPlss);
                settle();
                EXPECT_TRUE(savedSql().endsWith(ending)) << name.toStdString();
                EXPECT_EQ(dates(), expected) << name.toStdString();
                // Re-sorting reuses the one saved query name and adds no other.
                EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
                EXPECT_TRUE(w->CmdPint->isEnabled());
            }
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MovementListWindowTest, KeysAndDirectionsDifferInPrintAndMessageAndUseTheCriteriaAsTyped)
{
    addSortable();
    FrmFdrc* w = show();
    press("CmdFind");
    // A leading blank the search would trim: nothing matches it.
    struct Case { QRadioButton* FrmFdrc::*option; QRadioButton* FrmFdrc::*before; bool message; bool print; };
    // Key clicks show the none-found box and turn print off; direction clicks show no box and
    // leave print on.
    const Case cases[] = {
        {&FrmFdrc::OptSpmc, &FrmFdrc::OptRksj, true, false},
        {&FrmFdrc::OptPljs, &FrmFdrc::OptPlss, false, true},
        {&FrmFdrc::OptRksl, &FrmFdrc::OptRksj, true, false},
        {&FrmFdrc::OptPlss, &FrmFdrc::OptPljs, false, true},
    };
    for (const Case& c : cases) {
        press("CmdFind");  // trims, and fills again
        // Typed after the search, so the leading blank is not trimmed before the sort uses it.
        SetText(w->TxtSpmc, QStringLiteral(" 苹果"));
        ASSERT_GT(grid()->rows(), 1);
        w->sortOptions()->selectSilently(w->*c.before);
        boxes.clear();
        PointerRecorder pointer;
        click(w->*c.option);
        settle();
        const std::string name = (w->*c.option)->objectName().toStdString();
        EXPECT_EQ(grid()->rows(), 1) << name;
        EXPECT_EQ(boxTexts(), c.message ? QStringList{NoneFound} : QStringList()) << name;
        EXPECT_EQ(w->CmdPint->isEnabled(), c.print) << name;
        // The focus stays where the click put it.
        EXPECT_EQ(focused(), w->*c.option) << name;
        EXPECT_EQ(Text(w->TxtSpmc), QStringLiteral(" 苹果"));
        // The second saved value is the name exactly as typed, between asterisks.
        EXPECT_EQ(savedValues().value(1), QStringLiteral("* 苹果*"));
        // The re-sort never changes the pointer, not even to the hourglass.
        EXPECT_TRUE(pointer.changes().empty()) << name;
        EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
    }

    // A file that cannot be opened: the box, then the arrow; the rows stay; print as the
    // handler set it at its start.
    SetText(w->TxtSpmc, QString());
    press("CmdFind");
    const QStringList rows = gridRows();
    removeDatabase();
    // Only the first key case and the first direction case run against the missing database.
    for (const Case& c : {cases[0], cases[1]}) {
        w->sortOptions()->selectSilently(w->*c.before);
        // Print starts opposite to the value the handler sets, so the check after the click shows
        // the handler set it even though the query failed.
        w->CmdPint->setEnabled(!c.print);
        boxes.clear();
        click(w->*c.option);
        settle();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
        EXPECT_EQ(gridRows(), rows);
        EXPECT_EQ(w->CmdPint->isEnabled(), c.print);
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    }
}

TEST_F(MovementListWindowTest, TheOptionsWorkBeforeAnySearch)
{
    addSortable();
    FrmFdrc* w = show();
    // A key click with no prior search still runs the query on the default criteria: stock-in
    // amounts 10, 30, 50 order the dates as 2026-3-15, 2026-1-5, 2026-2-10, and print turns on.
    click(w->OptRkje);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dates(), (QStringList{"2026-3-15", "2026-1-5", "2026-2-10"}));
    EXPECT_TRUE(w->CmdPint->isEnabled());
}

TEST_F(MovementListWindowTest, ALoadThatCannotReadTheListsShowsTheBoxAndTheWindowStaysUsable)
{
    // The database goes away before the menu opens the window, so loading its lists fails.
    removeDatabase();
    EXPECT_TRUE(trigger(menu(QStringLiteral("ZlfdRc"))));
    settle();
    auto* w = Form::instance<FrmFdrc>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
    // The goods box stays empty after the failed load.
    EXPECT_EQ(w->CboSpbm->count(), 0);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    click(w->CmdExit);
    settle();
    // Exit destroys the window, and its menu entry becomes reachable again.
    EXPECT_EQ(Form::instance<FrmFdrc>(), nullptr);
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdRc"))));
}

TEST_F(MovementListWindowTest, HelpShowsItsTextAndExitGivesTheMenusBack)
{
    FrmFdrc* w = show();
    press("CmdHelp");
    // The help form disables this window until the help form is unloaded.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_NE(Form::instance<FrmHelp>(), nullptr);
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("SPRCK2"));
    Form::unloadForm<FrmHelp>();
    settle();
    EXPECT_TRUE(w->isEnabled());
    press("CmdExit");
    EXPECT_EQ(Form::instance<FrmFdrc>(), nullptr);
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdRc"))));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

}  // namespace
}  // namespace ms::test
