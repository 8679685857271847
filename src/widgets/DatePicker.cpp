#include "widgets/DatePicker.h"

#include "core/RuntimeError.h"
#include "core/Values.h"
#include "widgets/KeyPress.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace ms {

namespace {

// The keys that open a drop-down's list and close it again, as a combo box takes them.
bool togglesList(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Down && (event.modifiers() & Qt::AltModifier))
           || (event.key() == Qt::Key_F4 && event.modifiers() == Qt::NoModifier);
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
}

void DatePicker::SetValue(const QDate& value)
{
    if (!value.isValid() || value < minimumDate() || value > maximumDate())
        raiseTypeMismatch();
    setDate(value);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Not year, month and day in turn: typing meant for the next box must not land in the date.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    // A short year is the year typed, where the toolkit would put back the date held; it puts back
    // the date held for a year of noughts.
    takeYear(false);
    QDateEdit::focusOutEvent(event);
}

bool DatePicker::takeYear(bool refuseNone)
{
    if (currentSection() != YearSection)
        return true;
    // The year stands first, up to the first separator ("50-12-14" while it is typed).
    QString shown = lineEdit()->text();
    const qsizetype end = shown.indexOf(u'-');
    const QStringView typed = QStringView(shown).left(end);
    if (end < 1 || end > 4 || !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return true;
    const int year = typed.toInt();
    if (year == 0 && refuseNone) {
        setDate(date());
        setSelectedSection(YearSection);
        movedOn_ = false;
        MsgBox(QStringLiteral("日期输入错误"), mb::Information, QString());
        return false;
    }
    if (year > 0 && end < 4) {
        shown.replace(0, end, QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
        lineEdit()->setText(shown);
        setCurrentSection(YearSection);
    }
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
    const QString text = event->text();
    if (text == u"-" || text == u"/" || text == u".") {
        // A separator ends a short part; after a full part the move has been made already.
        if (!movedOn_) {
            if (!takeYear(true)) {
                event->accept();
                return;
            }
            interpretText();
            if (currentSectionIndex() + 1 < sectionCount())
                setCurrentSectionIndex(currentSectionIndex() + 1);
            setSelectedSection(currentSection());
        }
        movedOn_ = false;
        event->accept();
        return;
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    // The toolkit takes four noughts as a year still being typed: no year, refused.
    if (currentSection() == YearSection && lineEdit()->text().startsWith(QLatin1String("0000-"))) {
        takeYear(true);
        event->accept();
        return;
    }
    // The next part is typed afresh: its old digits selected, so they are replaced, not pushed on.
    movedOn_ = currentSection() != before;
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
