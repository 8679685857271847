#pragma once

#include "store/dao/RowStore.h"
#include "store/dao/SqlTranslator.h"
#include "store/dao/TextOrder.h"
#include "store/dao/TextTable.h"
#include "store/dao/Value.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ms::dao {

class PreparedStatement;

// Reads a statement's rows into a dynaset's store: all its fields, or those asked for by name
// (the others are never made into values). Codes, names and kinds repeat over thousands of rows
// of a large result: the equal texts of a text column share one string, so the rows hold each
// distinct text once. A column whose texts hardly repeat over its first rows (member names,
// addresses) is read plainly from then on.
class RowReader
{
public:
    // Raises 3265 for a field the statement does not have. `rowNumbers` integers follow the
    // columns in each of the statement's rows: read beside the fields, never as fields, to put
    // the rows that tie on every key of `tieKeys` (the statement's columns, each read) in their
    // order as they come.
    explicit RowReader(const std::vector<ResultColumn>& columns, const QStringList& only = {}, int rowNumbers = 0,
                       const std::vector<OrderKey>& tieKeys = {});

    // The fields read, in the statement's order.
    const std::vector<ResultColumn>& columns() const { return read_; }
    // The statement's order keys as positions among the fields read; each key's field is read.
    std::vector<OrderKey> keysRead(std::vector<OrderKey> keys) const;
    // Appends the fields of the statement's current row.
    void read(const PreparedStatement& q, RowStore& rows);
    // After the last row: the last ties in order.
    void finish(RowStore& rows);

private:
    // The distinct texts of one column so far, each with the string the rows share.
    struct Texts
    {
        bool sharing = false;
        long long reads = 0;
        long long repeats = 0;
        TextTable<QString> seen;
    };

    Value column(const PreparedStatement& q, std::size_t k);

    std::vector<ResultColumn> read_;
    std::vector<int> positions_;  // the statement's column of each field read
    std::vector<Texts> texts_;
    int firstNumber_ = 0;  // the statement's column of the first row number
    int rowNumbers_ = 0;
    TieRuns ties_;
    int sinceOrdered_ = 0;  // rows read since the ties were last put in order
};

}  // namespace ms::dao
