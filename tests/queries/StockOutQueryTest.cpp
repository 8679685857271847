/*
 * Tests the non-sales stock-out query on its own, without its window: the ORDER BY tail that
 * `StockOutQuery::fragments().orderBy` builds for each key, direction and caller, and the rows
 * that `StockOutQuery::statement` returns for given criteria once the fixture has seeded goods and
 * movements. The `ordering` helper makes the tail, `statement` joins it to the criteria's
 * conditions, and `list` runs the result through `rowsOf`, which gives each row as cells joined by
 * '|'. One test also asks SQLite for the plan of every ordering, to check which index the file
 * reads.
 */
#include "queries/OrderQueriesEnv.h"
#include "queries/orders/StockOutQuery.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/Connection.h"
#include "store/dao/Database.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The first field is left empty and the caller is passed through, so each test can say who asks.
// The result is the text that follows the conditions, such as " and s.hwbm=d.hwbm order by
// d.hwsj".
QString ordering(const char* key, bool ascending, SortCaller caller)
{
    return StockOutQuery::fragments().orderBy(
        {QString(), QString::fromLatin1(key), ascending ? SortDirection::Ascending : SortDirection::Descending, caller});
}

TEST(StockOutOrdering, AKeyOptionAscendingSortsByItsKeyAloneTheOthersAddASecondKey)
{
    // Per key: ascending from a key option gives the key alone. Ascending from the search or the
    // direction option adds a second key: d.hwbm after the date, d.hwsj after every other key.
    // Descending gives the key alone with desc.
    struct Case { const char* key; const char* keyOption; const char* searchOrDirection; const char* descending; };
    const Case cases[] = {
        {"OptRksj", " and s.hwbm=d.hwbm order by d.hwsj", " and s.hwbm=d.hwbm order by d.hwsj,d.hwbm",
         " and s.hwbm=d.hwbm order by d.hwsj desc"},
        {"OptSpbm", " and s.hwbm=d.hwbm order by d.hwbm", " and s.hwbm=d.hwbm order by d.hwbm,d.hwsj",
         " and s.hwbm=d.hwbm order by d.hwbm desc"},
        {"OptSpmc", " and s.hwbm=d.hwbm order by s.hwmc", " and s.hwbm=d.hwbm order by s.hwmc,d.hwsj",
         " and s.hwbm=d.hwbm order by s.hwmc desc"},
        {"OptRksl", " and s.hwbm=d.hwbm order by d.cksl", " and s.hwbm=d.hwbm order by d.cksl,d.hwsj",
         " and s.hwbm=d.hwbm order by d.cksl desc"},
        {"OptRkje", " and s.hwbm=d.hwbm order by d.ckje", " and s.hwbm=d.hwbm order by d.ckje,d.hwsj",
         " and s.hwbm=d.hwbm order by d.ckje desc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ordering(c.key, true, SortCaller::KeyOption), QString::fromUtf8(c.keyOption));
        EXPECT_EQ(ordering(c.key, true, SortCaller::Search), QString::fromUtf8(c.searchOrDirection));
        EXPECT_EQ(ordering(c.key, true, SortCaller::DirectionOption), QString::fromUtf8(c.searchOrDirection));
        // Descending ignores the caller: all three callers must get the same single-key text.
        for (SortCaller caller : {SortCaller::Search, SortCaller::KeyOption, SortCaller::DirectionOption})
            EXPECT_EQ(ordering(c.key, false, caller), QString::fromUtf8(c.descending));
    }
}

class StockOutQueryTest : public OrderQueriesEnv
{
protected:
    StockOutQueryTest()
    {
        // A code with a letter lets the matching be checked without regard to case, and both codes
        // contain "0012".
        addGoods(QStringLiteral("A00123"), QStringLiteral("Cola可乐"));
        addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
    }

    // By default the order is the search's ascending date order, d.hwsj then d.hwbm.
    QStringList list(const StockOutQuery::Criteria& c,
                     const QString& order = ordering("OptRksj", true, SortCaller::Search))
    {
        const StockOutQuery::Statement s = StockOutQuery::statement(c, order);
        return rowsOf(s.sql, s.values);
    }

    // Empty code and name match every goods item; the period is 2025-01-01 to 2026-12-31, the same
    // one the window opens on.
    static StockOutQuery::Criteria twoYears()
    {
        return {QString(), QString(), QDate(2025, 1, 1), QDate(2026, 12, 31)};
    }
};

// Both ends of the period are included and the days just outside it are not. Kinds "2" and "4" are
// left out, but "3  " counts as three despite its trailing blanks. NOGOODS has no goods row, so
// the inner join drops it. A movement given no date shows as 2026-3-1, with summary 报损, quantity 1
// and amount 0.
TEST_F(StockOutQueryTest, ListsStockOutsOfKindThreeJoinedToGoodsWithinThePeriod)
{
    addMovement({.when = QDateTime(QDate(2025, 1, 1), QTime()), .goods = QStringLiteral("00125"),
                 .quantity = Currency::fromInt(5), .cost = Currency::fromInt(1000)});
    addMovement({.when = QDateTime(QDate(2026, 12, 31), QTime()), .goods = QStringLiteral("A00123"),
                 .summary = QStringLiteral("赠送")});
    addMovement({.when = QDateTime(QDate(2024, 12, 31), QTime()), .goods = QStringLiteral("00125")});
    addMovement({.when = QDateTime(QDate(2027, 1, 1), QTime()), .goods = QStringLiteral("00125")});
    addMovement({.goods = QStringLiteral("00125"), .kind = QStringLiteral("2")});
    addMovement({.goods = QStringLiteral("00125"), .kind = QStringLiteral("4")});
    addMovement({.goods = QStringLiteral("00125"), .kind = QStringLiteral("3  ")});
    addMovement({.goods = QStringLiteral("NOGOODS")});
    EXPECT_EQ(list(twoYears()),
              (QStringList{QStringLiteral("2025-1-1|报损|00125|雪碧|5|1000"),
                           QStringLiteral("2026-3-1|报损|00125|雪碧|1|0"),
                           QStringLiteral("2026-12-31|赠送|A00123|Cola可乐|1|0")}));
}

// Both texts are trimmed and matched anywhere in the field: " a001 " finds A00123 and " 雪 " finds
// 雪碧. A typed * or ? acts as a wildcard, so "可*" finds Cola可乐 and "00?2" finds both codes.
TEST_F(StockOutQueryTest, CodeAndNameMatchTrimmedAnywhereWithoutRegardToCase)
{
    addMovement({.goods = QStringLiteral("00125")});
    addMovement({.goods = QStringLiteral("A00123")});
    struct Case { const char* code; const char* name; int rows; };
    const Case cases[] = {
        {"", "", 2},       {"0012", "", 2},    {" a001 ", "", 1}, {"", "COLA", 1},
        {"", " 雪 ", 1},   {"9", "", 0},        {"", "可*", 1},    {"00?2", "", 2},
    };
    for (const Case& c : cases) {
        StockOutQuery::Criteria criteria = twoYears();
        criteria.goodsCode = QString::fromUtf8(c.code);
        criteria.goodsName = QString::fromUtf8(c.name);
        EXPECT_EQ(list(criteria).size(), c.rows) << c.code << "/" << c.name;
    }
}

TEST_F(StockOutQueryTest, TheCallersOrdersDifferOnlyInTheSecondKey)
{
    // Two goods on one day, stored code-descending; two equal amounts on different days.
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime()), .goods = QStringLiteral("A00123"),
                 .cost = Currency::fromInt(7)});
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime()), .goods = QStringLiteral("00125"),
                 .cost = Currency::fromInt(3)});
    addMovement({.when = QDateTime(QDate(2026, 5, 1), QTime()), .goods = QStringLiteral("A00123"),
                 .cost = Currency::fromInt(3)});
    // Reduces each row to its date (cell 0) and goods code (cell 2).
    auto firstCells = [&](const QString& order) {
        QStringList cells;
        for (const QString& row : list(twoYears(), order))
            cells << row.section(u'|', 0, 0) + u' ' + row.section(u'|', 2, 2);
        return cells;
    };
    EXPECT_EQ(firstCells(ordering("OptRksj", true, SortCaller::Search)),
              (QStringList{"2026-5-1 A00123", "2026-5-2 00125", "2026-5-2 A00123"}));
    EXPECT_EQ(firstCells(ordering("OptRkje", true, SortCaller::DirectionOption)),
              (QStringList{"2026-5-1 A00123", "2026-5-2 00125", "2026-5-2 A00123"}));
    EXPECT_EQ(firstCells(ordering("OptRksj", false, SortCaller::Search)).last(),
              QStringLiteral("2026-5-1 A00123"));
}

// The stock-outs of a wide period are a few rows among many: every order of the window reads them
// from the file's index of stock-outs alone, never walking the date index through every movement.
TEST_F(StockOutQueryTest, EveryOrderReadsTheStockOutsFromTheirOwnIndexAlone)
{
    dao::Database db = OpenDb();
    // The database translates the statement into the file's SQL, while the raw connection opened
    // with the key prepares EXPLAIN QUERY PLAN on it.
    auto file = dao::Connection::open(DbFilePath(), DatabaseKey());
    for (const QString& key : StockOutQuery::Keys)
        for (bool ascending : {true, false})
            for (SortCaller caller : {SortCaller::Search, SortCaller::KeyOption, SortCaller::DirectionOption}) {
                const StockOutQuery::Statement s =
                    StockOutQuery::statement(twoYears(), ordering(key.toLatin1().constData(), ascending, caller));
                sqlite3_stmt* plan = file->prepare("EXPLAIN QUERY PLAN " + db.fileStatement(s.sql, s.values).sql);
                QStringList steps;
                // Column 3 of an EXPLAIN QUERY PLAN row is its detail text.
                while (sqlite3_step(plan) == SQLITE_ROW)
                    steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
                sqlite3_reset(plan);
                // The first step must be a search of hw01 through the covering index fxsj, for
                // every key, direction and caller.
                EXPECT_TRUE(steps.value(0).startsWith(QStringLiteral("SEARCH TABLE hw01 AS d USING COVERING INDEX hw01.fxsj")))
                    << s.sql.toStdString() << "\n" << steps.join(u'\n').toStdString();
            }
}

TEST_F(StockOutQueryTest, AStoredTimeOfDayComesBackWithTheDate)
{
    addMovement({.when = QDateTime(QDate(2026, 5, 2), QTime(9, 5, 7)), .goods = QStringLiteral("00125")});
    // A time of day other than midnight follows the date, with the hour unpadded and the minutes
    // and seconds in two digits.
    EXPECT_EQ(list(twoYears()), QStringList{QStringLiteral("2026-5-2 9:05:07|报损|00125|雪碧|1|0")});
}

}  // namespace
}  // namespace ms::test
