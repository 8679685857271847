#pragma once

#include <QDate>
#include <QDateEdit>
#include <QPointer>

namespace ms {

// The date picker: a whole day, shown "yyyy-MM-dd", with a calendar to drop down. Its range is
// that of the stored dates (years 1 to 9999), so any date read from the file shows unchanged.
// Tab leaves it for the next control, as in every other box; the arrow keys and digits change the
// date inside it. A date is typed as the shop writes it, "2025-3-5", "2025/03/05" or "20250305":
// a full part moves on to the next one, a separator ends a short part. A year is the number typed,
// short or not ("50-5-5" and "0050-5-5" are the year 50, as the focus leaving it takes it too); a
// year of noughts is none: the box says "日期输入错误" and keeps its date, the year lit to be typed
// again (the focus leaving it keeps the date too). Alt or Ctrl with a digit
// types nothing, and Alt with any key never changes the date: Alt+Down and F4 open the calendar
// (and close it), as they open a combo's list; the open calendar takes no other key with Alt.
// Once the focus has left the box, no part of it stays lit.
class DatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    QDate Value() const { return date(); }
    void SetValue(const QDate& value);
    // A date given as text: year, month and day as numbers separated by '-' or '/'
    // ("2024-3-5", "2024-03-05"). Raises the type-mismatch error (13) for any other text.
    void SetValueText(const QString& text);

protected:
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A click on a part selects it whole, so that typing replaces it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key press as the box takes it: a separator moves on to the next part.
    void typeKey(QKeyEvent* event);
    // Takes the year being typed as the number it is (the toolkit takes four digits only). A year of
    // noughts is none: where refuseNone asks, the box says so and keeps its date, the year lit, and
    // the answer is false.
    bool takeYear(bool refuseNone);
    // Opens the calendar below the box, as a click on its arrow does; nothing without one.
    void showCalendar();
    // The calendar just opened takes its keys through this box's filter.
    void watchCalendar();

    // The calendar's window, once it has opened.
    QPointer<QWidget> calendar_;

    // The last key moved on to the next part by itself; a separator typed now only confirms it.
    bool movedOn_ = false;
};

}  // namespace ms
