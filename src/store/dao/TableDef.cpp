/*
 * Holds the helpers declared beside the table definitions: each type's engine code, a field's
 * position by name regardless of case, and the check of object names.
 */
#include "store/dao/TableDef.h"

namespace ms::dao {

int TypeCode(FieldType type)
{
    switch (type) {
    case FieldType::Text: return 10;
    case FieldType::Memo: return 12;
    case FieldType::Currency: return 5;
    case FieldType::Date: return 8;
    case FieldType::Binary: return 11;
    case FieldType::Integer: return 3;
    case FieldType::Long: return 4;
    }
    // Only a value outside the seven named types reaches here.
    return 0;
}

int TableDef::fieldIndex(const QString& field) const
{
    // The first match wins, so "ID" and "id" both find the lower index.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IsValidName(const QString& name)
{
    // The size counts UTF-16 units, and only a leading blank is refused: "Name " passes, " Name"
    // does not.
    if (name.isEmpty() || name.size() > 64 || name[0] == u' ')
        return false;
    for (QChar c : name)
        if (c.unicode() < 32 || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']'
            || c == u'"')
            return false;
    return true;
}

}  // namespace ms::dao
