/*
 * Builds the stock-out query's SQL with its four bound values, and the sort fragments for its five
 * key options. The join of goods names to movements is written into each ordering fragment, not
 * into the statement. The statement therefore needs one of these fragments appended to link its
 * two tables.
 */
#include "queries/orders/StockOutQuery.h"

#include "core/Values.h"
#include "forms/query/Criteria.h"

namespace ms {

namespace {

struct KeyColumns
{
    const char16_t* key;
    const char16_t* second;
};

// In the order of StockOutQuery::Keys.
constexpr KeyColumns Columns[] = {
    {u"d.hwsj", u"d.hwbm"}, {u"d.hwbm", u"d.hwsj"}, {u"s.hwmc", u"d.hwsj"},
    {u"d.cksl", u"d.hwsj"}, {u"d.ckje", u"d.hwsj"},
};

}  // namespace

const QStringList StockOutQuery::Keys = {QStringLiteral("OptRksj"), QStringLiteral("OptSpbm"),
                                         QStringLiteral("OptSpmc"), QStringLiteral("OptRksl"),
                                         QStringLiteral("OptRkje")};

SortFragments StockOutQuery::fragments()
{
    SortFragments f;
    for (int k = 0; k < Keys.size(); ++k) {
        // For OptSpbm the ascending fragment is " and s.hwbm=d.hwbm order by d.hwbm,d.hwsj" and
        // the descending one is the key alone with " desc". The key-option ascending entry added
        // below also drops the second key.
        const QString order = QStringLiteral(" and s.hwbm=d.hwbm order by ") + QString::fromUtf16(Columns[k].key);
        f.key(Keys[k], order + u',' + QString::fromUtf16(Columns[k].second), order + QStringLiteral(" desc"));
        f.add(QString(), Keys[k], SortDirection::Ascending, order, SortCaller::KeyOption);
    }
    return f;
}

StockOutQuery::Statement StockOutQuery::statement(const Criteria& c, const QString& ordering)
{
    Statement s;
    s.sql = QStringLiteral("select d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.cksl,d.ckje from hw01 d,hw00 s "
                           "where trim(d.kcbz)='3'  and d.hwsj Between ? and ? and d.hwbm like ?"
                           " and s.hwmc like ?")
            + ordering;
    s.values = {c.from, EndOfDay(c.to), LikeAround(Trim(c.goodsCode)), LikeAround(Trim(c.goodsName))};
    return s;
}

}  // namespace ms
