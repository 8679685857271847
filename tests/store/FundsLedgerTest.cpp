#include "store/FundsLedger.h"
#include "support/DbFixture.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace ms;

namespace {

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Bit62 = std::int64_t(1) << 62;
constexpr std::int64_t Bit32 = std::int64_t(1) << 32;

// A funds row: the member's code and the raw amounts in and out.
struct Row
{
    const char* code;
    std::int64_t credit, debit;
};

class FundsLedgerRule : public test::DbFixture
{
protected:
    // A file holding the ledger alone, with the rows given, the check's answer on it.
    dao::Verdict checked(const QList<Row>& rows) const
    {
        QString inserts;
        for (const Row& r : rows)
            inserts += QStringLiteral("INSERT INTO kh03 VALUES ('%1', '2026-12-01 00:00:00', '存款', %2, %3); ")
                           .arg(QLatin1String(r.code))
                           .arg(r.credit)
                           .arg(r.debit);
        return checkedTable(QStringLiteral("kh03"), inserts);
    }

    // Whether every member's rows keep the rule as the windows count them, a code in any letter case
    // being one member.
    static bool keptByTheWindows(const QList<Row>& rows)
    {
        QHash<QString, FundsLedger::Totals> members;
        for (const Row& r : rows)
            members[QString::fromLatin1(r.code).toUpper()].add(Currency::fromRaw(r.credit), Currency::fromRaw(r.debit));
        for (const FundsLedger::Totals& t : members)
            if (!t.fit())
                return false;
        return true;
    }
};

}  // namespace

// The windows and the restore hold a member's funds to one rule: what the rows add and what they
// take away, each summed apart, within Currency's range, whatever the amounts' halves of 32 bits
// (the restore sums them apart) and the code's letter case. A member past it is named by the row
// of theirs that comes first.
TEST_F(FundsLedgerRule, TheWindowsAndTheRestoreKeepOneRule)
{
    const QString past = QStringLiteral(
        "表 kh03 中行号（rowid）为 %1 的一行，字段 khbm 所指会员的各行存入合计或支出合计超出了金额的范围（本系统算不出这个会员的余额）。");
    struct Case
    {
        const char* what;
        QList<Row> rows;
        int namedRow;  // 0: sound
    };
    const Case cases[] = {
        {"no rows", {}, 0},
        {"deposits up to the end", {{"M1", Max - 5, 0}, {"M1", 5, 0}}, 0},
        {"deposits a unit past it", {{"M1", Max - 5, 0}, {"M1", 6, 0}}, 1},
        {"one row past it alone", {{"M0", 1, 0}, {"M1", Max, -1}}, 2},
        {"spending down to the end", {{"M1", 0, Max}, {"M1", -1, 0}}, 0},
        {"spending a unit past it", {{"M1", 0, Max}, {"M1", -1, 1}}, 1},
        {"one row spending past it alone", {{"M1", Min, 1}}, 1},
        {"a balance of nought from both ends", {{"M1", Max, 0}, {"M1", 0, Max}}, 0},
        {"past the end once the other side is taken apart", {{"M1", Max, 0}, {"M1", 0, Max}, {"M1", 1, 0}}, 1},
        // Low halves that take away while the high halves add: the carry between them.
        {"halves that borrow, up to the end", {{"M1", Bit62, 0}, {"M1", Bit62 + Bit32, Bit32 + 1}}, 0},
        {"halves that borrow, past it", {{"M1", Bit62, 0}, {"M1", Bit62 + Bit32, Bit32}}, 1},
        {"negative halves, down to the end", {{"M1", 0, Bit62}, {"M1", -5, Bit62 - 5}}, 0},
        {"negative halves, past it", {{"M1", 0, Bit62}, {"M1", -6, Bit62 - 5}}, 1},
        {"many low halves that carry", {{"M1", 0xFFFFFFFFLL, 0}, {"M1", 0xFFFFFFFFLL, 0}, {"M1", Max - 0x1FFFFFFFELL, 0}}, 0},
        {"many low halves that carry, past the end",
         {{"M1", 0xFFFFFFFFLL, 0}, {"M1", 0xFFFFFFFFLL, 0}, {"M1", Max - 0x1FFFFFFFDLL, 0}}, 1},
        {"one member in two letter cases", {{"m1", Max, 0}, {"M2", 1, 0}, {"M1", 1, 0}}, 1},
        {"two members each up to the end", {{"M1", Max, 0}, {"M2", Max, 0}, {"M1", 0, Max}, {"M2", Min, 0}}, 0},
        {"the second member past it", {{"M1", Max, 0}, {"M2", 5, 0}, {"M2", Max, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keptByTheWindows(c.rows), c.namedRow == 0);
        const dao::Verdict v = checked(c.rows);
        EXPECT_EQ(v.finding(), c.namedRow == 0 ? QString() : past.arg(c.namedRow));
    }
}

// A row's change counts on its side: a refund (a negative credit) takes away, as spending does.
TEST(FundsLedgerTotals, AChangeCountsOnItsSide)
{
    FundsLedger::Totals t;
    t.add(Currency::fromRaw(Max));
    t.add(Currency::fromRaw(-1), Currency());
    EXPECT_TRUE(t.fit());
    t.add(Currency::fromRaw(1));
    EXPECT_FALSE(t.fit());
    FundsLedger::Totals taken;
    taken.add(Currency(), Currency::fromRaw(Max));
    taken.add(Currency::fromRaw(-1));
    EXPECT_TRUE(taken.fit());
    taken.add(Currency::fromRaw(-1), Currency());
    EXPECT_FALSE(taken.fit());
}
