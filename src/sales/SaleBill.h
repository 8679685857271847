#pragma once

#include "core/Currency.h"

#include <QList>
#include <QString>

namespace ms {

// The arithmetic of a counter-sale bill, before anything is written: the amount and points of a
// line, and how the bill's total is split between the member's funds and cash.
class SaleBill
{
public:
    // The fixed-point product of a unit value (price or points per unit) and the quantity, at
    // four decimals, floored to the cent. Its hundredfold must stay within the Currency range, so
    // a product above 9,223,372,036,854.775807 in size raises the overflow error.
    static Currency LineValue(Currency unit, Currency quantity);

    // The member's funds after the bill and the cash to add, from the bill total and the balance
    // before the bill (which may be negative).
    struct Split
    {
        Currency left;
        Currency cash;
    };
    static Split FundsSplit(Currency total, Currency balance);

    // Money as the bill shows it: "###,###,##0.00".
    static QString Money(Currency value);

    // The quantity one goods code already takes in the bill, codes compared as the file compares
    // them.
    struct Line
    {
        QString goods;
        Currency quantity;
    };
    static Currency QuantityOf(const QList<Line>& lines, const QString& goods);
};

}  // namespace ms
