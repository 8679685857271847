/*
 * Holds the goods search statement, its bound values, the five sort fragments and the category
 * list statement, so the window and its sort options build the same query.
 */
#include "queries/goods/GoodsSearchQuery.h"

#include "core/Values.h"
#include "forms/query/Criteria.h"

namespace ms {

QString GoodsSearchQuery::statement(const QString& orderBy)
{
    // The selected columns follow the Column enum, with hwyt last as Use, so the grid and the
    // sheet can read fields by those numbers.
    return QStringLiteral("select hwbm,hwmc,hwlb,hwcd,dwdj,hwds,hwyt from hw00 "
                          "where hwbm like ? and hwmc like ? and hwlb like ? and hwcd like ? "
                          "and hwyt like ? and dwdj between ? and ? and hwds between ? and ? ")
           + orderBy;
}

SortFragments GoodsSearchQuery::sortFragments()
{
    SortFragments fragments;
    // Each option name maps to its column; "OptSpsj" sorts by list price dwdj, "OptSpds" by points
    // hwds.
    const std::pair<const char*, const char*> keys[] = {
        {"OptSpbm", "hwbm"}, {"OptSpmc", "hwmc"}, {"OptSpcd", "hwcd"}, {"OptSpsj", "dwdj"}, {"OptSpds", "hwds"}};
    for (const auto& [option, column] : keys) {
        const QString clause = QStringLiteral("order by ") + QLatin1String(column);
        // Ascending is "order by X", descending adds " DESC".
        fragments.key(QLatin1String(option), clause, clause + QStringLiteral(" DESC"));
    }
    return fragments;
}

dao::Params GoodsSearchQuery::params(const GoodsCriteria& c)
{
    // The order must match the placeholders: hwbm, hwmc, hwlb, hwcd, hwyt, then dwdj's two bounds
    // and hwds's two.
    return {LikeAround(c.code),   LikeAround(c.name),  LikeAround(c.category),
            LikeAround(c.origin), LikeAround(c.use),   CCur(c.priceFrom),
            CCur(c.priceTo),      CCur(c.pointsFrom),  CCur(c.pointsTo)};
}

// The distinct categories of hw00, used by Qpcls to fill the category list.
QString GoodsSearchQuery::categoryStatement() { return QStringLiteral("select distinct hwlb from hw00 "); }

}  // namespace ms
