#pragma once

#include "store/dao/Database.h"

#include <QString>
#include <QStringList>

namespace ms::test {

// A stored value as the tests compare it: "<null>" for Null, dates "yyyy-MM-dd", money as plain
// digits ("1234.5"), texts as they are.
QString ValueText(const dao::Value& value);

// Every row of the table in the order the rows were added, its values joined by '|'.
QStringList TableTexts(dao::Database& db, const QString& table);

// Every row of a dynaset in its order, its values as toText() writes them joined by the separator.
QStringList RowTexts(dao::Recordset rs, QChar separator = u' ');

}  // namespace ms::test
