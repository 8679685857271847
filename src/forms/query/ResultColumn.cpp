/*
 * Turns stored values into cell text per column, checks before a fill which cell would fail, and
 * gives the amounts a totals row sums. FirstFailingText uses the kind bitmasks from sureKinds to
 * skip every cell whose value its format is known to show, and calls text only on the rest.
 */
#include "forms/query/ResultColumn.h"

#include "core/Values.h"
#include "forms/query/QueryResult.h"

#include <QTime>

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
    case CellFormat::TrimmedText: {
        // The stored text itself where there is nothing to trim: no copy of it per cell.
        QString text = v.toText();
        return text.startsWith(u' ') || text.endsWith(u' ') ? Trim(text) : text;
    }
    case CellFormat::Date: return Format(v.toDate(), mask.isEmpty() ? DefaultDateMask : mask);
    case CellFormat::GeneralDate: {
        QString text = Format(v.toDate(), mask.isEmpty() ? DefaultDateMask : mask);
        // A value with a time part gets it appended: 3661 seconds adds " 1:01:01", and midnight
        // adds nothing.
        if (const int seconds = v.secondsOfDay(); seconds != 0)
            text += QTime::fromMSecsSinceStartOfDay(seconds * 1000).toString(u" h:mm:ss");
        return text;
    }
    case CellFormat::Money:
    case CellFormat::Quantity: return Format(v.toCurrency(), mask.isEmpty() ? DefaultMoneyMask : mask);
    case CellFormat::Function: break;
    }
    return QString();
}

namespace {

using Kind = dao::Value::Kind;

constexpr unsigned bit(Kind kind) { return 1u << static_cast<unsigned>(kind); }

// The kinds of value a format shows without fail.
unsigned sureKinds(CellFormat format)
{
    switch (format) {
    case CellFormat::Text:
    // Each bit stands for one value kind. Text formats accept every kind but Binary, and Function
    // accepts none.
    case CellFormat::TrimmedText: return ~bit(Kind::Binary);
    case CellFormat::Date:
    case CellFormat::GeneralDate: return bit(Kind::Null) | bit(Kind::DateTime);
    case CellFormat::Money:
    case CellFormat::Quantity: return bit(Kind::Null) | bit(Kind::Currency) | bit(Kind::Integer) | bit(Kind::Long);
    case CellFormat::Function: break;
    }
    return 0;
}

}  // namespace

std::optional<TextFailure> FirstFailingText(const ResultColumns& columns, const QueryResult& result)
{
    // The kinds each field holds, in one pass over the rows as they lie in memory.
    std::vector<unsigned> kinds(std::size_t(result.fieldCount()), 0);
    result.forEachValue([&](int field, const dao::Value& v) { kinds[std::size_t(field)] |= bit(v.kind()); });
    std::vector<int> unsure;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const ResultColumn& c = columns[std::size_t(i)];
        // A non-Function column with no field always shows empty text, so it cannot fail.
        if (c.format != CellFormat::Function && c.field < 0)
            continue;
        const bool known = c.field >= 0 && c.field < result.fieldCount();
        // A column is unsure when its field has held a kind outside the format's sure set, or when
        // its field is not one of the result's fields.
        if (c.format == CellFormat::Function || !known || (kinds[std::size_t(c.field)] & ~sureKinds(c.format)) != 0)
            unsure.push_back(i);
    }
    if (unsure.empty())
        return std::nullopt;
    for (int r = 0; r < result.rowCount(); ++r)
        for (const int i : unsure) {
            const ResultColumn& c = columns[std::size_t(i)];
            try {
                // Only cells whose own value kind is unsure are formatted. The first exception,
                // met row by row and then column by column, is returned with its place.
                if (c.format == CellFormat::Function || (bit(result.value(r, c.field).kind()) & sureKinds(c.format)) == 0)
                    (void)c.text(result, r);
            } catch (...) {
                return TextFailure{r, i, std::current_exception()};
            }
        }
    return std::nullopt;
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
