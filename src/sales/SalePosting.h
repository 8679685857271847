#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>

namespace ms {

// Posting a counter-sale bill: after the member check, every line settles its pre-sale order line,
// is issued from the stock balance and recorded as a sale movement; the member's points row takes
// the new total and, when the member had funds, the part of the bill paid from them is booked.
// All of it is written in one transaction or not at all.
class SalePosting
{
public:
    struct Line
    {
        QString order;  // empty for none
        QString goods;
        QString goodsName;
        Currency quantity;
        Currency amount;
        QString staff;
    };
    struct Bill
    {
        QString member;      // as the box holds it; stored untrimmed
        QString memberName;  // as the box holds it
        QString foundCode;   // the code the member look-up found
        QDate date;
        QList<Line> lines;
        Currency total;
        Currency points;   // the member's points including this bill
        Currency balance;  // the member's funds before the bill
        Currency cash;     // cash to add
    };

    enum class Outcome { Posted, MemberMismatch, ShortStock };
    struct Result
    {
        Outcome outcome;
        QString goodsName;  // the item the stock does not cover
    };
    // Opens and clears the file itself; a failure of the file raises with nothing written.
    static Result Post(const Bill& bill);
    // The tables a posted bill writes.
    static QStringList Tables();
};

}  // namespace ms
