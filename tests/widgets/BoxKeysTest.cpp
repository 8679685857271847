#include "support/Screens.h"
#include "support/SelectionPicture.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/FormKeys.h"
#include "widgets/KeyPress.h"
#include "widgets/MemoBox.h"
#include "widgets/TextBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace ms::test {
namespace {

const QString Salt = QStringLiteral("精制加碘食用细盐（特级）");

// The line edit that shows a date box's text.
QLineEdit* dateEdit(DatePicker* picker) { return picker->findChild<QLineEdit*>(); }

// A window with a box of every kind, a list-only combo, a date box and a button with an access key.
class BoxKeys : public ::testing::Test
{
protected:
    BoxKeys()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{box, memo, dropDown, list, picker, twin, exit}) {
            w->setFixedWidth(120);
            layout->addWidget(w);
        }
        box->setTypedMaxLength(8);
        memo->setTypedMaxLength(8);
        qobject_cast<TextBox*>(dropDown->lineEdit())->setTypedMaxLength(8);
        dropDown->SetItems({QStringLiteral("X0001"), Salt, QStringLiteral("M0002")});
        dropDown->SetText(QString());
        list->SetItems({QStringLiteral("Alpha"), QStringLiteral("Echo"), QStringLiteral("Zulu")});
        list->SetListIndex(0);
        // The same date as the picker's, never focused: how a date box shows without the focus.
        twin->setFocusPolicy(Qt::NoFocus);
        for (DatePicker* date : {picker, twin})
            date->SetValue(QDate(1995, 12, 16));
        FormKeys::of(&form);
        QObject::connect(exit, &QPushButton::clicked, [this] { ++exitClicks; });
        form.show();
    }

    // A key as the clerk presses it: to the control that has the keyboard focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget form;
    TextBox* box = new TextBox;
    MemoBox* memo = new MemoBox;
    ComboBox* dropDown = new ComboBox(ComboBox::Style::DropDown);
    ComboBox* list = new ComboBox(ComboBox::Style::DropDownList);
    DatePicker* picker = new DatePicker;
    DatePicker* twin = new DatePicker;
    QPushButton* exit = new QPushButton(QStringLiteral("退出(&T)"));
    int exitClicks = 0;
};

// Alt, Ctrl+Alt or Meta with a letter or digit types nothing into any box, at its limit or below
// it, over a selection too; Ctrl with C, V, X, Z, the redo keys and A edit as ever, the paste
// within the limit. A button's access key presses it wherever the focus stands.
TEST_F(BoxKeys, KeysWithAltOrCtrlEditButNeverType)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> chords[] = {
        {Qt::Key_E, Qt::AltModifier},
        {Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_1, Qt::AltModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key_O, Qt::MetaModifier},
        {Qt::Key_E, Qt::ControlModifier},
    };
    const auto pressChords = [&] {
        for (const auto& [key, modifiers] : chords)
            press(key, modifiers);
    };
    const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    ASSERT_FALSE(redoKeys.isEmpty());

    for (QWidget* control : std::initializer_list<QWidget*>{box, memo, dropDown}) {
        SCOPED_TRACE(control->metaObject()->className());
        SetText(control, QStringLiteral("ABCDEF"));
        SetFocus(control);
        press(Qt::Key_End);
        pressChords();
        EXPECT_EQ(Text(control), QStringLiteral("ABCDEF")) << "below the limit";
        QTest::keyClicks(QApplication::focusWidget(), "GH");
        pressChords();
        EXPECT_EQ(Text(control), QStringLiteral("ABCDEFGH")) << "at the limit";
        press(Qt::Key_A, Qt::ControlModifier);
        pressChords();
        EXPECT_EQ(Text(control), QStringLiteral("ABCDEFGH")) << "over a selection";
        EXPECT_EQ(selectionOf(control), std::pair(0, 8));
        press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABCDEFGH"));
        press(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(Text(control), QString());
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Text(control), QStringLiteral("ABCDEFGH"));
        for (const QKeySequence& redo : redoKeys) {
            QTest::keySequence(QApplication::focusWidget(), redo);
            EXPECT_EQ(Text(control), QString()) << redo.toString().toStdString();
            press(Qt::Key_Z, Qt::ControlModifier);
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("1234567890"));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(control), QStringLiteral("12345678"));
    }

    // A list takes no letter with Alt for a look-up of its items; a date takes no digit.
    SetFocus(list);
    pressChords();
    EXPECT_EQ(list->Text(), QStringLiteral("Alpha"));
    SetFocus(picker);
    pressChords();
    EXPECT_EQ(picker->Value(), QDate(1995, 12, 16));
    EXPECT_EQ(dateEdit(picker)->text(), QStringLiteral("1995-12-16"));

    int expected = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{box, memo, dropDown, list, picker}) {
        SetFocus(control);
        press(Qt::Key_T, Qt::AltModifier);
        ++expected;
        EXPECT_TRUE(QTest::qWaitFor([&] { return exitClicks == expected; }, 2000)) << control->metaObject()->className();
    }
    EXPECT_EQ(Text(box), QStringLiteral("12345678"));
}

// A pick from the list, by a click on its row or by the keys and Enter, leaves the whole text
// selected and shown from its start: the next key replaces it.
TEST_F(BoxKeys, APickFromTheListIsReplacedByTheNextKey)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit* edit = dropDown->lineEdit();
    const auto byKeys = [this](int row) {
        dropDown->showPopup();
        settle();
        QAbstractItemView* view = dropDown->view();
        ASSERT_TRUE(view->isVisible());
        const int from = std::max(view->currentIndex().row(), 0);
        for (int k = from; k < row; ++k)
            QTest::keyClick(view, Qt::Key_Down);
        for (int k = row; k < from; ++k)
            QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        settle();
    };
    struct Case
    {
        const char* how;
        std::function<void()> pick;
        QString picked;
    };
    const Case cases[] = {
        {"a click", [&] { pickFromList(dropDown, 0); }, QStringLiteral("X0001")},
        {"a click on the same item", [&] { pickFromList(dropDown, 0); }, QStringLiteral("X0001")},
        {"the keys and Enter", [&] { byKeys(2); }, QStringLiteral("M0002")},
        {"a click on a long name", [&] { pickFromList(dropDown, 1); }, Salt},
        {"the keys and Enter on a long name", [&] { byKeys(1); }, Salt},
    };
    for (const Case& c : cases) {
        SetFocus(box);
        SetFocus(dropDown);
        SetText(dropDown, QStringLiteral("H0000001"));
        press(Qt::Key_End);
        c.pick();
        EXPECT_EQ(edit->selectedText(), c.picked) << c.how;
        EXPECT_EQ(ScrolledOutLeft(edit), 0) << c.how << " shows " << ShownText(edit).toStdString();
        press(Qt::Key_9);
        EXPECT_EQ(Text(dropDown), QStringLiteral("9")) << c.how;
    }
    // An item's text typed over the one picked: as the focus leaves, the toolkit chooses that item,
    // and the text stays unlit, as any the clerk has moved on from.
    pickFromList(dropDown, 0);
    QTest::keyClicks(QApplication::focusWidget(), "M0002");
    SetFocus(box);
    EXPECT_EQ(dropDown->ListIndex(), 2);
    EXPECT_EQ(edit->selectedText(), QString());
}

// Once the focus has left a date box, however it leaves, the box shows neither a lit part nor a
// cursor: as a date box that never had the focus. The focus back, a part is lit again.
TEST_F(BoxKeys, ADateBoxShowsNoLitPartOnceTheFocusHasLeft)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Enter let through to the box after its KeyPress handler moved on, as the entry windows do.
    OnKeyPress(picker, [this](int& k) {
        if (k == key::Enter)
            SetFocus(memo);
    });
    struct Case
    {
        const char* how;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Enter moving on", [] { press(Qt::Key_Return); }},
        {"a click into the memo", [this] { clickInto(memo); }},
        {"the tab key", [] { press(Qt::Key_Tab); }},
        {"the program", [this] { SetFocus(box); }},
    };
    const QImage unfocused = twin->grab().toImage();
    for (const Case& c : cases) {
        SetFocus(picker);
        QTest::keyClicks(picker, "1995");
        settle();
        ASSERT_FALSE(dateEdit(picker)->selectedText().isEmpty()) << c.how << ": no part lit while typing";
        c.leave();
        settle();
        EXPECT_FALSE(picker->hasFocus()) << c.how;
        EXPECT_EQ(dateEdit(picker)->selectedText(), QString()) << c.how;
        EXPECT_EQ(picker->grab().toImage(), unfocused) << c.how;
        EXPECT_EQ(dateEdit(picker)->text(), QStringLiteral("1995-12-16")) << c.how;
    }
    SetFocus(picker);
    EXPECT_FALSE(dateEdit(picker)->selectedText().isEmpty());
}

// Alt with any key never changes a date, whichever part is lit. Alt+Down and F4 open the
// calendar, as they open a combo's list, and close it again with the date as it was; the open
// calendar takes no other key with Alt either. A date box without a calendar keeps its date at
// them. Up and Down without Alt step the lit part, and Ctrl+A selects, as ever.
TEST_F(BoxKeys, AltNeverChangesADate)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QDate day(2026, 12, 16);
    const auto popup = [] { return QApplication::activePopupWidget(); };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> chords[] = {
        {Qt::Key_Up, Qt::AltModifier},
        {Qt::Key_PageUp, Qt::AltModifier},
        {Qt::Key_PageDown, Qt::AltModifier},
        {Qt::Key_Home, Qt::AltModifier},
        {Qt::Key_End, Qt::AltModifier},
        {Qt::Key_Left, Qt::AltModifier},
        {Qt::Key_Right, Qt::AltModifier},
        {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_PageDown, Qt::AltModifier | Qt::ControlModifier},
        {Qt::Key_Minus, Qt::AltModifier},
        {Qt::Key_Plus, Qt::AltModifier},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> openers[] = {
        {Qt::Key_Down, Qt::AltModifier},
        {Qt::Key_F4, Qt::NoModifier},
        {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier},
    };
    const std::pair<QDateTimeEdit::Section, const char*> parts[] = {
        {QDateTimeEdit::YearSection, "the year"},
        {QDateTimeEdit::MonthSection, "the month"},
        {QDateTimeEdit::DaySection, "the day"},
    };
    const auto light = [](DatePicker* date, QDateTimeEdit::Section part) {
        SetFocus(date);
        date->setCurrentSection(part);
        date->setSelectedSection(part);
    };

    for (const auto& [part, name] : parts) {
        SCOPED_TRACE(name);
        picker->SetValue(day);
        light(picker, part);
        for (const auto& [key, modifiers] : chords) {
            press(key, modifiers);
            EXPECT_EQ(picker->Value(), day) << QKeySequence(key | modifiers).toString().toStdString();
            EXPECT_EQ(popup(), nullptr);
        }
        for (const auto& [key, modifiers] : openers) {
            const std::string keys = QKeySequence(key | modifiers).toString().toStdString();
            light(picker, part);
            press(key, modifiers);
            ASSERT_NE(popup(), nullptr) << keys << " opens no calendar";
            EXPECT_TRUE(picker->calendarWidget()->isVisible()) << keys;
            EXPECT_EQ(picker->Value(), day) << keys;
            for (const auto& [inside, with] : chords) {
                press(inside, with);
                EXPECT_EQ(picker->Value(), day) << "in the calendar: " << QKeySequence(inside | with).toString().toStdString();
            }
            EXPECT_TRUE(picker->calendarWidget()->isVisible()) << keys;
            press(key, modifiers);
            EXPECT_EQ(popup(), nullptr) << keys << " leaves the calendar open";
            EXPECT_EQ(picker->Value(), day) << keys;
            EXPECT_EQ(dateEdit(picker)->text(), QStringLiteral("2026-12-16")) << keys;
        }
    }

    // A calendar opened by a click on the arrow takes no key with Alt either.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 4, picker->height() / 2));
    ASSERT_NE(popup(), nullptr);
    press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(picker->Value(), day);
    popup()->close();

    // Up and Down step as ever, the year lit; Ctrl+A selects the text.
    light(picker, QDateTimeEdit::YearSection);
    press(Qt::Key_Down);
    EXPECT_EQ(picker->Value(), QDate(2025, 12, 16));
    press(Qt::Key_Up);
    EXPECT_EQ(picker->Value(), day);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dateEdit(picker)->selectedText(), QStringLiteral("2026-12-16"));

    // A date box without a calendar.
    auto* bare = new DatePicker;
    bare->setCalendarPopup(false);
    form.layout()->addWidget(bare);
    bare->show();
    bare->SetValue(day);
    for (const auto& [key, modifiers] : openers) {
        light(bare, QDateTimeEdit::YearSection);
        press(key, modifiers);
        EXPECT_EQ(bare->Value(), day) << QKeySequence(key | modifiers).toString().toStdString();
        EXPECT_EQ(popup(), nullptr);
    }
}

// The calendar speaks the program's language whatever the system's: its month and its days in
// Chinese.
TEST_F(BoxKeys, TheCalendarSpeaksChinese)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    picker->SetValue(QDate(2026, 12, 16));
    SetFocus(picker);
    press(Qt::Key_F4);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QCalendarWidget* calendar = picker->calendarWidget();
    QStringList shown;
    for (const QAbstractButton* b : calendar->findChildren<QAbstractButton*>())
        shown << b->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("十二月"))) << shown.join(u' ').toStdString();
    const QAbstractItemModel* days = calendar->findChild<QAbstractItemView*>()->model();
    QStringList header;
    for (int c = 0; c < days->columnCount(); ++c)
        header << days->data(days->index(0, c)).toString();
    EXPECT_TRUE(header.contains(QStringLiteral("周一"))) << header.join(u' ').toStdString();
    press(Qt::Key_F4);
}

// A number the program selects reads whole in a box just wide enough for it, as in one with room
// to spare: the left stroke of its first digit stands clear of the blank margin, and it is drawn as
// the clerk's own Ctrl+A draws it, no cursor over that digit.
TEST_F(BoxKeys, ASelectedNumberReadsWhole)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The cursor drawn all the time, not only at every other beat of its blinking.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const QString number = QStringLiteral("99,999.99");
    box->setTypedMaxLength(0);
    SetText(box, number);
    SetFocus(box);
    // Just wide enough: the narrowest box that shows the number whole with the cursor after it.
    int fit = box->fontMetrics().horizontalAdvance(number);
    for (;; ++fit) {
        box->setFixedWidth(fit);
        box->end(false);
        if (ScrolledOutLeft(box) == 0)
            break;
    }
    for (int width : {fit, fit + 20}) {
        box->setFixedWidth(width);
        SelectAll(box);
        EXPECT_EQ(ShownText(box), number) << width;
        ExpectSelectionStartsClear(box);
        const QImage selected = box->grab().toImage();
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), number);
        EXPECT_EQ(selected, box->grab().toImage()) << "in a box " << width << " pixels wide";
    }
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}

}  // namespace
}  // namespace ms::test
