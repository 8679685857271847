#include "store/dao/FileStatements.h"

#include "store/dao/DaoError.h"

namespace ms::dao {

namespace {

QString declaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Text: return QStringLiteral("TEXT(%1)").arg(f.size);
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    case FieldType::Currency: return QStringLiteral("CURRENCY");
    case FieldType::Date: return QStringLiteral("DATETIME");
    case FieldType::Binary: return QStringLiteral("LONGBINARY");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: break;
    }
    Raise(err::InvalidFieldType, f.name);
}

// The size of a text in characters (code points, a NUL counted as one) with the engine's own
// functions, so that every SQLite tool can write the file: length() stops at a NUL, but a text of
// no more bytes than its size has no more characters either, and instr() counts characters over
// every byte: the position of a byte 0xFF put after the text, which no UTF-8 text holds, is one
// past its last character. A text of more bytes that holds that byte (no UTF-8) is refused.
QString textSizeCheck(const QString& column, int size)
{
    return QStringLiteral("length(CAST(%1 AS BLOB)) <= %2 OR (instr(CAST(%1 AS BLOB), x'FF') = 0 AND "
                          "instr(%1 || CAST(x'FF' AS TEXT), CAST(x'FF' AS TEXT)) <= %3)")
        .arg(column)
        .arg(size)
        .arg(size + 1);
}

// A named check of a column: the old engine's refusal and the expression that holds when the
// value is one the column takes (a Null expression passes, as in the engine).
struct ColumnCheck
{
    int number;
    QString expression;
};

// The refusals of the old engine that a column of the file declares as named checks
// ("ms<number>_<field>"), so they hold however a row is written. The checks use only the engine's
// own functions, so that every SQLite tool writes the file. Files of earlier formats sized texts by
// length() (1), or by the layer's mslen (2): the conversion reads them, and the check of a
// restored file knows them.
QList<ColumnCheck> columnChecks(const FieldDef& f, int format)
{
    const QString n = QuoteName(f.name);
    const QString notEmpty = format == 1 ? QStringLiteral("length(%1) > 0") : QStringLiteral("length(CAST(%1 AS BLOB)) > 0");
    const ColumnCheck textOnly{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('text', 'null')").arg(n)};
    switch (f.type) {
    case FieldType::Text:
        return {textOnly,
                {err::ZeroLengthText, notEmpty.arg(n)},
                {err::TextTooLong, format == 1   ? QStringLiteral("length(%1) <= %2").arg(n).arg(f.size)
                                   : format == 2 ? QStringLiteral("mslen(%1) <= %2").arg(n).arg(f.size)
                                                 : textSizeCheck(n, f.size)}};
    case FieldType::Memo: return {textOnly, {err::ZeroLengthText, notEmpty.arg(n)}};
    case FieldType::Currency: return {{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(n)}};
    case FieldType::Date:
        return {{ms::err::TypeMismatch,
                 QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                                "'[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                     .arg(n)}};
    case FieldType::Binary: return {{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(n)}};
    case FieldType::Integer:
        return {{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(n)},
                {err::NumericOverflow, QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(n)}};
    case FieldType::Long: break;
    }
    return {};
}

// A column of the file as a build of the format declared it: NOT NULL where an index holds it,
// and its checks. Texts are declared with the engine's own NOCASE, so that every SQLite tool reads
// the file; format 1 declared them "ZH".
QString columnSql(const FieldDef& f, bool required, int format)
{
    QString s = QuoteName(f.name) + u' ' + declaredType(f);
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
        s += format == 1 ? QStringLiteral(" COLLATE ZH") : QStringLiteral(" COLLATE NOCASE");
    if (required)
        s += QStringLiteral(" NOT NULL");
    for (const ColumnCheck& c : columnChecks(f, format))
        s += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                 .arg(QuoteName(QStringLiteral("ms%1_%2").arg(c.number).arg(f.name)), c.expression);
    return s;
}

QStringList requiredFields(const TableDef& def)
{
    QStringList required;
    for (const IndexDef& ix : def.indexes)
        if (ix.required)
            required << ix.fields;
    return required;
}

}  // namespace

QByteArray TableStatement(const TableDef& def, const QString& name, int format)
{
    const QStringList required = requiredFields(def);
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << columnSql(f, required.contains(f.name, Qt::CaseInsensitive), format);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(name), cols.join(QStringLiteral(", "))).toUtf8();
}

QByteArray BrokenRowStatement(const TableDef& def, int format)
{
    const QStringList required = requiredFields(def);
    QStringList holds;
    for (const FieldDef& f : def.fields) {
        const QString n = QuoteName(f.name);
        if (required.contains(f.name, Qt::CaseInsensitive) || !f.written.null)
            holds << n + QStringLiteral(" IS NOT NULL");
        for (const ColumnCheck& c : columnChecks(f, format))
            holds << u'(' + c.expression + u')';
        // The checks take any day of the shape; the program reads only days of the calendar.
        if (f.type == FieldType::Date)
            holds << QStringLiteral("msdate(%1)").arg(n);
        if (f.type == FieldType::Date && !f.written.timeOfDay)
            holds << QStringLiteral("substr(%1, 12) = '00:00:00'").arg(n);
        // Every text the layer writes went through UTF-8 from a string of whole characters.
        if (f.type == FieldType::Text || f.type == FieldType::Memo)
            holds << QStringLiteral("msutf8(%1)").arg(n);
        if (!f.written.only.isEmpty()) {
            QStringList texts;
            for (QString t : f.written.only)
                texts << u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
            holds << QStringLiteral("%1 IN (%2)").arg(n, texts.join(QStringLiteral(", ")));
        }
    }
    // A term that is Null passes, as a check does: only a false one finds the row.
    return QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2) LIMIT 1")
        .arg(QuoteName(def.name), holds.join(QStringLiteral(" AND ")))
        .toUtf8();
}

QByteArray IndexStatement(const TableDef& def, const IndexDef& ix, const QString& physical)
{
    QStringList fields;
    for (const QString& f : ix.fields)
        fields << QuoteName(def.fields[def.fieldIndex(f)].name);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QStringLiteral(""), QuoteName(physical), QuoteName(def.name),
             fields.join(QStringLiteral(", ")))
        .toUtf8();
}

QByteArray UnlistedIndexStatement(const TableDef& def, const QString& physical, const QStringList& fields,
                                  const QString& rows)
{
    QStringList columns;
    for (const QString& f : fields)
        columns << QuoteName(def.fields[def.fieldIndex(f)].name);
    QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                      .arg(QuoteName(physical), QuoteName(def.name), columns.join(QStringLiteral(", ")));
    if (!rows.isEmpty())
        sql += QStringLiteral(" WHERE ") + rows;
    return sql.toUtf8();
}

}  // namespace ms::dao
