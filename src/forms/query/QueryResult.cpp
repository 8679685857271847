/*
 * Fills a QueryResult from a record set by copying its rows or by taking them over, or from given
 * values. The values are stored flat, fields_ of them per row.
 */
#include "forms/query/QueryResult.h"

#include "store/dao/Recordset.h"

namespace ms {

QueryResult QueryResult::read(dao::Recordset& rs)
{
    QueryResult result;
    result.fields_ = rs.fieldCount();
    const long long count = rs.recordCount();
    // fields_ is kept even when no rows are read, so fieldCount still gives the record set's
    // width.
    if (count <= 0 || result.fields_ == 0)
        return result;
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext())
        for (int f = 0; f < result.fields_; ++f)
            result.values_.append(rs.value(f));
    return result;
}

QueryResult QueryResult::take(dao::Recordset& rs)
{
    QueryResult result;
    result.fields_ = rs.fieldCount();
    if (result.fields_ == 0) {
        rs.close();
        return result;
    }
    result.values_ = rs.takeRows();
    return result;
}

QueryResult QueryResult::of(int fields, std::vector<dao::Value> values)
{
    QueryResult result;
    result.fields_ = fields;
    for (dao::Value& v : values)
        result.values_.append(std::move(v));
    return result;
}

}  // namespace ms
