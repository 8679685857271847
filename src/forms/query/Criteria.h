#pragma once

#include "core/Currency.h"
#include "forms/WorkingForm.h"
#include "store/dao/Value.h"

#include <QDate>
#include <QString>

namespace ms {

class DatePicker;

// The criteria of the query windows: Like patterns from the boxes, range pairs, and the Enter
// checks of the amount boxes. The windows chain their boxes with WorkingForm::enterChain.

// The Like pattern that finds the box's text anywhere: "*" + text + "*" (an empty box matches
// every stored text). A typed "*" and "?" stay wildcards; every other character matches only
// itself, "[" and "#" too, so a stored code or name such as "5#电池" or "G[1]" picked from a list or
// copied back into a box finds its own rows ("%" and "_" are no wildcards of the engine).
QString LikeAround(const QWidget* box);
QString LikeAround(const QString& text);

// A period's last day bound whole: the day at its last second. A movement's or an order line's
// date may hold a time of the day, and a period takes every time of its last day.
dao::Value EndOfDay(const QDate& day);

// Two date pickers, from and to, both ends included.
struct DateRange
{
    DatePicker* from = nullptr;
    DatePicker* to = nullptr;

    // Both pickers to the same day (the member card does so).
    void setBoth(const QDate& day) const;
    void set(const QDate& first, const QDate& last) const;
    // The two ends as bound values, the last day whole (EndOfDay).
    dao::Params values() const;
};

// 1 January of the year `yearsBack` years before today's (a range's default start).
QDate FirstOfYearBack(int yearsBack);

// Two amount boxes, from and to: on Enter a number is asked for (IsNumeric) and written back
// "###,###,##0.00"; at search time the bounds are read as Currency, the sign from the leading
// number alone (Val), as the old runtime did.
struct AmountRange
{
    QWidget* from = nullptr;
    QWidget* to = nullptr;

    // The check of one box on Enter: not a number gives the message (the box selected).
    static EntryCheck numeric(QWidget* box, const QString& message, int style = mb::Information);
    // The leading number of the box below zero gives the message.
    static EntryCheck notBelowZero(QWidget* box, const QString& message, int style = mb::Information);
    // The box's amount written back "###,###,##0.00".
    static void rewrite(QWidget* box);
    // The bounds as bound values: each box's text as Currency (raises 13 for no number).
    dao::Params values() const;
};

}  // namespace ms
