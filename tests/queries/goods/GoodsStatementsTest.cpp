/*
 * Runs the SQL built by GoodsSearchQuery, StockBalanceQuery and GoodsLedgerQuery against a test
 * database filled through GoodsQueryEnv helpers, checking both the statement text and the rows it
 * returns. select yields each row as its columns joined with '|', so expectations are written that
 * way. GoodsCriteria carries typed text, including the range bounds that params converts to
 * currency. Sort keys named after the window's option buttons become order-by clauses through each
 * query's SortFragments.
 */
#include "queries/goods/GoodsLedgerQuery.h"
#include "queries/goods/GoodsSearchQuery.h"
#include "queries/goods/StockBalanceQuery.h"
#include "queries/goods/GoodsQueryEnv.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace ms::test {
namespace {

class GoodsStatements : public GoodsQueryEnv
{
protected:
    // Codes of the goods the search finds.
    static QString goodsOrder(const char* key, SortDirection direction = SortDirection::Ascending)
    {
        // The key is an option-button name that the fragments map to a column; Descending adds a
        // suffix.
        return GoodsSearchQuery::sortFragments().orderBy({QString(), QString::fromLatin1(key), direction});
    }
    // Runs the search with the criteria's parameters and keeps the first '|' field of each row,
    // which is the goods code.
    QStringList codes(const GoodsCriteria& c, const char* key = "OptSpbm",
                      SortDirection direction = SortDirection::Ascending) const
    {
        QStringList out;
        for (const QString& row : select(GoodsSearchQuery::statement(goodsOrder(key, direction)), GoodsSearchQuery::params(c)))
            out << row.section(u'|', 0, 0);
        return out;
    }

    // These ranges are wide enough for every goods added below, and the text fields left unset
    // match all of them, as the "everything" case shows.
    static GoodsCriteria wide()
    {
        GoodsCriteria c;
        c.priceFrom = QStringLiteral("0.00");
        c.priceTo = QStringLiteral("1,000.00");
        c.pointsFrom = QStringLiteral("0.00");
        c.pointsTo = QStringLiteral("1,000.00");
        return c;
    }

    // The codes differ in case, three goods share one category (hence the two distinct categories
    // checked later), the origins differ, and 00004 has no price or points, so it sorts first by
    // both.
    void addFourGoods()
    {
        addGoods({.code = QStringLiteral("K0001"), .name = QStringLiteral("可口可乐"), .origin = QStringLiteral("上海"),
                  .price = Money("3.5"), .points = Money("1"), .use = QStringLiteral("饮用 佐餐")});
        addGoods({.code = QStringLiteral("b0002"), .name = QStringLiteral("百事可乐"), .origin = QStringLiteral("北京"),
                  .price = Money("12"), .points = Money("0.5")});
        addGoods({.code = QStringLiteral("C0003"), .name = QStringLiteral("矿泉水"), .category = QStringLiteral("水"),
                  .origin = QStringLiteral("杭州"), .price = Money("100"), .points = Money("20")});
        addGoods({.code = QStringLiteral("00004"), .name = QStringLiteral("赠品"), .origin = QStringLiteral("本地")});
    }
};

TEST_F(GoodsStatements, TheSearchMatchesPartlyAndCaseBlindWithEveryConditionApplied)
{
    addFourGoods();
    // A like condition never matches Null, so this goods is missing even from the "everything"
    // case.
    addGoods({.code = QStringLiteral("N0005"), .use = dao::Value()});  // a Null text is never found
    struct Case
    {
        const char* what;
        GoodsCriteria criteria;
        QStringList found;
    };
    // Every case starts from the wide ranges and changes only the fields it names.
    auto with = [](auto set) {
        GoodsCriteria c = wide();
        set(c);
        return c;
    };
    // A typed * stands for any run of characters and a typed ? for one character. A typed % finds
    // nothing, so it is not passed through as a wildcard. Matching is on any part of the text, and
    // a part with a leading blank such as " 佐" is not trimmed.
    const Case cases[] = {
        {"everything", wide(), {"00004", "b0002", "C0003", "K0001"}},
        {"code, any case", with([](GoodsCriteria& c) { c.code = QStringLiteral("B000"); }), {"b0002"}},
        {"part of a name", with([](GoodsCriteria& c) { c.name = QStringLiteral("可乐"); }), {"b0002", "K0001"}},
        {"typed *", with([](GoodsCriteria& c) { c.name = QStringLiteral("可*乐"); }), {"b0002", "K0001"}},
        {"typed ?", with([](GoodsCriteria& c) { c.name = QStringLiteral("?事"); }), {"b0002"}},
        {"typed %", with([](GoodsCriteria& c) { c.name = QStringLiteral("%"); }), {}},
        {"category", with([](GoodsCriteria& c) { c.category = QStringLiteral("水"); }), {"C0003"}},
        {"origin", with([](GoodsCriteria& c) { c.origin = QStringLiteral("北"); }), {"b0002"}},
        {"use with a blank", with([](GoodsCriteria& c) { c.use = QStringLiteral(" 佐"); }), {"K0001"}},
        {"price range, grouped text", with([](GoodsCriteria& c) { c.priceFrom = QStringLiteral("3.50");
                                                                    // The bounds are inclusive: 3.50 keeps K0001 at 3.5,
                                                                    // and 12 keeps b0002 at exactly 12.
                                                                    c.priceTo = QStringLiteral("12"); }),
         {"b0002", "K0001"}},
        {"points range", with([](GoodsCriteria& c) { c.pointsFrom = QStringLiteral("1"); }), {"C0003", "K0001"}},
        {"untouched ranges find only 0", [] {
             GoodsCriteria c;
             // With all four bounds at 0, only goods whose price and points are both zero pass,
             // which here is 00004 alone.
             c.priceFrom = c.priceTo = c.pointsFrom = c.pointsTo = QStringLiteral("0.00");
             return c;
         }(), {"00004"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.criteria), c.found) << c.what;
}

TEST_F(GoodsStatements, TheSearchListsEveryColumnAndTheUseLast)
{
    addFourGoods();
    GoodsCriteria c = wide();
    c.code = QStringLiteral("K");
    EXPECT_EQ(select(GoodsSearchQuery::statement(goodsOrder("OptSpbm")), GoodsSearchQuery::params(c)),
              QStringList{QStringLiteral("K0001|可口可乐|饮料|上海|3.5|1|饮用 佐餐")});
    // The nine placeholders come in a fixed order: five like patterns for code, name, category,
    // origin and use, then the price bounds and the points bounds. params must fill them in that
    // order.
    EXPECT_EQ(GoodsSearchQuery::statement(goodsOrder("OptSpbm")),
              QStringLiteral("select hwbm,hwmc,hwlb,hwcd,dwdj,hwds,hwyt from hw00 where hwbm like ? and hwmc "
                             "like ? and hwlb like ? and hwcd like ? and hwyt like ? and dwdj between ? and ? "
                             "and hwds between ? and ? order by hwbm"));
}

// Text keys sort case-blind, so b0002 falls between 00004 and C0003, while price and points sort
// numerically.
TEST_F(GoodsStatements, EveryKeyOrdersByItsColumnsTypeInBothDirections)
{
    addFourGoods();
    struct Case
    {
        const char* key;
        const char* clause;
        QStringList ascending;
    };
    // Names and origins in pinyin order, prices and points as numbers.
    const Case cases[] = {
        {"OptSpbm", "order by hwbm", {"00004", "b0002", "C0003", "K0001"}},
        {"OptSpmc", "order by hwmc", {"b0002", "K0001", "C0003", "00004"}},
        {"OptSpcd", "order by hwcd", {"b0002", "00004", "C0003", "K0001"}},
        {"OptSpsj", "order by dwdj", {"00004", "K0001", "b0002", "C0003"}},
        {"OptSpds", "order by hwds", {"00004", "b0002", "K0001", "C0003"}},
    };
    for (const Case& c : cases) {
        // The search fragments append an upper-case DESC, whereas the balance fragments below
        // append a lower-case desc.
        EXPECT_EQ(goodsOrder(c.key), QString::fromUtf8(c.clause));
        EXPECT_EQ(goodsOrder(c.key, SortDirection::Descending), QString::fromUtf8(c.clause) + QStringLiteral(" DESC"));
        EXPECT_EQ(codes(wide(), c.key), c.ascending) << c.clause;
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(codes(wide(), c.key, SortDirection::Descending), descending) << c.clause;
    }
}

// Only pointsTo varies; ErrorNumber returns the error that params raises, or 0. Grouping,
// surrounding blanks, a sign and 1e3 all convert; empty or malformed text gives 13, and 1e300
// gives 6.
TEST_F(GoodsStatements, ARangeTextIsConvertedOrRaisesTheConversionsError)
{
    struct Case
    {
        const char* text;
        int error;
    };
    const Case cases[] = {{"1,234.50", 0}, {" 7 ", 0}, {"-1", 0}, {"", 13}, {"abc", 13}, {"1.2.3", 13},
                          {"1e300", 6}, {"1e3", 0}};
    for (const Case& c : cases) {
        GoodsCriteria g = wide();
        g.pointsTo = QString::fromUtf8(c.text);
        EXPECT_EQ(ErrorNumber([&] { GoodsSearchQuery::params(g); }), c.error) << c.text;
    }
    GoodsCriteria g = wide();
    g.priceTo = QStringLiteral("1,234.50");
    // Index 6 is the upper price bound, converted to currency from grouped text.
    EXPECT_EQ(GoodsSearchQuery::params(g).at(6).toCurrency(), Money("1234.5"));
    // Index 0 is the code pattern, which becomes "**" when no code is set.
    EXPECT_EQ(GoodsSearchQuery::params(g).at(0).toText(), QStringLiteral("**"));
}

TEST_F(GoodsStatements, TheCategoryStatementListsEachCategoryOnce)
{
    // Only the category column with distinct; the four goods yield two categories.
    EXPECT_EQ(GoodsSearchQuery::categoryStatement(), QStringLiteral("select distinct hwlb from hw00 "));
    addFourGoods();
    EXPECT_EQ(select(GoodsSearchQuery::categoryStatement()).size(), 2);
}

// The join is an inner join on equal codes, so 00004 without a balance and X9999 without goods are
// both left out. Balance code B0002 still joins goods b0002, so the comparison is case-blind, and
// the listed code is the balance table's.
TEST_F(GoodsStatements, TheBalanceListJoinsBalancesToGoodsAndFiltersNothingElse)
{
    addFourGoods();                                  // 00004 never received
    addBalance(QStringLiteral("K0001"), Money("1234.5"));
    addBalance(QStringLiteral("B0002"), Money("0"));  // the stored code's case differs
    addBalance(QStringLiteral("C0003"), Money("-2"));
    addBalance(QStringLiteral("X9999"), Money("5"));  // no goods row
    struct Case
    {
        const char* key;
        const char* clause;
        QStringList ascending;
    };
    const Case cases[] = {
        {"OptSpbm", "order by d.hwbm", {"B0002|百事可乐|0", "C0003|矿泉水|-2", "K0001|可口可乐|1234.5"}},
        {"OptSpmc", "order by s.hwmc", {"B0002|百事可乐|0", "K0001|可口可乐|1234.5", "C0003|矿泉水|-2"}},
        {"OptRksl", "order by d.ccjy", {"C0003|矿泉水|-2", "B0002|百事可乐|0", "K0001|可口可乐|1234.5"}},
    };
    // The code and quantity keys use the balance table's columns (d.), and the name key uses the
    // goods table's (s.).
    const SortFragments fragments = StockBalanceQuery::sortFragments();
    for (const Case& c : cases) {
        const QString up = fragments.orderBy({QString(), QString::fromLatin1(c.key), SortDirection::Ascending});
        const QString down = fragments.orderBy({QString(), QString::fromLatin1(c.key), SortDirection::Descending});
        EXPECT_EQ(StockBalanceQuery::statement(up),
                  QStringLiteral("select d.hwbm,s.hwmc,d.ccjy from hw02 d,hw00 s where s.hwbm=d.hwbm ")
                      + QString::fromUtf8(c.clause));
        EXPECT_EQ(down, QString::fromUtf8(c.clause) + QStringLiteral(" desc"));
        EXPECT_EQ(select(StockBalanceQuery::statement(up)), c.ascending) << c.clause;
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(select(StockBalanceQuery::statement(down)), descending) << c.clause;
    }
}

// Rows before or after the period and rows of another goods are left out, and both period ends are
// inclusive. k0001 counts as K0001, kinds 3 and 4 are listed too, rows on the same date follow
// summary order, and any amount not given reads 0.
TEST_F(GoodsStatements, TheLedgerListsEveryKindOfOneGoodsInThePeriodByDateThenSummary)
{
    const QString code = QStringLiteral("K0001");
    addMovement({.code = code, .day = QDate(2023, 12, 31), .summary = QStringLiteral("前一天")});
    addMovement({.code = code, .day = QDate(2024, 1, 1), .summary = QStringLiteral("进货乙"),
                 .inQuantity = Money("10"), .inAmount = Money("35")});
    addMovement({.code = code, .day = QDate(2024, 1, 1), .summary = QStringLiteral("进货甲"),
                 .inQuantity = Money("2"), .inAmount = Money("7")});
    addMovement({.code = code, .day = QDate(2024, 3, 8), .kind = QStringLiteral("4"),
                 .summary = QStringLiteral("销售"), .outQuantity = Money("1")});
    addMovement({.code = QStringLiteral("k0001"), .day = QDate(2024, 12, 31), .kind = QStringLiteral("3"),
                 .summary = QStringLiteral("报损"), .outQuantity = Money("0.5")});
    addMovement({.code = code, .day = QDate(2025, 1, 1), .summary = QStringLiteral("后一天")});
    addMovement({.code = QStringLiteral("K0002"), .day = QDate(2024, 5, 5)});
    EXPECT_EQ(select(GoodsLedgerQuery::statement(),
                     GoodsLedgerQuery::params(code, QDate(2024, 1, 1), QDate(2024, 12, 31))),
              (QStringList{"2024-1-1|进货甲|2|7|0|0", "2024-1-1|进货乙|10|35|0|0", "2024-3-8|销售|0|0|1|0",
                           "2024-12-31|报损|0|0|0.5|0"}));
}

// Any day of 2024, including 1 January, leap day and 31 December, yields the whole of 2023.
TEST(GoodsLedgerPeriod, IsTheWholeCalendarYearBeforeToday)
{
    for (const QDate today : {QDate(2024, 1, 1), QDate(2024, 2, 29), QDate(2024, 12, 31)}) {
        const GoodsLedgerQuery::Period p = GoodsLedgerQuery::previousYear(today);
        EXPECT_EQ(p.from, QDate(2023, 1, 1)) << today.toString().toStdString();
        EXPECT_EQ(p.to, QDate(2023, 12, 31));
    }
}

}  // namespace
}  // namespace ms::test
