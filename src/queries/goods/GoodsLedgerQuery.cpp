/*
 * Builds the ledger statement over hw01, with three bound values in the order code, start, end,
 * and works out the default period.
 */
#include "queries/goods/GoodsLedgerQuery.h"

#include "core/Values.h"
#include "forms/query/Criteria.h"

namespace ms {

QString GoodsLedgerQuery::statement()
{
    return QStringLiteral("select hwsj,rkjy,rksl,rkje,cksl,ckje from hw01 "
                          "where hwbm=? and hwsj between ? and ? order by hwsj,rkjy");
}

// EndOfDay(to) lets rows stamped later on the last day still fall inside the between.
dao::Params GoodsLedgerQuery::params(const QString& code, QDate from, QDate to) { return {code, from, EndOfDay(to)}; }

GoodsLedgerQuery::Period GoodsLedgerQuery::previousYear(QDate today)
{
    // A today in year Y gives 1 January to 31 December of Y-1.
    const int year = DateAddYears(today, -1).year();
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

}  // namespace ms
