#pragma once

#include "forms/query/SortFragments.h"
#include "store/dao/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms {

// The non-sales stock-outs (movements of kind "3") of a period with their goods' names,
// narrowed by parts of the goods code and name: the statement of the stock-out query window's
// search run, closed by an ordering fragment chosen by whoever runs it.
class StockOutQuery
{
public:
    // Result columns, in the statement's order.
    enum Column { Hwsj = 0, Rkjy, Hwbm, Hwmc, Cksl, Ckje, ColumnCount };

    // The names of the five key options, in the order the search reads them.
    static const QStringList Keys;

    struct Criteria
    {
        QString goodsCode;  // as typed: matched without blanks around it
        QString goodsName;
        QDate from;
        QDate to;
    };

    struct Statement
    {
        QString sql;
        dao::Params values;
    };

    // The join condition and the ORDER BY clause of each key option, direction and caller. A
    // key option ascending orders by its key alone; the search and the ascending option add a
    // second key (the goods code after the date, the date after any other key); descending is
    // always by the key alone.
    static SortFragments fragments();

    // Both days of the period are included; an empty text matches every code or name.
    static Statement statement(const Criteria& criteria, const QString& ordering);
};

}  // namespace ms
