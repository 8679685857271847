/*
 * Pure arithmetic on Currency values; nothing here reads or writes the file.
 */
#include "sales/SaleBill.h"

#include "core/RuntimeError.h"
#include "core/Values.h"
#include "store/dao/ZhCollation.h"

#include <limits>

namespace ms {

Currency SaleBill::LineValue(Currency unit, Currency quantity)
{
    // For a price of 12.35 and a quantity of 3.333 the product is 41.16255, returned as 41.16.
    const Currency product = unit * quantity;
    // The floor works on the hundredfold, which has to fit the range itself.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 100;
    if (product.raw() > limit || product.raw() < std::numeric_limits<std::int64_t>::min() / 100)
        raiseOverflow();
    return product.floorCents();
}

SaleBill::Split SaleBill::FundsSplit(Currency total, Currency balance)
{
    // A total of 120 on a balance of 100 leaves 0 and asks 20 in cash; a total of 80 leaves 20 and
    // asks no cash.
    if (total > balance)
        return {Currency(), total - balance};
    return {balance - total, Currency()};
}

QString SaleBill::Money(Currency value) { return Format(value, u"###,###,##0.00"); }

Currency SaleBill::QuantityOf(const QList<Line>& lines, const QString& goods)
{
    Currency sum;
    for (const Line& line : lines)
        if (dao::ZhCompare(line.goods, goods) == 0)
            sum += line.quantity;
    return sum;
}

}  // namespace ms
