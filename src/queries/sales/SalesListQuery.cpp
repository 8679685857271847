/*
 * Builds the sales list's statement and its sort fragments. Each name in Keys is paired by
 * position with a column in KeyColumns. fragments turns every pair into an ascending and a
 * descending order-by clause, and statement appends the chosen one after its where clause. The six
 * parameters are the four text patterns, the first day and the end of the last day.
 */
#include "queries/sales/SalesListQuery.h"

#include "forms/query/Criteria.h"

namespace ms {

namespace {

// The sort key columns, in the order of SalesListQuery::Keys.
constexpr const char16_t* KeyColumns[] = {
    u"d.hwsj", u"d.hwbm", u"s.hwmc", u"d.xsbm", u"x.xsmc", u"d.cksl", u"d.ckje", u"d.xsje",
};

}  // namespace

const QStringList SalesListQuery::Keys = {
    QStringLiteral("OptRksj"), QStringLiteral("OptSpbm"), QStringLiteral("OptSpmc"), QStringLiteral("OptJbbm"),
    QStringLiteral("OptJbmc"), QStringLiteral("OptRksl"), QStringLiteral("OptRkje"), QStringLiteral("OptXsje"),
};

SortFragments SalesListQuery::fragments()
{
    SortFragments f;
    // Keys and KeyColumns must keep the same length and order: a ninth name added to Keys alone
    // would index past KeyColumns' eight entries.
    for (int k = 0; k < Keys.size(); ++k) {
        const QString order = QStringLiteral(" order by ") + QString::fromUtf16(KeyColumns[k]);
        f.key(Keys[k], order, order + QStringLiteral(" desc"));
    }
    return f;
}

SavedQuery SalesListQuery::statement(const Criteria& c, const QString& orderBy)
{
    return {QStringLiteral("select d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.cksl,d.ckje,d.xsje "
                           "from hw01 d,hw00 s,xs00 x where d.hwbm=s.hwbm and trim(d.kcbz)='4'"
                           " and x.xsbm=d.xsbm and d.hwbm like ? and s.hwmc like ? and d.xsbm like ?"
                           " and x.xsmc like ? and d.hwsj Between ? and ?")
                + orderBy,
            {LikeAround(c.goodsCode), LikeAround(c.goodsName), LikeAround(c.staffCode), LikeAround(c.staffName),
             c.from, EndOfDay(c.to)}};
}

}  // namespace ms
