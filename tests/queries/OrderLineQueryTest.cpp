/*
 * Tests OrderLineQuery, which builds the order-line listing from criteria and an ORDER BY fragment
 * and returns SQL with bound values. It also covers the sort fragments for each key and the
 * mapping from stored state codes to words. Fixture tests seed goods, staff and lines, run the
 * statement through rowsOf, and compare the order numbers it lists; orderBy and year supply the
 * sort clause and the default criteria.
 */
#include "queries/OrderQueriesEnv.h"
#include "queries/orders/OrderLineQuery.h"

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The ORDER BY clause of a key option in a direction.
QString orderBy(const char* key, bool ascending = true)
{
    // The first field stays empty, and the caller is KeyOption; the first test shows every caller
    // gives the same clause.
    return OrderLineQuery::fragments().orderBy(
        {QString(), QString::fromLatin1(key), ascending ? SortDirection::Ascending : SortDirection::Descending,
         SortCaller::KeyOption});
}

class OrderLineQueryTest : public OrderQueriesEnv
{
protected:
    OrderLineQueryTest()
    {
        addGoods(QStringLiteral("A00123"), QStringLiteral("Cola可乐"));
        addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
        addGoods(QStringLiteral("G0001"), QStringLiteral("矿泉水"));
        addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
        addStaff(QStringLiteral("S0002"), QStringLiteral("李四"));
    }

    // The order numbers a statement lists.
    QStringList orders(const OrderLineQuery::Criteria& c, const QString& order = orderBy("OptDgsj"))
    {
        const OrderLineQuery::Statement s = OrderLineQuery::statement(c, order);
        QStringList numbers;
        // rowsOf joins each row's columns with '|', so field 1 is the order number, after the date
        // in field 0.
        for (const QString& row : rowsOf(s.sql, s.values))
            numbers << row.section(u'|', 1, 1);
        return numbers;
    }

    // A full-year period of 2026-1-1 to 2026-12-14 with only the kind set, so every text filter is
    // empty and matches all lines.
    static OrderLineQuery::Criteria year(const QString& kind = QStringLiteral("A"))
    {
        OrderLineQuery::Criteria c;
        c.kind = kind;
        c.from = QDate(2026, 1, 1);
        c.to = QDate(2026, 12, 14);
        return c;
    }
};

// Each of the eight keys maps to exactly one column in both directions, and the Search, KeyOption
// and DirectionOption callers all get the same clause.
TEST(OrderLineQueryOrder, EachKeyInEachDirectionIsOneColumnForEveryCaller)
{
    struct Case { const char* key; const char* ascending; const char* descending; };
    const Case cases[] = {
        {"OptDgsj", " order by d.fssj", " order by d.fssj desc"},
        {"OptSpbm", " order by d.hwbm", " order by d.hwbm desc"},
        {"OptSpmc", " order by s.hwmc", " order by s.hwmc desc"},
        {"OptJbbm", " order by d.xsbm", " order by d.xsbm desc"},
        {"OptJbmc", " order by x.xsmc", " order by x.xsmc desc"},
        {"OptDdzt", " order by d.czbz", " order by d.czbz desc"},
        {"OptDdsl", " order by d.spsl", " order by d.spsl desc"},
        {"OptJhsl", " order by d.jhsl", " order by d.jhsl desc"},
    };
    // The key list is checked in order as well as in size, since the loop below pairs Keys[k] with
    // cases[k].
    ASSERT_EQ(OrderLineQuery::Keys.size(), 8);
    const SortFragments f = OrderLineQuery::fragments();
    for (int k = 0; k < 8; ++k) {
        const Case& c = cases[k];
        EXPECT_EQ(OrderLineQuery::Keys[k], QString::fromLatin1(c.key));
        for (SortCaller caller : {SortCaller::Search, SortCaller::KeyOption, SortCaller::DirectionOption}) {
            EXPECT_EQ(f.orderBy({QString(), c.key, SortDirection::Ascending, caller}), QString::fromUtf8(c.ascending));
            EXPECT_EQ(f.orderBy({QString(), c.key, SortDirection::Descending, caller}), QString::fromUtf8(c.descending));
        }
    }
}

// Codes A, B and C are matched after trimming and without regard to case; anything else, including
// empty text and "AB", is shown exactly as stored.
TEST(OrderLineQueryState, KnownCodesShowTheirWordOthersAsStored)
{
    struct Case { const char* stored; const char* shown; };
    const Case cases[] = {
        {"A", "未实施"},   {"B", "部分实施"}, {"C", "已完成"}, {"B ", "部分实施"}, {" C", "已完成"},
        {"b", "部分实施"}, {"c ", "已完成"},  {"X", "X"},      {"", ""},           {"AB", "AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderLineQuery::stateWord(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST_F(OrderLineQueryTest, ListsTheLinesOfOneKindWithEveryColumn)
{
    addLine({.order = QStringLiteral("P0001"), .party = QStringLiteral("华联供应"), .goods = QStringLiteral("A00123"),
             .date = QDate(2026, 2, 3), .ordered = *Currency::parse(u"1234.5"), .delivered = Currency::fromInt(2),
             .state = QStringLiteral("B ")});
    addLine({.order = QStringLiteral("Y0001"), .party = QStringLiteral("王五"), .kind = QStringLiteral("B")});
    addLine({.order = QStringLiteral("Y0002"), .party = QStringLiteral("赵六"), .kind = QStringLiteral("B ")});

    // The first line's staff is S0001 although none was given, so that is the fixture's default;
    // the row shows the raw state "B ", not its word.
    const OrderLineQuery::Statement s = OrderLineQuery::statement(year(), orderBy("OptDgsj"));
    EXPECT_EQ(rowsOf(s.sql, s.values),
              QStringList{QStringLiteral("2026-2-3|P0001|华联供应|A00123|Cola可乐|S0001|张三|1234.5|2|B ")});
    // Kind B matches both "B" and "B ", so the kind column is compared after trimming.
    EXPECT_EQ(orders(year(QStringLiteral("B"))), (QStringList{QStringLiteral("Y0001"), QStringLiteral("Y0002")}));
    // Seven values, every one bound; the kind is the program's own literal.
    EXPECT_EQ(s.values.size(), 7u);
    // The party text is bound, not spliced into the SQL, while the kind appears inline as the
    // literal A.
    EXPECT_FALSE(s.sql.contains(QStringLiteral("华联")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("trim(d.hwbz)='A'")));
}

TEST_F(OrderLineQueryTest, EachTextMatchesAnywhereWithoutRegardToCaseAndEmptyMatchesAll)
{
    addLine({.order = QStringLiteral("P0001"), .party = QStringLiteral("华联供应"), .goods = QStringLiteral("A00123")});
    addLine({.order = QStringLiteral("P0002"), .party = QStringLiteral("Metro超市"), .goods = QStringLiteral("00125"),
             .staff = QStringLiteral("S0002")});
    addLine({.order = QStringLiteral("P0003"), .party = QStringLiteral("华润"), .goods = QStringLiteral("G0001")});

    using Field = QString OrderLineQuery::Criteria::*;
    struct Case { Field field; const char* text; QStringList found; };
    const QStringList all{QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("P0003")};
    const Case cases[] = {
        {&OrderLineQuery::Criteria::goodsCode, "", all},
        {&OrderLineQuery::Criteria::goodsCode, "0012", {QStringLiteral("P0001"), QStringLiteral("P0002")}},
        {&OrderLineQuery::Criteria::goodsCode, "a001", {QStringLiteral("P0001")}},
        {&OrderLineQuery::Criteria::goodsName, "cola", {QStringLiteral("P0001")}},
        {&OrderLineQuery::Criteria::goodsName, "泉", {QStringLiteral("P0003")}},
        {&OrderLineQuery::Criteria::staffCode, "0002", {QStringLiteral("P0002")}},
        {&OrderLineQuery::Criteria::staffCode, "s000", all},
        {&OrderLineQuery::Criteria::staffName, "三", {QStringLiteral("P0001"), QStringLiteral("P0003")}},
        {&OrderLineQuery::Criteria::party, "METRO", {QStringLiteral("P0002")}},
        {&OrderLineQuery::Criteria::party, "华", {QStringLiteral("P0001"), QStringLiteral("P0003")}},
        {&OrderLineQuery::Criteria::party, "沃尔玛", {}},
        // Typed "*" and "?" keep the engine's meaning; "#" and "[" match only themselves.
        {&OrderLineQuery::Criteria::party, "华*应", {QStringLiteral("P0001")}},
        {&OrderLineQuery::Criteria::goodsCode, "00?2", {QStringLiteral("P0001"), QStringLiteral("P0002")}},
        {&OrderLineQuery::Criteria::goodsCode, "G###1", {}},
        {&OrderLineQuery::Criteria::goodsCode, "G[0-9]", {}},
        {&OrderLineQuery::Criteria::goodsCode, "G0[", {}},
        {&OrderLineQuery::Criteria::goodsCode, "%", {}},
    };
    // Each case starts from fresh year criteria, so only one text field is set at a time.
    for (const Case& c : cases) {
        OrderLineQuery::Criteria criteria = year();
        criteria.*c.field = QString::fromUtf8(c.text);
        EXPECT_EQ(orders(criteria), c.found) << c.text;
    }
}

TEST_F(OrderLineQueryTest, ThePeriodIncludesBothDays)
{
    addLine({.order = QStringLiteral("P0001"), .date = QDate(2026, 4, 30)});
    addLine({.order = QStringLiteral("P0002"), .date = QDate(2026, 5, 1)});
    addLine({.order = QStringLiteral("P0003"), .date = QDate(2026, 5, 31)});
    addLine({.order = QStringLiteral("P0004"), .date = QDate(2026, 6, 1)});
    OrderLineQuery::Criteria c = year();
    c.from = QDate(2026, 5, 1);
    c.to = QDate(2026, 5, 31);
    EXPECT_EQ(orders(c), (QStringList{QStringLiteral("P0002"), QStringLiteral("P0003")}));
    // With the start equal to the end, only lines on that single day are listed.
    c.to = c.from;
    EXPECT_EQ(orders(c), QStringList{QStringLiteral("P0002")});
    c.from = QDate(2026, 6, 1);
    // No swap or check is made for a reversed period, so the list is simply empty.
    EXPECT_EQ(orders(c), QStringList());  // a start after the end runs as built
}

// Lines whose goods or staff code has no matching row are dropped, so P0001, which uses the
// fixture defaults, is the only one kept.
TEST_F(OrderLineQueryTest, LinesWithoutAGoodsOrStaffRowAreLeftOut)
{
    addLine({.order = QStringLiteral("P0001")});
    addLine({.order = QStringLiteral("P0002"), .goods = QStringLiteral("NOGOODS")});
    addLine({.order = QStringLiteral("P0003"), .staff = QStringLiteral("NOSTAFF")});
    EXPECT_EQ(orders(year()), QStringList{QStringLiteral("P0001")});
}

TEST_F(OrderLineQueryTest, EachKeySortsBothWays)
{
    // Every key orders these three lines differently from the order they were stored in.
    addLine({.order = QStringLiteral("P2"), .party = QStringLiteral("乙"), .goods = QStringLiteral("G0001"),
             .date = QDate(2026, 2, 1), .staff = QStringLiteral("S0002"), .ordered = Currency::fromInt(30),
             .delivered = Currency::fromInt(1), .state = QStringLiteral("C")});
    // Stored order P2, P1, P3; dates put P1 first, goods codes 00125, A00123, G0001 give P1, P3,
    // P2. Ordered amounts 5, 10, 30 give P1, P3, P2; delivered 1, 2, 3 give P2, P3, P1.
    addLine({.order = QStringLiteral("P1"), .party = QStringLiteral("甲"), .goods = QStringLiteral("00125"),
             .date = QDate(2026, 1, 5), .staff = QStringLiteral("S0001"), .ordered = Currency::fromInt(5),
             .delivered = Currency::fromInt(3), .state = QStringLiteral("A")});
    addLine({.order = QStringLiteral("P3"), .party = QStringLiteral("丙"), .goods = QStringLiteral("A00123"),
             .date = QDate(2026, 3, 1), .staff = QStringLiteral("S0002"), .ordered = Currency::fromInt(10),
             .delivered = Currency::fromInt(2), .state = QStringLiteral("B")});
    struct Case { const char* key; QStringList ascending; };
    const Case cases[] = {
        {"OptDgsj", {"P1", "P2", "P3"}},
        {"OptSpbm", {"P1", "P3", "P2"}},
        {"OptSpmc", {"P2", "P1", "P3"}},  // 矿泉水 (kuang), 雪碧 (xue), then the Latin Cola可乐
        {"OptDdzt", {"P1", "P3", "P2"}},
        {"OptDdsl", {"P1", "P3", "P2"}},
        {"OptJhsl", {"P2", "P3", "P1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orders(year(), orderBy(c.key)), c.ascending) << c.key;
        QStringList descending = c.ascending;
        // Descending must be the exact reverse of ascending, which holds because no two lines tie
        // on these keys.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(orders(year(), orderBy(c.key, false)), descending) << c.key;
    }
    // The staff keys: S0001 张三 before S0002 李四 by code, 李四 (li) before 张三 (zhang) by name.
    EXPECT_EQ(orders(year(), orderBy("OptJbbm")).first(), QStringLiteral("P1"));
    EXPECT_EQ(orders(year(), orderBy("OptJbmc")).last(), QStringLiteral("P1"));
    EXPECT_EQ(orders(year(), orderBy("OptJbbm", false)).last(), QStringLiteral("P1"));
    EXPECT_EQ(orders(year(), orderBy("OptJbmc", false)).first(), QStringLiteral("P1"));
}

}  // namespace
}  // namespace ms::test
