/*
 * Builds the stock balance statement and the three keys it can be sorted by.
 */
#include "queries/goods/StockBalanceQuery.h"

namespace ms {

QString StockBalanceQuery::statement(const QString& orderBy)
{
    // The join is written in the where clause, and no condition is placed on ccjy, so every
    // balance row with a matching hw00 item is listed.
    return QStringLiteral("select d.hwbm,s.hwmc,d.ccjy from hw02 d,hw00 s where s.hwbm=d.hwbm ") + orderBy;
}

SortFragments StockBalanceQuery::sortFragments()
{
    return SortFragments()
        .key(QStringLiteral("OptSpbm"), QStringLiteral("order by d.hwbm"), QStringLiteral("order by d.hwbm desc"))
        .key(QStringLiteral("OptSpmc"), QStringLiteral("order by s.hwmc"), QStringLiteral("order by s.hwmc desc"))
        .key(QStringLiteral("OptRksl"), QStringLiteral("order by d.ccjy"), QStringLiteral("order by d.ccjy desc"));
}

}  // namespace ms
