/*
 * Drives the cost carry-forward menu item against a shell database, logged in at level 1. Each
 * test seeds hw02 balance rows and hw01 movement rows through the helpers below, scripts the
 * answer to the confirmation box, and then compares several things: text dumps of both tables, the
 * recorded boxes, the pointer, the five top menus and the saved query names. After a run, an item
 * with issues has its second column set from its fifth, its fourth set to 0, and its third rebased
 * at the unit cost, and its kind "3" movements are costed at that unit cost.
 */
#include "app/MdiFkvhy.h"
#include "support/RawSql.h"
#include "support/ShellDbEnv.h"
#include "support/TableTexts.h"
#include "widgets/MousePointer.h"

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// Parses decimal text into Currency; every text passed in these tests parses, so the result is
// dereferenced directly.
Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

const QString Question = QStringLiteral("确认结转本期的商品出库成本？");
const QString Done = QStringLiteral("本期商品出库成本结转完毕");
const QString Negative =
    QStringLiteral("库存商品结余出现负数，目前不能结转出库成本\r\n请将负数问题解决后，开始结转出库成本");

class CostCarryForwardTest : public ShellDbEnv
{
protected:
    CostCarryForwardTest() { logInAs(1); }

    // Adds one hw02 row in the column order that balances() prints back, so
    // ("G0001","3","10","1","2") reads G0001|3|10|1|2 before a run.
    void balance(const char* goods, const char* rksl, const char* rkje, const char* cksl, const char* ccjy)
    {
        insertRow(QStringLiteral("hw02"), {goods, C(rksl), C(rkje), C(cksl), C(ccjy)});
    }
    void movement(const char* goods, const char* kind, const char* cksl, const char* ckje = "0")
    {
        // The quantity lands in column 8 and the cost in column 9, which costs() reads; only kind
        // "2" gets 1 in column 6.
        insertRow(QStringLiteral("hw01"), {QDate(2024, 3, 1), goods, " ", " ", "S0001", "x", C(kind == QStringLiteral("2") ? "1" : "0"),
                                           Currency(), C(cksl), C(ckje), Currency(), kind});
    }
    // Every row of hw02, then every row of hw01.
    QStringList state()
    {
        dao::Database db = open();
        return TableTexts(db, QStringLiteral("hw02")) + TableTexts(db, QStringLiteral("hw01"));
    }
    QStringList balances()
    {
        dao::Database db = open();
        return TableTexts(db, QStringLiteral("hw02"));
    }
    // The cost of every movement row.
    QStringList costs()
    {
        dao::Database db = open();
        QStringList out;
        // Section 9 of a '|' separated row is the ckje passed to movement().
        for (const QString& row : TableTexts(db, QStringLiteral("hw01")))
            out << row.section(u'|', 9, 9);
        return out;
    }
    // Runs the menu item, answering its question.
    void carryForward(int answer = mb::Yes)
    {
        // Clears earlier boxes, so index 0 is always this run's question.
        boxes.clear();
        boxes.answer({answer});
        ASSERT_TRUE(trigger(menu("XtwhCb")));
    }
    std::vector<bool> topMenus() const
    {
        std::vector<bool> on;
        // The order is fixed, so callers compare against a vector of five equal flags.
        for (const char* m : {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"})
            on.push_back(menu(QString::fromLatin1(m))->isEnabled());
        return on;
    }
    void expectBox(int index, const QString& prompt, int style)
    {
        ASSERT_GT(boxes.count(), index);
        EXPECT_EQ(boxes.calls()[index].prompt, prompt);
        EXPECT_EQ(boxes.calls()[index].style, style);
        // Every box in these tests carries an empty title.
        EXPECT_EQ(boxes.calls()[index].title, QString());
    }
};

TEST_F(CostCarryForwardTest, CarriesTheIssuesForwardAtExactUnitCosts)
{
    // The unit cost is rkje over rksl floored to the cent: 10/3 gives 3.33 and -10/3 gives -3.34.
    // The new amount is ccjy times that cost, 2 × 3.33 = 6.66, not 10 − 3.33.
    balance("G0001", "3", "10", "1", "2");     // 3.33
    balance("G0002", "3", "-10", "1", "2");    // -3.34
    balance("G0003", "10", "11.5", "3", "7");  // 1.15, which a double floors to 1.14
    balance("G0004", "5", "50", "0", "5");     // nothing issued: left alone
    // Each item gets a kind "3" issue, a kind "2" row with no quantity and a kind "4" row with its
    // own cost of 7.5, which the run must keep.
    for (const char* g : {"G0001", "G0002", "G0003", "G0004"}) {
        movement(g, "3", "1");
        movement(g, "2", "0");
        movement(g, "4", "2", "7.5");
    }
    // Pointer and menus while the completion is shown: the arrow, the menus still locked.
    Pointer pointerAtBox = Pointer::Hourglass;
    std::vector<bool> menusAtBox;
    // The hook runs while the completion box is up, so it records the state during the run rather
    // than after it returns.
    boxes.onShow([&](const MsgBoxCall& call) {
        if (call.prompt == Done) {
            pointerAtBox = CurrentPointer();
            menusAtBox = topMenus();
        }
    });
    carryForward();
    ASSERT_EQ(boxes.count(), 2);
    expectBox(0, Question, 36);
    expectBox(1, Done, 64);
    EXPECT_EQ(pointerAtBox, Pointer::Arrow);
    EXPECT_EQ(menusAtBox, std::vector<bool>(5, false));
    EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
    // The fifth column moves to the second and the fourth drops to 0: G0003 becomes 7 × 1.15 =
    // 8.05.
    EXPECT_EQ(balances(), (QStringList{"G0001|2|6.66|0|2", "G0002|2|-6.68|0|2", "G0003|7|8.05|0|7", "G0004|5|50|0|5"}));
    // Kind "3" rows carry cksl × unit cost, kind "4" rows keep 7.5, and G0004's issue stays 0
    // because that item was skipped.
    EXPECT_EQ(costs(), (QStringList{"3.33", "0", "7.5", "-3.34", "0", "7.5", "1.15", "0", "7.5", "0", "0", "7.5"}));
    EXPECT_EQ(savedQueries(), (QStringList{"000", "0000"}));

    // A second run changes nothing.
    const QStringList after = state();
    // Every fourth column is now 0, so each item is skipped as G0004 was.
    carryForward();
    expectBox(1, Done, 64);
    EXPECT_EQ(state(), after);
}

TEST_F(CostCarryForwardTest, NoDoesNothing)
{
    balance("G0001", "3", "10", "1", "2");
    movement("G0001", "3", "1");
    const QStringList before = state();
    // Declining ends the run before any query is saved or any menu is locked.
    carryForward(mb::No);
    ASSERT_EQ(boxes.count(), 1);
    expectBox(0, Question, 36);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(savedQueries().isEmpty());
    EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
}

TEST_F(CostCarryForwardTest, AnyNegativeBalanceRefusesTheWholeRun)
{
    balance("G0001", "3", "10", "1", "2");
    // A fifth column of -1 on G0002 is enough; G0001, valid on its own, is not carried forward
    // either.
    balance("G0002", "1", "5", "2", "-1");
    movement("G0001", "3", "1");
    movement("G0002", "3", "2");
    const QStringList before = state();
    carryForward();
    ASSERT_EQ(boxes.count(), 2);
    expectBox(1, Negative, 64);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
    // The negative check comes after "000" is saved but before "0000".
    EXPECT_EQ(savedQueries(), QStringList{"000"});
}

TEST_F(CostCarryForwardTest, AnItemWithoutABaseQuantityIsLeftWhileTheOthersAreCarriedForward)
{
    balance("G0001", "3", "10", "1", "2");
    balance("G0002", "0", "10", "-1", "1");  // only a negative issue made it so
    movement("G0001", "3", "1");
    movement("G0002", "3", "-1");
    carryForward();
    ASSERT_EQ(boxes.count(), 2);
    expectBox(1, Done, 64);
    // With a second column of 0 no unit cost can be taken, so G0002's row and its movement cost
    // stay untouched.
    EXPECT_EQ(balances(), (QStringList{"G0001|2|6.66|0|2", "G0002|0|10|-1|1"}));
    EXPECT_EQ(costs(), (QStringList{"3.33", "0"}));
}

TEST_F(CostCarryForwardTest, AFailureMidwayLeavesEveryRowAsItWas)
{
    balance("G0001", "3", "10", "1", "2");
    balance("G0002", "10", "11.5", "3", "7");
    movement("G0001", "3", "1");
    movement("G0002", "3", "3");
    const QStringList before = state();
    // Each case spoils the file, runs, expects the run to roll back to the spoiled state, then
    // undoes the spoil and expects the seeded state again.
    struct Case
    {
        const char* failure;
        const char* number;
    };
    const Case cases[] = {
        // The balances refuse their rebase once the movements are costed.
        {"CREATE TRIGGER refuse BEFORE UPDATE ON hw02 BEGIN SELECT RAISE(ABORT, 'refused'); END", "3022"},
        // One item's cost overflows the currency range.
        {"UPDATE hw01 SET cksl = 9000000000000000000 WHERE hwbm = 'G0002'", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        ExecRawSql(QString::fromLatin1(c.failure));
        const QStringList spoiled = state();
        carryForward();
        ASSERT_EQ(boxes.count(), 2);
        // The prompt must begin with the number and two line breaks; the driver's text after them
        // is not compared.
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：%1\r\n\r\n错误内容：").arg(QLatin1String(c.number))))
            << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, QString());
        EXPECT_EQ(state(), spoiled);
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_EQ(topMenus(), std::vector<bool>(5, true));
        // Raw SQL sees the stored value in ten-thousandths, so 30000 restores the quantity 3 that
        // movement() wrote.
        ExecRawSql(QStringLiteral("DROP TRIGGER IF EXISTS refuse; UPDATE hw01 SET cksl = 30000 WHERE hwbm = 'G0002'"));
        EXPECT_EQ(state(), before);
    }
}

TEST_F(CostCarryForwardTest, OnlyTheAdministratorCarriesForwardHoweverItIsCalled)
{
    balance("G0001", "3", "10", "1", "2");
    movement("G0001", "3", "1");
    const QStringList before = state();
    logInAs(2);
    // At level 2 the item cannot be reached through the menus.
    EXPECT_FALSE(reachable(menu("XtwhCb")));
    // The click handler and the action are both called directly at levels 2 and 0, and neither may
    // show a box, touch a row or save a query.
    for (short level : {short(2), short(0)}) {
        logInAs(level);
        boxes.clear();
        mainWindow()->XtwhCb_Click();
        menu("XtwhCb")->trigger();  // a shortcut reaches the item past its menu
        EXPECT_TRUE(boxes.empty()) << level;
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(savedQueries().isEmpty());
    }
}

}  // namespace
}  // namespace ms::test
