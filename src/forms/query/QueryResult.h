#pragma once

#include "store/dao/RowStore.h"
#include "store/dao/Value.h"

#include <QString>

#include <vector>

namespace ms {

namespace dao {
class Recordset;
}

// The rows of a query read whole into memory as typed values (text, Currency, dates), so that a
// grid, its totals and its workbook all read the same values and never parse shown text back.
class QueryResult
{
public:
    QueryResult() = default;
    // Every row of the record set from its first on, with all its fields; the record set stays
    // as it is.
    static QueryResult read(dao::Recordset& rs);
    // Every row of a dynaset, taken over whole without a copy; the record set is closed after it.
    static QueryResult take(dao::Recordset& rs);

    int rowCount() const { return fields_ == 0 ? 0 : static_cast<int>(values_.size() / fields_); }
    int fieldCount() const { return fields_; }
    bool isEmpty() const { return values_.empty(); }
    const dao::Value& value(int row, int field) const { return values_.at(std::size_t(row) * fields_ + field); }
    // Every value, row by row, as f(field, value): one pass over the rows as they lie in memory.
    template <class F>
    void forEachValue(F&& f) const
    {
        int field = 0;
        values_.forEach([&](const dao::Value& v) {
            f(field, v);
            if (++field == fields_)
                field = 0;
        });
    }

    // Test and bench seam: a result made of given rows.
    static QueryResult of(int fields, std::vector<dao::Value> values);

private:
    int fields_ = 0;
    dao::RowStore values_;
};

}  // namespace ms
