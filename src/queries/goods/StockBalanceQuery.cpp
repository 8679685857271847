#include "queries/goods/StockBalanceQuery.h"

#include <array>

namespace ms {
namespace {

constexpr std::array<const char16_t*, StockBalanceQuery::KeyCount> KeyColumns = {u"d.hwbm", u"s.hwmc",
                                                                                 u"d.ccjy"};

}  // namespace

QString StockBalanceQuery::orderClause(Key key, bool descending)
{
    return QStringLiteral("order by ") + QString::fromUtf16(KeyColumns.at(key))
           + (descending ? QStringLiteral(" desc") : QString());
}

QString StockBalanceQuery::statement(Key key, bool descending)
{
    return QStringLiteral("select d.hwbm,s.hwmc,d.ccjy from hw02 d,hw00 s where s.hwbm=d.hwbm ")
           + orderClause(key, descending);
}

}  // namespace ms
