#pragma once

#include "forms/query/SortFragments.h"
#include "store/SavedQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms {

// Every sale of a period with its goods and staff, narrowed by parts of four texts and sorted
// by one key: the statement the sales list window runs for its search and every sort option.
class SalesListQuery
{
public:
    // Result columns, in the statement's order; the grid shows them in the same places.
    enum Column { Hwsj = 0, Rkjy, Hwbm, Hwmc, Xsbm, Xsmc, Cksl, Ckje, Xsje, ColumnCount };

    // The names of the eight key options, in the order a direction option reads them.
    static const QStringList Keys;

    // The texts go into their patterns as they are given: the search trims its boxes first, the
    // sort options take them as they stand.
    struct Criteria
    {
        QString goodsCode;
        QString goodsName;
        QString staffCode;
        QString staffName;
        QDate from;
        QDate to;
    };

    // One column per key, never a second one: equal keys come in the order they were written.
    static SortFragments fragments();

    // Sales only (the kind trimmed), both days of the period included; a sale whose goods or
    // staff code has no master row is never listed.
    static SavedQuery statement(const Criteria& criteria, const QString& orderBy);
};

}  // namespace ms
