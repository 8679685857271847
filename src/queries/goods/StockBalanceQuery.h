#pragma once

#include <QString>

namespace ms {

// The stock balance list: every balance row of hw02 whose goods item hw00 still holds, with the
// goods name and the quantity on hand, zero and negative balances included. No value comes from
// outside, so the statement has no parameter.
class StockBalanceQuery
{
public:
    enum Column { Code, Name, OnHand };

    // The sort keys in the order a direction option looks for the selected one.
    enum Key { ByCode, ByName, ByOnHand };
    static constexpr int KeyCount = 3;

    static QString statement(Key key = ByCode, bool descending = false);
    // "order by d.hwbm", with " desc" for the descending direction.
    static QString orderClause(Key key, bool descending);
};

}  // namespace ms
