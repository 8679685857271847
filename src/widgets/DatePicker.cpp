#include "widgets/DatePicker.h"

#include "core/RuntimeError.h"
#include "core/Values.h"
#include "widgets/BusyScope.h"
#include "widgets/KeyPress.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <array>
#include <utility>

namespace ms {

namespace {

// The keys that open a drop-down's list and close it again, as a combo box takes them.
bool togglesList(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Down && (event.modifiers() & Qt::AltModifier))
           || (event.key() == Qt::Key_F4 && event.modifiers() == Qt::NoModifier);
}

// Alt with a letter or digit: a button's access key, which would act on the date the box holds.
bool isAccessKey(const QKeyEvent& event)
{
    const int k = event.key();
    return (event.modifiers() & Qt::AltModifier) && !(event.modifiers() & Qt::ControlModifier)
           && ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9));
}

constexpr int Parts = 3;
constexpr qsizetype PartWidths[Parts] = {4, 2, 2};
using PartNumbers = std::array<std::optional<int>, Parts>;

// The number of each part of the shown text ("2025-1-14" while it is typed): none where a part is
// empty or holds anything but digits, or more of them than the part takes.
PartNumbers numbersOf(const QString& text)
{
    PartNumbers numbers;
    const QList<QStringView> parts = QStringView(text).split(u'-');
    if (parts.size() != Parts)
        return numbers;
    for (int i = 0; i < Parts; ++i) {
        const QStringView part = parts[i];
        if (!part.isEmpty() && part.size() <= PartWidths[i]
            && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            numbers[i] = part.toInt();
    }
    return numbers;
}

// How many characters a part of the shown text holds.
qsizetype digitsOf(const QString& text, int part)
{
    const QList<QStringView> parts = QStringView(text).split(u'-');
    return parts.size() == Parts ? parts[part].size() : 0;
}

// A part typed full of noughts ("0000", "00"): the toolkit holds it as still being typed, but no
// more digits fit and it makes no date.
bool fullOfNoughts(const QString& text, int part)
{
    const QList<QStringView> parts = QStringView(text).split(u'-');
    return parts.size() == Parts && parts[part].size() == PartWidths[part]
           && std::all_of(parts[part].begin(), parts[part].end(), [](QChar c) { return c == u'0'; });
}

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setDateRange(FirstDayOfTheDateBoxes, LastDayOfTheDateBoxes);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // Its calendar names the months and days in the program's language, not the system's.
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    lineEdit()->installEventFilter(this);
    // The toolkit selects the part again as it finishes a key that moved the focus on (Enter
    // let through to it): the part would stay lit, a second cursor in the window.
    connect(lineEdit(), &QLineEdit::selectionChanged, this, [this] {
        QWidget* focus = window()->focusWidget();
        if (focus != this && !isAncestorOf(focus) && lineEdit()->hasSelectedText())
            lineEdit()->deselect();
    });
    OnKeyGate(this, [this](const QKeyEvent& key) { return refusesKey(key); });
    held_ = date();
}

void DatePicker::SetValue(const QDate& value)
{
    if (!value.isValid() || value < minimumDate() || value > maximumDate())
        raiseTypeMismatch();
    setDate(value);
    held_ = value;
    part_ = -1;
    typed_ = 0;
    left_.reset();
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Not year, month and day in turn: typing meant for the next box must not land in the date.
    return QWidget::focusNextPrevChild(next);
}

DatePicker::Reading DatePicker::reading() const
{
    const PartNumbers n = numbersOf(lineEdit()->text());
    if (!n[0] || *n[0] < minimumDate().year() || *n[0] > maximumDate().year())
        return {{}, 0};
    if (!n[1] || *n[1] < 1 || *n[1] > 12)
        return {{}, 1};
    const int last = QDate(*n[0], *n[1], 1).daysInMonth();
    int day = n[2].value_or(0);
    // A day the clerk has not typed goes with the year and month typed, as the toolkit takes it.
    if (!(typed_ & (1u << 2)) && day > last)
        day = last;
    if (day < 1 || day > last)
        return {{}, 2};
    return {QDate(*n[0], *n[1], day)};
}

bool DatePicker::event(QEvent* event)
{
    // A button's access key acts on the date the box holds: the date typed ("50-5-5" still being
    // typed), or, where a part makes none, taken as the box's own key and refused as it comes.
    if (event->type() == QEvent::ShortcutOverride && isAccessKey(*static_cast<QKeyEvent*>(event))) {
        const Reading typed = reading();
        if (typed.badPart >= 0) {
            event->accept();
            return true;
        }
        if (typed.date != date())
            setDate(typed.date);
    }
    return QDateEdit::event(event);
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    // Back from a message box the typing goes on; any other arrival starts it afresh.
    if (event->reason() == Qt::ActiveWindowFocusReason)
        return;
    held_ = date();
    part_ = -1;
    typed_ = 0;
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    // The toolkit would put back the date held for a short year or an unfinished part.
    const Reading typed = reading();
    if (typed.badPart < 0)
        setDate(typed.date);
    QDateEdit::focusOutEvent(event);
    if (typed.badPart < 0)
        return;
    setDate(held_);
    part_ = -1;
    movedOn_ = false;
    // A message box or a popup took the focus, or another window: nothing is said.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    left_ = Left{typed.badPart, held_};
    QMetaObject::invokeMethod(this, &DatePicker::refuseLeft, Qt::QueuedConnection);
}

void DatePicker::refuseLeft()
{
    const std::optional<Left> left = std::exchange(left_, std::nullopt);
    if (!left || date() != left->kept || !safeToRefuse())
        return;
    setFocus(Qt::OtherFocusReason);
    if (hasFocus())
        refuse(left->part);
}

bool DatePicker::safeToRefuse() const
{
    if (!isVisible() || !isEnabled() || !window()->isActiveWindow() || QApplication::activeModalWidget()
        || QApplication::activePopupWidget() || BusyScope::isBusy(this))
        return false;
    // The box's own window: its subwindow where it stands in the main window's area.
    QWidget* own = window();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
                return false;
            own = sub;
            break;
        }
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == own || own->isAncestorOf(focus));
}

void DatePicker::beginPart(int part)
{
    // A lit part is typed afresh, as is one the cursor has just come into.
    if (part == part_ && !lineEdit()->hasSelectedText())
        return;
    part_ = part;
    held_ = date();
}

void DatePicker::lightPart(int part)
{
    setCurrentSectionIndex(part);
    setSelectedSection(sectionAt(part));
}

void DatePicker::refuse(int part)
{
    setDate(held_);
    typed_ &= ~(1u << part);
    part_ = -1;
    movedOn_ = false;
    lightPart(part);
    const QPointer<DatePicker> self(this);
    MsgBox(QStringLiteral("日期输入错误"), mb::Information, QString());
    if (self && hasFocus())
        lightPart(part);
}

bool DatePicker::refusesKey(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter && !isAccessKey(event))
        return false;
    const Reading typed = reading();
    if (typed.badPart < 0) {
        // Enter goes on with the date as typed, a short year or part taken as the focus takes it.
        if (enter)
            setDate(typed.date);
        return false;
    }
    refuse(typed.badPart);
    return true;
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    if (togglesList(*event)) {
        showCalendar();
        event->accept();
        return;
    }
    // Alt with a key is a command: the toolkit would step the lit part with Alt+Down, unasked.
    if (event->modifiers() & Qt::AltModifier) {
        event->ignore();
        return;
    }
    HandleAsTyped(event, [this](QKeyEvent* key) { typeKey(key); });
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    watchCalendar();
}

void DatePicker::showCalendar()
{
    if (!calendarPopup())
        return;
    // The toolkit opens it only for a press on its arrow.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
}

void DatePicker::watchCalendar()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (calendar_ || !popup || popup->parentWidget() != this)
        return;
    calendar_ = popup;
    popup->installEventFilter(this);
    for (QWidget* part : popup->findChildren<QWidget*>())
        part->installEventFilter(this);
}

void DatePicker::typeKey(QKeyEvent* event)
{
    const QString text = TypedText(*event);
    const int part = currentSectionIndex();
    if (text == u"-" || text == u"/" || text == u".") {
        event->accept();
        // A separator ends a short part; after a full part the move has been made already.
        if (std::exchange(movedOn_, false) || part < 0 || part >= Parts)
            return;
        const Reading typed = reading();
        if (typed.badPart >= 0) {
            refuse(part);
            return;
        }
        setDate(typed.date);
        if (part + 1 < sectionCount())
            setCurrentSectionIndex(part + 1);
        setSelectedSection(currentSection());
        return;
    }
    // Other keys type nothing into a date: the toolkit passes them by, as it always has.
    const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
    const bool typing = digit || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!typing || part < 0 || part >= Parts) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    beginPart(part);
    // What the key would make of the text, against what the toolkit makes of it.
    QLineEdit* edit = lineEdit();
    const QString before = edit->text();
    QString meant = before;
    if (edit->hasSelectedText())
        meant.replace(edit->selectionStart(), edit->selectionLength(), text);
    else
        meant.insert(edit->cursorPosition(), text);
    const PartNumbers was = numbersOf(before);
    const PartNumbers want = numbersOf(meant);
    QDateEdit::keyPressEvent(event);
    const PartNumbers got = numbersOf(edit->text());
    // Kept: the number meant, with no digit dropped ("5" shows as "05"; a second nought vanishes).
    bool kept = !digit
                || (want[part] && got[part] == want[part]
                    && digitsOf(edit->text(), part) >= digitsOf(meant, part));
    for (int other = 0; other < Parts; ++other)
        if (other != part && (typed_ & (1u << other)) && got[other] != was[other])
            kept = false;
    if (!kept || (digit && fullOfNoughts(edit->text(), part))) {
        refuse(part);
        event->accept();
        return;
    }
    if (digit)
        typed_ |= 1u << part;
    // The next part is typed afresh: its old digits selected, so they are replaced, not pushed on.
    movedOn_ = currentSectionIndex() != part;
    if (movedOn_)
        setSelectedSection(currentSection());
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (calendar_ && event->type() == QEvent::KeyPress && watched->isWidgetType()
        && (watched == calendar_ || calendar_->isAncestorOf(static_cast<QWidget*>(watched)))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (togglesList(*key)) {
            calendar_->close();
            return true;
        }
        // The calendar would move its day with Alt and an arrow as without it.
        return (key->modifiers() & Qt::AltModifier) != 0;
    }
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
        movedOn_ = false;
        setSelectedSection(currentSection());
        return true;
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::SetValueText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        raiseTypeMismatch();
    SetValue(QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()));
}

}  // namespace ms
