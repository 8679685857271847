#pragma once

#include "store/dao/Value.h"

#include <QString>

namespace ms::dao {

// A saved query: a statement kept in the file under a name, with the parameter values it was
// stored with. Opening it by name binds those values again.
struct QueryDef
{
    QString name;
    QString sql;
    Params parameters;
};

}  // namespace ms::dao
