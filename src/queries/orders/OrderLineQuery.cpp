/*
 * Builds the order-line query's SQL text with its bound values, and its table of sort fragments.
 * The table holds one ascending and one descending ORDER BY for each key option. It pairs each
 * option name in Keys with the column at the same place in KeyColumns.
 */
#include "queries/orders/OrderLineQuery.h"

#include "forms/query/Criteria.h"
#include "goods/OrderLine.h"

namespace ms {

namespace {

// The sort key columns, in the order of OrderLineQuery::Keys.
constexpr const char16_t* KeyColumns[] = {
    u"d.fssj", u"d.hwbm", u"s.hwmc", u"d.xsbm", u"x.xsmc", u"d.czbz", u"d.spsl", u"d.jhsl",
};

}  // namespace

const QStringList OrderLineQuery::Keys = {
    QStringLiteral("OptDgsj"), QStringLiteral("OptSpbm"), QStringLiteral("OptSpmc"), QStringLiteral("OptJbbm"),
    QStringLiteral("OptJbmc"), QStringLiteral("OptDdzt"), QStringLiteral("OptDdsl"), QStringLiteral("OptJhsl"),
};

SortFragments OrderLineQuery::fragments()
{
    SortFragments f;
    // Keys and KeyColumns must keep the same length and order. With k = 6, the option OptDdsl gets
    // " order by d.spsl" and " order by d.spsl desc".
    for (int k = 0; k < Keys.size(); ++k) {
        const QString order = QStringLiteral(" order by ") + QString::fromUtf16(KeyColumns[k]);
        f.key(Keys[k], order, order + QStringLiteral(" desc"));
    }
    return f;
}

// Any kind other than OrderLine::PreSale is read as Purchase. The values follow the placeholders
// in order: goods code, goods name, staff code, staff name, the first day, the last day taken to
// its end, then the party.
OrderLineQuery::Statement OrderLineQuery::statement(const Criteria& c, const QString& orderBy)
{
    // The kind is a literal of the program, never typed, so it stays in the text.
    const QString kind = c.kind == OrderLine::PreSale ? OrderLine::PreSale : OrderLine::Purchase;
    Statement s;
    s.sql = QStringLiteral("select d.fssj,d.ddhm,d.khmc,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.spsl,d.jhsl,"
                           "d.czbz from hw04 d,hw00 s,xs00 x where d.hwbm=s.hwbm and trim(d.hwbz)='")
            + kind
            + QStringLiteral("' and x.xsbm=d.xsbm and d.hwbm like ? and s.hwmc like ? and d.xsbm like ?"
                             " and x.xsmc like ? and d.fssj Between ? and ? and d.khmc like ?")
            + orderBy;
    s.values = {LikeAround(c.goodsCode), LikeAround(c.goodsName), LikeAround(c.staffCode),
                LikeAround(c.staffName), c.from, EndOfDay(c.to), LikeAround(c.party)};
    return s;
}

// Falls back to the stored text when OrderLine::stateText gives an empty word.
QString OrderLineQuery::stateWord(const QString& stored)
{
    const QString word = OrderLine::stateText(stored);
    return word.isEmpty() ? stored : word;
}

}  // namespace ms
