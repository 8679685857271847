#pragma once

#include <QDate>
#include <QDateEdit>
#include <QPointer>

#include <optional>

namespace ms {

// The date picker: a whole day, shown "yyyy-MM-dd", with a calendar to drop down. Its range is
// that of the stored dates (years 1 to 9999), so any date read from the file shows unchanged.
// Tab leaves it for the next control, as in every other box; the arrow keys and digits change the
// date inside it. A date is typed as the shop writes it, "2025-3-5", "2025/03/05" or "20250305":
// a full part moves on to the next one, a separator ends a short part. A year is the number typed,
// short or not ("50-5-5" and "0050-5-5" are the year 50, as the focus leaving it takes it too).
// What is typed is kept as typed or refused, never changed: a digit the toolkit would drop or alter
// ("2025-13", "2025-2-29"), a part that makes no date at its separator ("2025-0-"), at
// Enter, at Alt with a letter or digit (a button's access key) or as the focus leaves ("2025-12-0",
// a year of noughts), and a part typed before that a later one would change: the box says
// "日期输入错误" and keeps the date it held before that part was typed, the part lit so that the
// next digits type it again. The refused key goes no further (Enter presses no button, the window's
// key handlers never see it). At the focus leaving, the message comes once the focus has moved,
// and the focus back, only where the box's window is still shown and active and nothing else
// (a message box, a popup, a handler at work) holds it; elsewhere the box keeps that date without
// a word. A day not typed is taken at most the month's last, as the calendar takes it. Alt or
// Ctrl with a digit types nothing, and Alt with any key never changes the date: Alt+Down and F4
// open the calendar (and close it), as they open a combo's list; the open calendar takes no other
// key with Alt. Once the focus has left the box, no part of it stays lit.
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
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A click on a part selects it whole, so that typing replaces it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the shown text makes: its date, or the first part (0 year, 1 month, 2 day) that makes
    // none.
    struct Reading
    {
        QDate date;
        int badPart = -1;
    };
    Reading reading() const;

    // The key press as the box takes it: a separator moves on to the next part.
    void typeKey(QKeyEvent* event);
    // Enter, or Alt with a letter or digit, on a part that makes no date: refused, and true.
    bool refusesKey(const QKeyEvent& event);
    // The first key into a part notes the date held before it.
    void beginPart(int part);
    // "日期输入错误": the box back at the date held before the part was typed, the part lit.
    void refuse(int part);
    // The refusal of a part the focus left, once the focus has moved, where that is safe.
    void refuseLeft();
    bool safeToRefuse() const;
    void lightPart(int part);
    // Opens the calendar below the box, as a click on its arrow does; nothing without one.
    void showCalendar();
    // The calendar just opened takes its keys through this box's filter.
    void watchCalendar();

    // The calendar's window, once it has opened.
    QPointer<QWidget> calendar_;

    // The last key moved on to the next part by itself; a separator typed now only confirms it.
    bool movedOn_ = false;
    // The part being typed (-1: none since the focus came or the last refusal), the date the box
    // held before it, and the parts typed since the focus came, a bit each.
    int part_ = -1;
    QDate held_;
    unsigned typed_ = 0;
    // The part the focus left making no date, and the date the box kept for it.
    struct Left
    {
        int part;
        QDate kept;
    };
    std::optional<Left> left_;
};

}  // namespace ms
