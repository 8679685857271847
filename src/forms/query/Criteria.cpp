/*
 * Builds the criteria values of the query windows: Like patterns with "[" and "#" made literal,
 * date bounds with the last day taken whole, and the Enter checks and Currency bounds of the
 * amount boxes.
 */
#include "forms/query/Criteria.h"

#include "core/Clock.h"
#include "core/Values.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"

namespace ms {

QString LikeAround(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    // Example: "a#[b" becomes "*a[#][[]b*".
    pattern += u'*';
    for (const QChar c : text) {
        // In a set of its own, "[" or "#" stands for itself alone.
        if (c == u'[')
            pattern += QStringLiteral("[[]");
        else if (c == u'#')
            pattern += QStringLiteral("[#]");
        else
            pattern += c;
    }
    pattern += u'*';
    return pattern;
}

QString LikeAround(const QWidget* box) { return LikeAround(Text(box)); }

void DateRange::setBoth(const QDate& day) const { set(day, day); }

void DateRange::set(const QDate& first, const QDate& last) const
{
    from->SetValue(first);
    to->SetValue(last);
}

dao::Params DateRange::values() const { return {from->Value(), EndOfDay(to->Value())}; }

dao::Value EndOfDay(const QDate& day)
{
    // 86399 seconds, the day's last second, so every time on that day falls inside the range.
    constexpr int LastSecond = 24 * 60 * 60 - 1;
    return dao::Value::dateTime(day, LastSecond);
}

// yearsBack 0 gives 1 January of the current year, and 1 gives that of the year before.
QDate FirstOfYearBack(int yearsBack) { return QDate(Today().year() - yearsBack, 1, 1); }

EntryCheck AmountRange::numeric(QWidget* box, const QString& message, int style)
{
    return {[box] { return !IsNumeric(Text(box)); }, message, box, Selection::all(), style};
}

EntryCheck AmountRange::notBelowZero(QWidget* box, const QString& message, int style)
{
    // Compares with a default-constructed Currency; only the leading number counts, so a text that
    // starts with a minus number fails.
    return {[box] { return Val(Text(box)) < Currency(); }, message, box, Selection::all(), style};
}

void AmountRange::rewrite(QWidget* box) { SetText(box, Format(CCur(Text(box)), u"###,###,##0.00")); }

// Each box is read as Currency on its own; the order of the two bounds is not checked here.
dao::Params AmountRange::values() const { return {CCur(Text(from)), CCur(Text(to))}; }

}  // namespace ms
