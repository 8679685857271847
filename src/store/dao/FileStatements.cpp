#include "store/dao/FileStatements.h"

#include "store/dao/DaoError.h"

namespace ms::dao {

QString DeclaredType(const FieldDef& f)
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

namespace {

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

// A named check of a column: the old engine's refusal, the expression that holds when the value is
// one the column takes (a Null expression passes, as in the engine), and what a value it refuses
// breaks.
struct ColumnCheck
{
    int number;
    QString expression;
    Flaw flaw;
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
    const ColumnCheck textOnly{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('text', 'null')").arg(n), Flaw::NotText};
    const ColumnCheck notEmptyText{err::ZeroLengthText, notEmpty.arg(n), Flaw::EmptyText};
    switch (f.type) {
    case FieldType::Text:
        return {textOnly,
                notEmptyText,
                {err::TextTooLong,
                 format == 1   ? QStringLiteral("length(%1) <= %2").arg(n).arg(f.size)
                 : format == 2 ? QStringLiteral("mslen(%1) <= %2").arg(n).arg(f.size)
                               : textSizeCheck(n, f.size),
                 Flaw::TooLong}};
    case FieldType::Memo: return {textOnly, notEmptyText};
    case FieldType::Currency:
        return {{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(n), Flaw::NotMoney}};
    case FieldType::Date:
        return {{ms::err::TypeMismatch,
                 QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                                "'[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                     .arg(n),
                 Flaw::NotDate}};
    case FieldType::Binary:
        return {{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(n), Flaw::NotBytes}};
    case FieldType::Integer:
        return {{ms::err::TypeMismatch, QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(n), Flaw::NotInteger},
                {err::NumericOverflow, QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(n), Flaw::OutOfRange}};
    case FieldType::Long: break;
    }
    return {};
}

// A column of the file as a build of the format declared it: NOT NULL where an index holds it,
// and its checks. Texts are declared with the engine's own NOCASE, so that every SQLite tool reads
// the file; format 1 declared them "ZH".
QString columnSql(const FieldDef& f, bool required, int format)
{
    QString s = QuoteName(f.name) + u' ' + DeclaredType(f);
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
        s += format == 1 ? QStringLiteral(" COLLATE ZH") : QStringLiteral(" COLLATE NOCASE");
    if (required)
        s += QStringLiteral(" NOT NULL");
    for (const ColumnCheck& c : columnChecks(f, format))
        s += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                 .arg(QuoteName(QStringLiteral("ms%1_%2").arg(c.number).arg(f.name)), c.expression);
    return s;
}

// A field's value is one of those listed for it (FieldDef::written): texts compared byte for byte,
// whatever the column's collation (the windows tell a kind or a state by its letters, case and
// all, where the file's NOCASE would not), numbers as numbers.
QString oneOfItsValues(const FieldDef& f)
{
    const bool number = f.type == FieldType::Integer;
    if (!number && f.type != FieldType::Text && f.type != FieldType::Memo)
        Raise(err::InvalidFieldType, f.name);
    QStringList values;
    for (const QVariant& v : f.written.only) {
        const bool isNumber = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
        if (number != isNumber || (!number && v.typeId() != QMetaType::QString))
            Raise(err::InvalidFieldType, f.name);
        values << (number ? QString::number(v.toLongLong())
                          : u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'');
    }
    return QStringLiteral("%1%2 IN (%3)")
        .arg(QuoteName(f.name), number ? QString() : QStringLiteral(" COLLATE BINARY"), values.join(QStringLiteral(", ")));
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

QStringList ColumnStatements(const TableDef& def, int format)
{
    const QStringList required = requiredFields(def);
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << columnSql(f, required.contains(f.name, Qt::CaseInsensitive), format);
    return cols;
}

QByteArray TableStatement(const TableDef& def, const QString& name, int format)
{
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QuoteName(name), ColumnStatements(def, format).join(QStringLiteral(", ")))
        .toUtf8();
}

QList<RowRule> RowRules(const TableDef& def, int format)
{
    const QStringList required = requiredFields(def);
    QList<RowRule> rules;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        const QString n = QuoteName(f.name);
        if (required.contains(f.name, Qt::CaseInsensitive) || !f.written.null)
            rules << RowRule{i, n + QStringLiteral(" IS NOT NULL"), Flaw::Null};
        for (const ColumnCheck& c : columnChecks(f, format))
            rules << RowRule{i, u'(' + c.expression + u')', c.flaw};
        // The checks take any day of the shape; the program reads only days of the calendar, every
        // one of which its date boxes take (a four-digit year from 1 on: no year 0).
        if (f.type == FieldType::Date)
            rules << RowRule{i, QStringLiteral("msdate(%1)").arg(n), Flaw::NoDay};
        if (f.type == FieldType::Date && !f.written.timeOfDay)
            rules << RowRule{i, QStringLiteral("substr(%1, 12) = '00:00:00'").arg(n), Flaw::TimeOfDay};
        // Every text the layer writes went through UTF-8 from a string of whole characters.
        if (f.type == FieldType::Text || f.type == FieldType::Memo)
            rules << RowRule{i, QStringLiteral("msutf8(%1)").arg(n), Flaw::NotUtf8};
        if (!f.written.only.isEmpty())
            rules << RowRule{i, oneOfItsValues(f), Flaw::NotOneOfItsValues};
        // The engine's trim() takes off blanks (U+0020) alone, as the writers do.
        if (!f.written.blankAtAnEnd)
            rules << RowRule{i, QStringLiteral("%1 COLLATE BINARY = trim(%1)").arg(n), Flaw::BlankAtAnEnd};
        // The engine tells the length of bytes from the record's header, reading none of them.
        if (f.written.mostBytes > 0) {
            if (f.type != FieldType::Binary)
                Raise(err::InvalidFieldType, f.name);
            rules << RowRule{i, QStringLiteral("length(%1) <= %2").arg(n).arg(f.written.mostBytes), Flaw::TooLarge};
        }
    }
    for (const TableRule& r : def.written)
        rules << RowRule{-1, u'(' + r.holds + u')', r.flaw, r.field.isEmpty() ? -1 : def.fieldIndex(r.field)};
    return rules;
}

namespace {

// The rules over the fields given (all: -1), joined: a row holds all of them.
QString allOf(const QList<RowRule>& rules, int field = -1)
{
    QStringList holds;
    for (const RowRule& r : rules)
        if (field < 0 || r.field == field)
            holds << r.holds;
    return holds.join(QStringLiteral(" AND "));
}

}  // namespace

QByteArray BrokenRowStatement(const TableDef& def, int format)
{
    // A term that is Null passes, as a check does: only a false one finds the row.
    return QStringLiteral("SELECT 1 FROM %1 WHERE rowid >= ?1 AND NOT (%2) LIMIT 1")
        .arg(QuoteName(def.name), allOf(RowRules(def, format)))
        .toUtf8();
}

QByteArray FirstBrokenRowStatement(const TableDef& def, int format, int codeField)
{
    const QList<RowRule> rules = RowRules(def, format);
    QString firstBroken = QStringLiteral("CASE");
    for (qsizetype i = 0; i < rules.size(); ++i)
        firstBroken += QStringLiteral(" WHEN NOT (%1) THEN %2").arg(rules[i].holds).arg(i);
    firstBroken += QStringLiteral(" END");
    QString code;
    if (codeField >= 0)
        code = QStringLiteral(", (%1) IS NOT 0, %2").arg(allOf(rules, codeField), QuoteName(def.fields[codeField].name));
    return QStringLiteral("SELECT rowid, %1%2 FROM %3 WHERE rowid >= ?1 AND NOT (%4) ORDER BY rowid LIMIT 1")
        .arg(firstBroken, code, QuoteName(def.name), allOf(rules))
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
