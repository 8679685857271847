/*
 * Renders stored values and rows as strings for tests to compare. ValueText handles one value;
 * TableTexts walks a whole table opened through openTable; RowTexts walks a recordset the caller
 * already opened, to its end.
 */
#include "support/TableTexts.h"

namespace ms::test {

QString ValueText(const dao::Value& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    // A DateTime value keeps only its date part, written as yyyy-MM-dd.
    if (v.kind() == dao::Value::Kind::DateTime)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toText();
}

QStringList TableTexts(dao::Database& db, const QString& table)
{
    QStringList rows;
    dao::Recordset rs = db.openTable(table);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << ValueText(rs.value(i));
        rows << values.join(u'|');
    }
    return rows;
}

QStringList RowTexts(dao::Recordset rs, QChar separator)
{
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.value(i).toText();
        rows << values.join(separator);
    }
    return rows;
}

}  // namespace ms::test
