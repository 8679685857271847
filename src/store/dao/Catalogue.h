#pragma once

#include "store/dao/QueryDef.h"
#include "store/dao/TableDef.h"

#include <QString>

#include <vector>

namespace ms::dao {

// What the translator needs to know of the open file.
class Catalogue
{
public:
    virtual ~Catalogue() = default;
    // A table that statements may use (hidden tables are not found), or null.
    virtual const TableDef* findTable(const QString& name) = 0;
    // A saved query by name.
    virtual bool findQuery(const QString& name, QueryDef& query) = 0;
    // The partial indexes of a table whose rows are those with a trimmed column equal to a text,
    // the one condition of that kind the translator can see implied by a statement's own.
    struct TrimmedEquals
    {
        QString column;
        QString text;
    };
    virtual std::vector<TrimmedEquals> partialIndexes(const QString& table) = 0;
    // Whether an index of the file (listed or not) starts with that column of the table.
    virtual bool indexLeadsWith(const QString& table, const QString& column) = 0;
};

}  // namespace ms::dao
