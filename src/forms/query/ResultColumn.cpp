#include "forms/query/ResultColumn.h"

#include "forms/query/QueryResult.h"
#include "platform/Values.h"

namespace ms {

namespace {

const QString DefaultDateMask = QStringLiteral("yyyy-m-d");
const QString DefaultMoneyMask = QStringLiteral("###,###,##0.00");

}  // namespace

QString ResultColumn::text(const QueryResult& result, int row) const
{
    if (format == CellFormat::Function)
        return show ? show(result, row) : QString();
    if (field < 0)
        return QString();
    const dao::Value& v = result.value(row, field);
    if (v.isNull())
        return QString();
    switch (format) {
    case CellFormat::Text: return v.toText();
    case CellFormat::TrimmedText: return Trim(v.toText());
    case CellFormat::Date: return Format(v.toDate(), mask.isEmpty() ? DefaultDateMask : mask);
    case CellFormat::Money:
    case CellFormat::Quantity: return Format(v.toCurrency(), mask.isEmpty() ? DefaultMoneyMask : mask);
    case CellFormat::Function: break;
    }
    return QString();
}

Currency ResultColumn::amount(const QueryResult& result, int row) const
{
    if (total == ColumnTotal::SumShown)
        return Currency::parse(text(result, row)).value_or(Currency());
    if (field < 0)
        return Currency();
    const dao::Value& v = result.value(row, field);
    return v.isNull() ? Currency() : v.toCurrency();
}

QString FormatString(const ResultColumns& columns)
{
    QStringList parts;
    for (const ResultColumn& c : columns)
        parts << QChar::fromLatin1(c.alignment) + c.header;
    return parts.join(u'|');
}

}  // namespace ms
