#pragma once

#include "forms/query/SortFragments.h"

#include <QString>

namespace ms {

// The stock balance list: every balance row of hw02 whose goods item hw00 still holds, with the
// goods name and the quantity on hand, zero and negative balances included. No value comes from
// outside, so the statement has no parameter.
class StockBalanceQuery
{
public:
    enum Column { Code, Name, OnHand };

    // The statement ending in its ORDER BY fragment.
    static QString statement(const QString& orderBy);
    // The fragments of the three keys (named after their options) in both directions.
    static SortFragments sortFragments();
};

}  // namespace ms
