#pragma once

#include "store/dao/QueryDef.h"
#include "store/dao/TableDef.h"

#include <QString>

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
};

}  // namespace ms::dao
