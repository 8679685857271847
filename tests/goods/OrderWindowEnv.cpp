/*
 * Writes hw01 movement rows for the order-window tests; each carries an order number and goods
 * code, and such a row keeps that order line from being deleted.
 */
#include "goods/OrderWindowEnv.h"

namespace ms::test {

void OrderWindowEnv::addMovement(const QString& order, const QString& goods, const QString& kind)
{
    const Currency one = Currency::fromInt(1);
    insertRow(QStringLiteral("hw01"), {QDate(2026, 12, 1), goods, QStringLiteral(" "), order, QStringLiteral("S0001"),
                                       QStringLiteral("进货"), one, one, Currency(), Currency(), Currency(), kind});
}

}  // namespace ms::test
