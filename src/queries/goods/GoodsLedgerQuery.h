#pragma once

#include "store/dao/Value.h"

#include <QDate>
#include <QString>

namespace ms {

// One goods item's movements of every kind in a period, both days included, by date and then
// by summary text.
class GoodsLedgerQuery
{
public:
    enum Column { Date, Summary, InQuantity, InAmount, OutQuantity, OutAmount };

    static QString statement();
    static dao::Params params(const QString& code, QDate from, QDate to);

    // The period the window starts from: the whole calendar year before today's.
    struct Period
    {
        QDate from;
        QDate to;
    };
    static Period previousYear(QDate today);
};

}  // namespace ms
