#include "queries/goods/GoodsSearchQuery.h"

#include "platform/Values.h"

#include <array>

namespace ms {
namespace {

// The column each key orders by, in the order of GoodsSearchQuery::Key.
constexpr std::array<const char16_t*, GoodsSearchQuery::KeyCount> KeyColumns = {
    u"hwbm", u"hwmc", u"hwcd", u"dwdj", u"hwds"};

QString pattern(const QString& text) { return QLatin1Char('*') + text + QLatin1Char('*'); }

}  // namespace

QString GoodsSearchQuery::orderClause(Key key, bool descending)
{
    return QStringLiteral("order by ") + QString::fromUtf16(KeyColumns.at(key))
           + (descending ? QStringLiteral(" DESC") : QString());
}

QString GoodsSearchQuery::statement(Key key, bool descending)
{
    return QStringLiteral("select hwbm,hwmc,hwlb,hwcd,dwdj,hwds,hwyt from hw00 "
                          "where hwbm like ? and hwmc like ? and hwlb like ? and hwcd like ? "
                          "and hwyt like ? and dwdj between ? and ? and hwds between ? and ? ")
           + orderClause(key, descending);
}

dao::Params GoodsSearchQuery::params(const GoodsCriteria& c)
{
    return {pattern(c.code),     pattern(c.name),   pattern(c.category),
            pattern(c.origin),   pattern(c.use),    CCur(c.priceFrom),
            CCur(c.priceTo),     CCur(c.pointsFrom), CCur(c.pointsTo)};
}

QString GoodsSearchQuery::categoryStatement() { return QStringLiteral("select distinct hwlb from hw00 "); }

}  // namespace ms
