#include "forms/query/QueryResult.h"

#include "store/dao/Recordset.h"

namespace ms {

QueryResult QueryResult::read(dao::Recordset& rs)
{
    QueryResult result;
    result.fields_ = rs.fieldCount();
    const long long count = rs.recordCount();
    if (count <= 0 || result.fields_ == 0)
        return result;
    result.values_.reserve(std::size_t(count) * result.fields_);
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext())
        for (int f = 0; f < result.fields_; ++f)
            result.values_.push_back(rs.value(f));
    return result;
}

QueryResult QueryResult::of(int fields, std::vector<dao::Value> values)
{
    QueryResult result;
    result.fields_ = fields;
    result.values_ = std::move(values);
    return result;
}

}  // namespace ms
