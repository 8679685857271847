/*
 * Drives the non-sales stock-out window FrmFdfx, opened from the menu item ZlfdFx, through its
 * controls. It covers the window's opening state, the Enter key in the code and name boxes, and
 * the runs started by the search and the option buttons, which fill the grid and end it with a
 * totals row. It also covers clearing, help and exit, and how the window is held while a message
 * box shows. `search` and `clickOption` settle after the click, so a run and its message boxes
 * have finished before anything is checked. `boxes` records the message boxes shown, and
 * `savedSql`, `savedQueries` and `savedValues` record what a run stored.
 */
#include "forms/LoginState.h"
#include "queries/OrderQueriesEnv.h"
#include "support/Screens.h"
#include "system/FrmHelp.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"

#include <QComboBox>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// Recorded text of the box shown when nothing is found and both boxes are empty: the style 64, an
// empty field, then the prompt. The prompt is the name box's text followed by words that begin
// with a blank, so an empty name leaves that leading blank.
const QString NoneFound = QStringLiteral("64|| 没有发生出商品的非销售出库行为");

class StockOutWindowTest : public OrderQueriesEnv
{
protected:
    StockOutWindowTest()
    {
        addGoods(QStringLiteral("A00123"), QStringLiteral("Cola可乐"));
        addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
    }

    // Goes through the menu item as a user would, so each test starts from the window's own
    // opening state.
    void showWindow() { openWindow("ZlfdFx", "FrmFdfx"); }
    void search()
    {
        click(button("CmdFind"));
        settle();
    }
    void clickOption(const char* name)
    {
        click(button(name));
        settle();
    }
    // Date and goods code of each row, the totals row left out.
    QStringList listed() const
    {
        QStringList rows;
        // Skips header row 0 and the last row, which holds the totals. With a header, two
        // movements and totals, rows() is 4, so rows 1 and 2 are read.
        for (int r = 1; r + 1 < grid()->rows(); ++r)
            rows << grid()->textMatrix(r, 0) + u' ' + grid()->textMatrix(r, 2);
        return rows;
    }
};

// On opening, the period is the two calendar years and the grid holds only its header row. The
// date key and ascending options are checked, and focus is in the code box, which lists both
// seeded codes.
TEST_F(StockOutWindowTest, OpensOnTheTwoCalendarYearsWithTheCodeBoxFocused)
{
    showWindow();
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->caption(), QStringLiteral("非销售商品出库情况"));
    EXPECT_EQ(control<DatePicker>("TxtQssj")->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(control<DatePicker>("TxtJzsj")->Value(), QDate(2026, 12, 31));
    EXPECT_EQ(grid()->formatString(), QStringLiteral("<时间|<商品入出库简述|<商品编码|<商品名称|>出库数量|>出库金额"));
    const int widths[] = {1400, 3000, 1500, 1500, 2000, 2000};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid()->colWidth(c), widths[c]) << c;
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_TRUE(button("OptRksj")->isChecked());
    EXPECT_TRUE(button("OptPlss")->isChecked());
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(button("CmdHelp")->text(), QStringLiteral("操作说明"));
    EXPECT_EQ(focused(), control("CboSpbm"));
    EXPECT_EQ(control<QComboBox>("CboSpbm")->count(), 2);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StockOutWindowTest, EnterInTheCodeBoxLooksTheGoodsUp)
{
    showWindow();
    struct Case { const char* typed; bool database; const char* code; const char* name; const char* focus; int boxes; };
    // When `database` is false the database is removed first, so that the look-up cannot succeed.
    const Case cases[] = {
        // Found, without regard to case: the stored code and name.
        {"a00123", true, "A00123", "Cola可乐", "CmdFind", 0},
        // Not found: silently on to the name box, which keeps its text.
        {"ZZZZZ", true, "ZZZZZ", "旧名称", "TxtSpmc", 0},
        // Four characters or fewer: the file is not even opened.
        {"0012", false, "0012", "旧名称", "TxtSpmc", 0},
        {"a00", false, "a00", "旧名称", "TxtSpmc", 0},
        // A look-up that fails: the error box, then on as if not found.
        {"A00123", false, "A00123", "旧名称", "TxtSpmc", 1},
    };
    for (const Case& c : cases) {
        // Once removed, the database stays gone for the cases that follow.
        if (!c.database)
            removeDatabase();
        boxes.clear();
        // The name box starts as 旧名称 each time, to show whether a look-up overwrote it.
        SetText(control("TxtSpmc"), QStringLiteral("旧名称"));
        SetText(control("CboSpbm"), QString());
        SetFocus(control("CboSpbm"));
        typeText(control("CboSpbm"), QString::fromUtf8(c.typed));
        pressEnter(control("CboSpbm"));
        settle();
        EXPECT_EQ(Text(control("CboSpbm")), QString::fromUtf8(c.code)) << c.typed;
        EXPECT_EQ(Text(control("TxtSpmc")), QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(focused(), control(c.focus)) << c.typed;
        if (QString::fromLatin1(c.focus) == u"TxtSpmc") {
            // Going on to the name box selects its whole text: 旧名称 is 3 characters.
            EXPECT_EQ(SelStart(control("TxtSpmc")), 0);
            EXPECT_EQ(SelLength(control("TxtSpmc")), 3);
        }
        ASSERT_EQ(boxes.count(), c.boxes) << c.typed;
        if (c.boxes) {
            // The failed look-up reports error number 3024 with style 64; the window then carries
            // on as if the code was not found.
            EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
            EXPECT_EQ(boxes.last().style, 64);
        }
    }
}

// A blank typed into either box is dropped. Enter in the name box only moves focus to CmdFind: no
// search runs, so no box shows and no query is saved.
TEST_F(StockOutWindowTest, BlanksAreSwallowedAndEnterInTheNameBoxGoesToTheSearch)
{
    showWindow();
    SetFocus(control("CboSpbm"));
    typeText(control("CboSpbm"), QStringLiteral("a 1"));
    EXPECT_EQ(Text(control("CboSpbm")), QStringLiteral("a1"));
    SetFocus(control("TxtSpmc"));
    typeText(control("TxtSpmc"), QStringLiteral("b 2"));
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("b2"));
    pressEnter(control("TxtSpmc"));
    EXPECT_EQ(focused(), control("CmdFind"));
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(savedQueries().isEmpty());
}

// The amounts are rounded to two places for display: 1.005 shows as 1.01 and 1000.005 as 1,000.01.
// The totals add the stored values: quantities 1.005 + 1.005 + 5 = 7.01, while the texts shown
// would add to 7.02. Costs: 1000.005 + 0.005 + 0 = 1,000.01.
TEST_F(StockOutWindowTest, TheSearchListsKindThreeWithExactTotalsAndNoCount)
{
    addMovement({.when = QDateTime(QDate(2025, 1, 1), QTime()), .goods = QStringLiteral("00125"),
                 .quantity = *Currency::parse(u"1.005"), .cost = *Currency::parse(u"1000.005")});
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime(9, 5, 7)), .goods = QStringLiteral("A00123"),
                 .summary = QStringLiteral("赠送"), .quantity = *Currency::parse(u"1.005"), .cost = *Currency::parse(u"0.005")});
    addMovement({.when = QDateTime(QDate(2026, 12, 31), QTime()), .goods = QStringLiteral("00125"),
                 .quantity = Currency::fromInt(5)});
    addMovement({.when = QDateTime(QDate(2024, 12, 31), QTime()), .goods = QStringLiteral("00125")});
    addMovement({.goods = QStringLiteral("00125"), .kind = QStringLiteral("2")});
    addMovement({.goods = QStringLiteral("00125"), .kind = QStringLiteral("4")});
    addMovement({.goods = QStringLiteral("NOGOODS")});
    showWindow();
    search();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gridRows(), (QStringList{
        QStringLiteral("2025-1-1|报损|00125|雪碧|1.01|1,000.01"),
        QStringLiteral("2026-5-2 9:05:07|赠送|A00123|Cola可乐|1.01|0.01"),
        QStringLiteral("2026-12-31|报损|00125|雪碧|5.00|0.00"),
        // The sums of the stored values (7.01 and 1,000.01), not of the texts shown.
        QStringLiteral("|  合计|||7.01|1,000.01"),
    }));
    // Every data row and the totals row are given a height of 380.
    for (int r = 1; r < grid()->rows(); ++r)
        EXPECT_EQ(grid()->rowHeight(r), 380) << r;
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    // The run saves its statement as the query named 000.
    EXPECT_EQ(savedQueries(), QStringList{QStringLiteral("000")});
}

TEST_F(StockOutWindowTest, EachRunEndsInTheTotalsRowsLastColumnUnderAHeaderOfTheGridsOwnHeight)
{
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime()), .goods = QStringLiteral("00125")});
    addMovement({.when = QDateTime(QDate(2026, 6, 2), QTime()), .goods = QStringLiteral("A00123")});
    showWindow();
    // The height of a row nobody sized: the grid's own.
    auto ownHeight = [this] {
        const int rows = grid()->rows();
        grid()->setRows(rows + 1);
        const int own = grid()->rowHeight(rows);
        grid()->setRows(rows);
        return own;
    };
    EXPECT_EQ(grid()->rowHeight(0), ownHeight());
    EXPECT_NE(grid()->rowHeight(0), 380);
    for (const char* run : {"CmdFind", "OptSpbm", "OptPljs"}) {
        // The cursor is moved to the top left before each run, so the checks below show where the
        // run itself leaves it.
        grid()->setRow(0);
        grid()->setCol(0);
        if (QByteArray(run) == "CmdFind")
            search();
        else
            clickOption(run);
        ASSERT_EQ(grid()->rows(), 4) << run;
        // Row 3 is the totals row, since the grid holds a header, two movements and totals, and
        // column 5 is the amount.
        EXPECT_EQ(grid()->row(), 3) << run;
        EXPECT_EQ(grid()->col(), 5) << run;
        EXPECT_EQ(grid()->rowHeight(0), ownHeight()) << run;
    }
}

TEST_F(StockOutWindowTest, MatchesTrimmedTextsLeavesTheBoxesAsTypedAndNamesTheUntrimmedNameWhenNothingIsFound)
{
    addMovement({.goods = QStringLiteral("A00123")});
    addMovement({.goods = QStringLiteral("00125")});
    showWindow();
    // The padded, lower-case code finds A00123 alone, and the box keeps the text exactly as typed.
    SetText(control("CboSpbm"), QStringLiteral(" a001 "));
    search();
    EXPECT_EQ(listed(), QStringList{"2026-3-1 A00123"});
    EXPECT_EQ(Text(control("CboSpbm")), QStringLiteral(" a001 "));
    const QStringList before = gridRows();

    SetText(control("CboSpbm"), QString());
    SetText(control("TxtSpmc"), QStringLiteral("  芬达 "));
    search();
    // The prompt names the untrimmed name, yet the saved value is trimmed and wrapped in * for the
    // match anywhere. The grid keeps the rows of the earlier search.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||  芬达  没有发生出商品的非销售出库行为")});
    EXPECT_EQ(gridRows(), before);
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("  芬达 "));
    EXPECT_EQ(savedValues().last(), QStringLiteral("*芬达*"));

    boxes.clear();
    SetText(control("TxtSpmc"), QString());
    // A period that holds no movements, with both boxes empty, gives the plain NoneFound text.
    control<DatePicker>("TxtQssj")->SetValue(QDate(2020, 1, 1));
    control<DatePicker>("TxtJzsj")->SetValue(QDate(2020, 1, 1));
    search();
    EXPECT_EQ(boxTexts(), QStringList{NoneFound});
}

TEST_F(StockOutWindowTest, KeysOrderByOneOrTwoColumnsByWhoAsks)
{
    // Each pair has equal keys; the second key puts it in the order given.
    struct Key { const char* option; const char* column; const char* second; QStringList byTwoKeys; };
    const Key keys[] = {
        {"OptRksj", "d.hwsj", "d.hwbm", {"2026-5-2 00125", "2026-5-2 A00123"}},
        {"OptSpbm", "d.hwbm", "d.hwsj", {"2026-5-1 A00123", "2026-5-3 A00123"}},
        {"OptSpmc", "s.hwmc", "d.hwsj", {"2026-5-1 A00123", "2026-5-3 A00123"}},
        {"OptRksl", "d.cksl", "d.hwsj", {"2026-5-1 A00123", "2026-5-3 A00123"}},
        {"OptRkje", "d.ckje", "d.hwsj", {"2026-5-1 A00123", "2026-5-3 A00123"}},
    };
    for (int k = 0; k < 5; ++k) {
        const Key& key = keys[k];
        // The next key's option, so clicking the key's own option afterwards is a real change even
        // when it was already checked.
        const char* other = keys[(k + 1) % 5].option;
        // Every round starts from an empty hw01 and seeds a pair tied on the key. For the date,
        // two codes on one day are stored with A00123 first. For the other keys, one goods item is
        // stored on 5-3 before 5-1.
        ShellDbEnv::open().execute(QStringLiteral("delete from hw01"));
        if (k == 0) {
            addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime()), .goods = QStringLiteral("A00123")});
            addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime()), .goods = QStringLiteral("00125")});
        } else {
            addMovement({.when = QDateTime(QDate(2026, 5, 3), QTime()), .goods = QStringLiteral("A00123")});
            addMovement({.when = QDateTime(QDate(2026, 5, 1), QTime()), .goods = QStringLiteral("A00123")});
        }
        showWindow();
        const QString base = QStringLiteral(" and s.hwbm=d.hwbm order by ") + QString::fromLatin1(key.column);
        const QString twoKeys = base + u',' + QString::fromLatin1(key.second);
        const QString descending = base + QStringLiteral(" desc");
        // A key option while 升序 is selected: the key alone.
        if (button(key.option)->isChecked())
            clickOption(other);
        clickOption(key.option);
        EXPECT_TRUE(savedSql().endsWith(base)) << key.option;
        EXPECT_EQ(listed().size(), 2);
        // The search and 升序: the second key too.
        search();
        EXPECT_TRUE(savedSql().endsWith(twoKeys)) << key.option;
        EXPECT_EQ(listed(), key.byTwoKeys) << key.option;
        // Switching to descending and back shows that the ascending direction option adds the
        // second key again.
        clickOption("OptPljs");
        EXPECT_TRUE(savedSql().endsWith(descending)) << key.option;
        clickOption("OptPlss");
        EXPECT_TRUE(savedSql().endsWith(twoKeys)) << key.option;
        EXPECT_EQ(listed(), key.byTwoKeys) << key.option;
        // Descending, whoever asks: the key alone.
        clickOption("OptPljs");
        clickOption(other);
        clickOption(key.option);
        EXPECT_TRUE(savedSql().endsWith(descending)) << key.option;
        search();
        EXPECT_TRUE(savedSql().endsWith(descending)) << key.option;
        EXPECT_EQ(listed().size(), 2);
        EXPECT_TRUE(boxes.empty());
        // Exiting makes the next showWindow open a fresh window with the default options.
        click(button("CmdExit"));
        settle();
    }
}

TEST_F(StockOutWindowTest, ClearKeepsTheOptionsAndHelpDoesNothing)
{
    addMovement({.goods = QStringLiteral("00125")});
    showWindow();
    // Each option click runs a search, so the single movement fills three grid rows: header, row
    // and totals.
    clickOption("OptPljs");
    clickOption("OptRkje");
    ASSERT_EQ(grid()->rows(), 3);
    SetText(control("CboSpbm"), QStringLiteral("x"));
    SetText(control("TxtSpmc"), QStringLiteral("y"));
    control<DatePicker>("TxtQssj")->SetValue(QDate(2020, 1, 1));
    SetFocus(control("TxtSpmc"));
    click(button("CmdQcls"));
    settle();
    EXPECT_TRUE(button("OptPljs")->isChecked());
    EXPECT_TRUE(button("OptRkje")->isChecked());
    EXPECT_EQ(Text(control("CboSpbm")), QString());
    EXPECT_EQ(Text(control("TxtSpmc")), QString());
    // Clearing resets the start date to 2025-01-01 and empties the grid to its header, but keeps
    // both options as they were.
    EXPECT_EQ(control<DatePicker>("TxtQssj")->Value(), QDate(2025, 1, 1));
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_TRUE(button("CmdPint")->isEnabled());
    EXPECT_EQ(focused(), control("CboSpbm"));

    click(button("CmdHelp"));
    settle();
    // Help leaves the window enabled, opens no FrmHelp and sets no help key.
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_EQ(Form::instance<FrmHelp>(), nullptr);
    EXPECT_TRUE(Moduqarnix::HelpKey.isEmpty());

    click(button("CmdExit"));
    settle();
    EXPECT_TRUE(reachable(menu(QStringLiteral("ZlfdFx"))));
    showWindow();
    // The options do not survive closing the window: on reopening they are back at the date key
    // and ascending.
    EXPECT_TRUE(button("OptRksj")->isChecked());
    EXPECT_TRUE(button("OptPlss")->isChecked());
}

TEST_F(StockOutWindowTest, WhileARunWorksTheWindowIsHeldAndCannotBeClosed)
{
    addMovement({.goods = QStringLiteral("00125")});
    showWindow();
    clickOption("OptSpbm");
    ASSERT_EQ(grid()->rows(), 3);
    SetText(control("TxtSpmc"), QStringLiteral("芬达"));
    QStringList enabledWhileShown;
    // Runs while the no-match box is showing: it notes which buttons are still enabled, then tries
    // to exit, to clear and to change the key.
    boxes.onShow([&](const MsgBoxCall&) {
        for (const char* name : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "OptRksj", "OptPljs"})
            if (button(name)->isEnabled())
                enabledWhileShown << QString::fromLatin1(name);
        click(button("CmdExit"));
        click(button("CmdQcls"));
        click(button("OptRksj"));
    });
    clickOption("OptSpmc");
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||芬达 没有发生出商品的非销售出库行为")});
    EXPECT_EQ(enabledWhileShown, QStringList());
    // None of the clicks made during the box took effect: the window is still loaded, the name-key
    // option is still checked, the grid keeps its three rows and the name box keeps 芬达.
    EXPECT_NE(Form::loadedForm(QStringLiteral("FrmFdfx")), nullptr);
    EXPECT_TRUE(button("OptSpmc")->isChecked());
    EXPECT_EQ(grid()->rows(), 3);
    EXPECT_EQ(Text(control("TxtSpmc")), QStringLiteral("芬达"));
    // Once the box is gone, every one of the six buttons is enabled again.
    for (const char* name : {"CmdFind", "CmdQcls", "CmdPint", "CmdExit", "OptRksj", "OptPljs"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
}

}  // namespace
}  // namespace ms::test

namespace ms::test {
namespace {

// A name of two million characters pasted into the name box: the search finds nothing and its box
// shows at once, the name's beginning and the box's words whole, the rest cut where the screen
// could not show it; the recorder hears the whole text.
TEST_F(StockOutWindowTest, APastedNameOfMillionsOfCharactersShowsItsBoxAtOnce)
{
    const QString words = QStringLiteral(" 没有发生出商品的非销售出库行为");
    // Twelve characters repeated 166667 times gives 2,000,004 characters.
    const QString name = QStringLiteral("农夫山泉饮用天然水大瓶装").repeated(166667);
    addMovement({.goods = QStringLiteral("A00123")});
    showWindow();
    SetText(control("TxtSpmc"), name);
    search();
    // The recorded box text holds the whole name, uncut.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||") + name + words});

    QString shown;
    // Runs the search again with real message boxes. The callback receives each box, keeps its
    // text and checks that it fits on the screen. The return value is the number of boxes shown.
    const int boxesShown = WithRealBoxes([this] { search(); }, [&](QMessageBox* box) {
        shown = box->text();
        ExpectBoxWithinScreen(box, shown);
    });
    EXPECT_EQ(boxesShown, 1);
    // The text shown is cut to fewer than 20000 characters. It keeps the name's first 100
    // characters and its last 100 before the words, with one ellipsis (U+2026) where the cut was
    // made.
    EXPECT_LT(shown.size(), 20000);
    EXPECT_TRUE(shown.startsWith(name.first(100))) << shown.first(120).toStdString();
    EXPECT_TRUE(shown.endsWith(name.last(100) + words)) << shown.last(120).toStdString();
    EXPECT_EQ(shown.count(QChar(0x2026)), 1);
}

}  // namespace
}  // namespace ms::test
