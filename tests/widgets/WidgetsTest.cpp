#include "core/RuntimeError.h"
#include "core/Values.h"
#include "support/MsgBoxRecorder.h"
#include "support/Printers.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/Fonts.h"
#include "widgets/KeyPress.h"
#include "widgets/MemoBox.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

void commit(QWidget* widget, const QString& text)
{
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

class WidgetsTest : public ::testing::Test
{
protected:
    WidgetsTest()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{box, dropDown, list, picker, memo})
            layout->addWidget(w);
        form.show();
    }

    QWidget form;
    ms::TextBox* box = new ms::TextBox;
    ms::ComboBox* dropDown = new ms::ComboBox(ms::ComboBox::Style::DropDown);
    ms::ComboBox* list = new ms::ComboBox(ms::ComboBox::Style::DropDownList);
    ms::DatePicker* picker = new ms::DatePicker;
    QPlainTextEdit* memo = new QPlainTextEdit;

    // The picker at 2026-12-14, arrived at from the box before (the year ready to be typed over),
    // and the keys typed into it.
    void typeIntoPicker(const QString& keys)
    {
        picker->SetValue(QDate(2026, 12, 14));
        ms::SetFocus(box);
        ms::SetFocus(picker);
        QTest::keyClicks(picker, keys);
    }
};

TEST_F(WidgetsTest, TypingStopsAtTheTypedLimit)
{
    box->setTypedMaxLength(5);
    QTest::keyClicks(box, "abcdefg");
    EXPECT_EQ(box->text(), "abcde");

    // Typing over a selection may replace it, but the text stays within the limit.
    box->setSelection(2, 2);
    QTest::keyClicks(box, "XYZ");
    EXPECT_EQ(box->text(), "abXYe");

    // Chinese committed by the input method counts by characters.
    box->clear();
    commit(box, QStringLiteral("会员资料登录"));
    EXPECT_EQ(box->text(), QStringLiteral("会员资料登"));
}

TEST_F(WidgetsTest, TextTheProgramSetsIsKeptWholeAndCanStillBeEdited)
{
    box->setTypedMaxLength(5);
    box->setText(QStringLiteral("abcdefghij"));
    EXPECT_EQ(box->text(), "abcdefghij");

    box->end(false);
    QTest::keyClicks(box, "x");
    commit(box, QStringLiteral("会"));
    EXPECT_EQ(box->text(), "abcdefghij");

    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "abcdefghi");
    box->setSelection(0, 3);
    QTest::keyClicks(box, "Z");
    EXPECT_EQ(box->text(), "Zdefghi");
    QTest::keyClicks(box, "Y");
    EXPECT_EQ(box->text(), "Zdefghi");
}

TEST_F(WidgetsTest, PastingKeepsToTheLimitAndTheFirstLine)
{
    box->setTypedMaxLength(5);
    box->setText(QStringLiteral("ab"));
    box->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("12345678"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "ab123");

    // The context menu's paste keeps to the limit as well.
    box->setText(QStringLiteral("xy"));
    box->end(false);
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(1, 1), box->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(box, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().endsWith(pasteKey))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(box->text(), "xy123");

    box->setTypedMaxLength(0);
    box->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("first\r\nsecond"));
    box->pasteLimited();
    EXPECT_EQ(box->text(), "first");
}

TEST_F(WidgetsTest, TheLimitCountsWholeCharactersAndNeverSplitsOne)
{
    // An emoji is one character of two UTF-16 units: at the limit it goes in whole or not at all.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    struct Case
    {
        const char* how;
        std::function<void(const QString&)> put;
    };
    const Case cases[] = {
        {"typed", [&](const QString& t) {
             QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, t);
             QCoreApplication::sendEvent(box, &key);
         }},
        {"committed", [&](const QString& t) { commit(box, t); }},
        {"pasted", [&](const QString& t) { QGuiApplication::clipboard()->setText(t); box->pasteLimited(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        box->setTypedMaxLength(5);
        box->setText(QStringLiteral("abcd"));
        box->end(false);
        c.put(smile + smile);
        EXPECT_EQ(box->text(), QStringLiteral("abcd") + smile);  // five characters
        c.put(smile);
        EXPECT_EQ(box->text(), QStringLiteral("abcd") + smile);
        box->setText(QStringLiteral("abc"));
        box->end(false);
        c.put(QStringLiteral("x") + smile + QStringLiteral("y"));
        EXPECT_EQ(box->text(), QStringLiteral("abcx") + smile);
    }
}

TEST_F(WidgetsTest, PastedTextLosesItsNulCharacters)
{
    const QString withNul = QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CDEFGHIJKLMNOPQRSTUVWXYZ");
    QGuiApplication::clipboard()->setText(withNul);
    box->setTypedMaxLength(20);
    box->pasteLimited();
    EXPECT_EQ(box->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_FALSE(box->text().contains(QChar(u'\0')));

    box->setTypedMaxLength(0);
    box->clear();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));

    // The edit part of a drop-down, which has no limit, as well.
    dropDown->setFocus();
    QTest::keyClick(dropDown, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dropDown->Text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

TEST_F(WidgetsTest, PasswordModeShowsAsterisks)
{
    box->setPasswordMode(true);
    QTest::keyClicks(box, "ab12");
    EXPECT_EQ(box->text(), "ab12");
    EXPECT_EQ(box->displayText(), "****");
    box->setPasswordMode(false);
    EXPECT_EQ(box->displayText(), "ab12");
}

TEST_F(WidgetsTest, AnEditableComboNeitherAddsNorCompletes)
{
    dropDown->AddItem(QStringLiteral("apple"));
    EXPECT_EQ(dropDown->Text(), "");
    EXPECT_EQ(dropDown->ListIndex(), -1);

    QTest::keyClicks(dropDown, "ap");
    EXPECT_EQ(dropDown->Text(), "ap");  // no completion from the list
    QTest::keyClicks(dropDown, "ricot");
    QTest::keyClick(dropDown, Qt::Key_Return);
    EXPECT_EQ(dropDown->ListCount(), 1);
    EXPECT_EQ(dropDown->Text(), "apricot");

    dropDown->SetListIndex(0);
    EXPECT_EQ(dropDown->ListIndex(), 0);
    QTest::keyClicks(dropDown, "s");
    EXPECT_EQ(dropDown->ListIndex(), -1);

    dropDown->Clear();
    EXPECT_EQ(dropDown->ListCount(), 0);
    EXPECT_EQ(dropDown->Text(), "");
}

TEST_F(WidgetsTest, AddingItemsChoosesNothing)
{
    list->Clear();
    list->AddItem(QStringLiteral("男"));
    list->AddItem(QStringLiteral("女"));
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->Text(), "");

    list->SetText(QStringLiteral("女"));
    EXPECT_EQ(list->ListIndex(), 1);
    list->SetText(QStringLiteral("其他"));
    EXPECT_EQ(list->ListIndex(), -1);

    // A drop-down keeps the text it holds when its list is filled.
    dropDown->SetText(QStringLiteral("00012"));
    dropDown->AddItem(QStringLiteral("00001"));
    dropDown->AddItem(QStringLiteral("00002"));
    EXPECT_EQ(dropDown->Text(), "00012");
    EXPECT_EQ(dropDown->ListIndex(), -1);
}

// The windows place every box at its own size: a box asks nothing of its items for a size,
// however many it lists, and shows them all in its list.
TEST_F(WidgetsTest, AComboMeasuresNoItemForItsSize)
{
    for (ms::ComboBox* box : {dropDown, list}) {
        const QSize empty = box->sizeHint();
        QStringList names;
        for (int i = 0; i < 2000; ++i)
            names << QStringLiteral("很长很长的会员名称第%1号").arg(i);
        box->addItems(names);
        EXPECT_EQ(box->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
        EXPECT_EQ(box->sizeHint(), empty);
        EXPECT_EQ(box->ListCount(), 2000);
        EXPECT_EQ(box->List(1999), names.last());
    }
}

// A whole list put in at once reads as one added item by item: through choosing, typing,
// adding and emptying, both boxes answer alike.
TEST_F(WidgetsTest, AWholeListReplacesTheItemsAtOnce)
{
    const QStringList items{QStringLiteral("M01"), QStringLiteral("M02"), QStringLiteral("会员")};
    struct Step
    {
        const char* what;
        std::function<void(ms::ComboBox&)> apply;
    };
    const Step steps[] = {
        {"filled", [](ms::ComboBox&) {}},
        {"chosen by text", [](ms::ComboBox& b) { b.SetText(QStringLiteral("M02")); }},
        {"chosen by index", [](ms::ComboBox& b) { b.SetListIndex(2); }},
        {"one more added", [](ms::ComboBox& b) { b.AddItem(QStringLiteral("M03")); }},
        {"typed over", [](ms::ComboBox& b) { b.SetText(QStringLiteral("M0")); }},
        {"emptied", [](ms::ComboBox& b) { b.Clear(); }},
    };
    for (auto style : {ms::ComboBox::Style::DropDown, ms::ComboBox::Style::DropDownList}) {
        ms::ComboBox byItem(style, &form), whole(style, &form);
        byItem.Clear();
        for (const QString& item : items)
            byItem.AddItem(item);
        whole.AddItem(QStringLiteral("旧"));
        whole.SetItems(items);
        whole.setCurrentIndex(-1);
        if (whole.isEditable())
            whole.setEditText(QString());
        EXPECT_EQ(whole.view()->model()->rowCount(), 3);
        for (const Step& step : steps) {
            step.apply(byItem);
            step.apply(whole);
            EXPECT_EQ(whole.ListCount(), byItem.ListCount()) << step.what;
            EXPECT_EQ(whole.ListIndex(), byItem.ListIndex()) << step.what;
            EXPECT_EQ(whole.Text(), byItem.Text()) << step.what;
            for (int i = 0; i < byItem.ListCount(); ++i)
                EXPECT_EQ(whole.List(i), byItem.List(i)) << step.what;
            EXPECT_EQ(whole.findText(QStringLiteral("会员")), byItem.findText(QStringLiteral("会员"))) << step.what;
        }
    }
}

TEST_F(WidgetsTest, DatePickerHoldsAWholeDay)
{
    picker->SetValueText(QStringLiteral("2024-3-5"));
    EXPECT_EQ(picker->Value(), QDate(2024, 3, 5));
    EXPECT_EQ(picker->text(), "2024-03-05");
    picker->SetValueText(QStringLiteral("1994-02-28"));
    EXPECT_EQ(picker->Value(), QDate(1994, 2, 28));
    picker->SetValue(QDate(1900, 1, 1));
    EXPECT_EQ(picker->Value(), QDate(1900, 1, 1));
    EXPECT_TRUE(picker->calendarPopup());
    // Every day a stored date holds: the calendar's first, days before the year 100 too.
    for (const QDate& day : {QDate(1, 1, 1), QDate(50, 6, 1), QDate(99, 12, 31), QDate(9999, 12, 31)}) {
        picker->SetValue(day);
        EXPECT_EQ(picker->Value(), day);
        EXPECT_EQ(picker->text(), ms::Format(day, u"yyyy-mm-dd"));
    }
    picker->SetValue(QDate(1900, 1, 1));

    for (const char* bad : {"", "2024", "2024-2-30", "abc", "２０２４-1-1", "0-1-1"}) {
        int number = 0;
        try {
            picker->SetValueText(QString::fromUtf8(bad));
        } catch (const ms::RuntimeError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, ms::err::TypeMismatch) << bad;
    }
    EXPECT_EQ(picker->Value(), QDate(1900, 1, 1));
}

TEST_F(WidgetsTest, ADateIsTypedAsTheShopWritesIt)
{
    const struct
    {
        const char* typed;
        QDate date;
    } cases[] = {
        {"2025-3-5", {2025, 3, 5}},    {"20250305", {2025, 3, 5}},   {"2025-12-5", {2025, 12, 5}},
        {"2025-1-5", {2025, 1, 5}},    {"2025/1/25", {2025, 1, 25}}, {"2025.10.31", {2025, 10, 31}},
        {"2024-2-29", {2024, 2, 29}},  {"2025-03-05", {2025, 3, 5}},
        // A year is the number typed, in four digits or fewer.
        {"0050-5-5", {50, 5, 5}},      {"0099/12/31", {99, 12, 31}}, {"00010101", {1, 1, 1}},
        {"50-5-5", {50, 5, 5}},        {"099-1-5", {99, 1, 5}},     {"1.1.5", {1, 1, 5}},
        {"999-3-5", {999, 3, 5}},
    };
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const auto& c : cases) {
        typeIntoPicker(QString::fromLatin1(c.typed));
        EXPECT_EQ(picker->Value(), c.date) << c.typed;
    }
    // A click into the year selects it: the typing replaces it rather than landing inside it.
    picker->SetValue(QDate(2026, 12, 14));
    ms::SetFocus(box);
    auto* text = picker->findChild<QLineEdit*>();
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->fontMetrics().horizontalAdvance("20"), text->height() / 2));
    QTest::keyClicks(picker, QStringLiteral("2025-3-5"));
    EXPECT_EQ(picker->Value(), QDate(2025, 3, 5));
}

// A year of noughts is no year: at the separator, or at the fourth nought, the box says so and
// keeps its date, the year lit so that the next digits type it again. The focus leaving a year
// typed short takes it as typed.
TEST_F(WidgetsTest, AYearOfNoughtsIsRefusedWithTheBoxsMessage)
{
    ms::test::MsgBoxRecorder boxes;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* text = picker->findChild<QLineEdit*>();
    for (const char* typed : {"0-", "00/", "000.", "0000"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        typeIntoPicker(QString::fromLatin1(typed));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("日期输入错误"));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, QString());
        EXPECT_EQ(picker->Value(), QDate(2026, 12, 14));
        EXPECT_EQ(text->text(), QStringLiteral("2026-12-14"));
        EXPECT_EQ(text->selectedText(), QStringLiteral("2026"));
        QTest::keyClicks(picker, QStringLiteral("2025-3-5"));
        EXPECT_EQ(picker->Value(), QDate(2025, 3, 5));
        EXPECT_EQ(boxes.count(), 1);
    }
    // A short year left by the focus is the year typed.
    const struct
    {
        const char* typed;
        QDate left;
    } leaving[] = {{"50", {50, 12, 14}}, {"099", {99, 12, 14}}, {"7", {7, 12, 14}}};
    boxes.clear();
    for (const auto& c : leaving) {
        typeIntoPicker(QString::fromLatin1(c.typed));
        ms::SetFocus(box);
        QCoreApplication::processEvents();
        EXPECT_EQ(picker->Value(), c.left) << c.typed;
        EXPECT_EQ(text->text(), ms::Format(c.left, u"yyyy-mm-dd")) << c.typed;
    }
    EXPECT_TRUE(boxes.empty());
}

// Typed digits are kept as typed or refused, never changed: a digit that would make no month or day,
// or a part that makes none at its separator, at Enter or as the focus leaves. The box says
// "日期输入错误" and keeps the date it held before that part, the part lit; the next digits type it
// again.
TEST_F(WidgetsTest, APartThatMakesNoDateIsRefusedAndTypedAgain)
{
    ms::test::MsgBoxRecorder boxes;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* text = picker->findChild<QLineEdit*>();
    const struct
    {
        const char* typed;
        QDate kept;      // the date held after the refusal
        const char* lit;  // the part lit to be typed again
        const char* again;
        QDate date;  // after typing again
    } cases[] = {
        {"2025-13", {2025, 12, 14}, "12", "5-5", {2025, 5, 5}},
        {"2025-2-30", {2025, 2, 14}, "14", "28", {2025, 2, 28}},
        {"2025-2-29", {2025, 2, 14}, "14", "1", {2025, 2, 1}},
        {"2025-4-31", {2025, 4, 14}, "14", "30", {2025, 4, 30}},
        {"2025-0-", {2025, 12, 14}, "12", "1-9", {2025, 1, 9}},
        {"2025-12-0-", {2025, 12, 14}, "14", "5", {2025, 12, 5}},
        {"2025-12-00", {2025, 12, 14}, "14", "31", {2025, 12, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        typeIntoPicker(QString::fromLatin1(c.typed));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("日期输入错误"));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, QString());
        EXPECT_EQ(picker->Value(), c.kept);
        EXPECT_EQ(text->text(), ms::Format(c.kept, u"yyyy-mm-dd"));
        EXPECT_EQ(text->selectedText(), QString::fromLatin1(c.lit));
        QTest::keyClicks(picker, QString::fromLatin1(c.again));
        ms::SetFocus(box);
        QCoreApplication::processEvents();
        EXPECT_EQ(picker->Value(), c.date);
        EXPECT_EQ(boxes.count(), 1);
    }

    // Enter on a part that makes no date goes no further than the box.
    std::vector<int> seen;
    ms::OnKeyPress(picker, [&](int& k) { seen.push_back(k); });
    boxes.clear();
    typeIntoPicker(QStringLiteral("2025-12-0"));
    QTest::keyClick(picker, Qt::Key_Return);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("日期输入错误"));
    EXPECT_EQ(picker->Value(), QDate(2025, 12, 14));
    EXPECT_EQ(text->selectedText(), QStringLiteral("14"));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ms::key::Enter), 0);
    QTest::keyClicks(picker, QStringLiteral("5"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->Value(), QDate(2025, 12, 5));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ms::key::Enter), 1);
    EXPECT_EQ(boxes.count(), 1);
}

// The focus leaving a part that makes no date: once it has moved, the box says so and takes the
// focus back, the part lit. Where the focus left for another window, the box keeps the date it held
// without a word.
TEST_F(WidgetsTest, APartTheFocusLeftMakingNoDateIsRefusedWhereThatIsSafe)
{
    ms::test::MsgBoxRecorder boxes;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* text = picker->findChild<QLineEdit*>();
    const struct
    {
        const char* typed;
        QDate kept;
        const char* lit;
    } cases[] = {
        {"2025-12-0", {2025, 12, 14}, "14"}, {"2025-0", {2025, 12, 14}, "12"},
        {"0", {2026, 12, 14}, "2026"},       {"000", {2026, 12, 14}, "2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        typeIntoPicker(QString::fromLatin1(c.typed));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->Value(), c.kept);
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("日期输入错误"));
        EXPECT_TRUE(picker->hasFocus());
        EXPECT_EQ(text->selectedText(), QString::fromLatin1(c.lit));
        // Leaving again is leaving the date held: nothing more is said.
        QTest::keyClick(picker, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(picker->Value(), c.kept);
    }

    // Another window taking the focus: the date held, no box.
    boxes.clear();
    typeIntoPicker(QStringLiteral("2025-12-0"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(picker->Value(), QDate(2025, 12, 14));
}

TEST_F(WidgetsTest, SelectsTheFirstCharacters)
{
    struct Case { QWidget* control; const char* text; int n; int length; };
    const Case cases[] = {
        {box, "会员资料", 2, 2}, {box, "abc", 5, 3}, {box, "abcdefg", 5, 5},
        {dropDown, "abcdefg", 5, 5}, {dropDown, "abc", 5, 3}, {memo, "abcdef", 3, 3},
        {box, "abc", 0, 0},
    };
    for (const auto& c : cases) {
        ms::SetText(c.control, QString::fromUtf8(c.text));
        ms::SelectFirst(c.control, c.n);
        EXPECT_EQ(ms::SelStart(c.control), 0) << c.text;
        EXPECT_EQ(ms::SelLength(c.control), c.length) << c.text << " " << c.n;
    }
    ms::SetText(box, QStringLiteral("会员资料"));
    ms::SelectFirst(box, 2);
    EXPECT_EQ(box->selectedText(), QStringLiteral("会员"));

    ms::SetText(dropDown, QStringLiteral("abcdef"));
    ms::SelectAll(dropDown);
    EXPECT_EQ(dropDown->lineEdit()->selectedText(), "abcdef");
    ms::SetSelection(box, 1, 2);
    EXPECT_EQ(ms::SelStart(box), 1);
    EXPECT_EQ(ms::SelLength(box), 2);
}

TEST_F(WidgetsTest, ABoxThatSelectsOnFocusKeepsItsWholeTextSelectedHoweverTheFocusComes)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setSelectAllOnFocus(true);
    box->setText(QStringLiteral("1,234.50"));
    struct Case { const char* way; std::function<void()> focus; };
    const Case cases[] = {
        {"mouse", [&] { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2)); }},
        {"tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"code", [&] { ms::SetFocus(box); }},
    };
    for (const Case& c : cases) {
        ms::SetFocus(dropDown);
        box->deselect();
        c.focus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box) << c.way;
        EXPECT_EQ(box->selectedText(), QStringLiteral("1,234.50")) << c.way;
    }
    // Once the box has the focus, a click places the cursor as in any box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    EXPECT_FALSE(box->hasSelectedText());
}

TEST_F(WidgetsTest, GivesFocusInAWindowThatIsNotActive)
{
    for (QWidget* control : std::initializer_list<QWidget*>{box, dropDown, list, picker, memo}) {
        ms::SetFocus(control);
        EXPECT_EQ(form.focusWidget(), control) << control->metaObject()->className();
    }
    ms::SetFocus(box);
    list->setEnabled(false);
    ms::SetFocus(list);
    EXPECT_EQ(form.focusWidget(), box);
}

TEST_F(WidgetsTest, MultiLineTextUsesCrLf)
{
    ms::SetText(memo, QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(memo->toPlainText(), "one\ntwo");
    EXPECT_EQ(ms::Text(memo), "one\r\ntwo");
}

}  // namespace


TEST(MemoBox, TheTypedLimitCountsLineBreaksAsTwoAndKeepsTheProgramsText)
{
    ms::MemoBox box;
    box.setTypedMaxLength(6);
    box.show();
    QTest::keyClicks(&box, "abcd");
    QTest::keyClick(&box, Qt::Key_Return);  // 4 + 2 = 6
    QTest::keyClicks(&box, "e");
    EXPECT_EQ(ms::Text(&box), QStringLiteral("abcd\r\n"));

    box.clear();
    QTest::keyClicks(&box, "abcde");
    QTest::keyClick(&box, Qt::Key_Return);  // a line break no longer fits
    EXPECT_EQ(ms::Text(&box), QStringLiteral("abcde"));

    box.clear();
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("会员联系内容测试"));
    QCoreApplication::sendEvent(&box, &ime);
    EXPECT_EQ(ms::Text(&box), QStringLiteral("会员联系内容"));

    box.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("12\n345678"));
    box.paste();
    EXPECT_EQ(ms::Text(&box), QStringLiteral("12\r\n34"));

    // Longer text set by the program stays whole and can be shortened, not lengthened.
    ms::SetText(&box, QStringLiteral("0123456789"));
    EXPECT_EQ(ms::Text(&box), QStringLiteral("0123456789"));
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(ms::Text(&box), QStringLiteral("0123456789"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(ms::Text(&box), QStringLiteral("012345678"));
}

TEST(MemoBox, TheLimitCountsWholeCharactersAndPastesNoNul)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");
    ms::MemoBox box;
    box.show();
    box.setTypedMaxLength(4);
    QGuiApplication::clipboard()->setText(QStringLiteral("ab") + smile + smile + QStringLiteral("c"));
    box.paste();
    EXPECT_EQ(ms::Text(&box), QStringLiteral("ab") + smile + smile);

    box.clear();
    QTest::keyClicks(&box, "abc");
    QInputMethodEvent ime;
    ime.setCommitString(smile + smile);
    QCoreApplication::sendEvent(&box, &ime);
    EXPECT_EQ(ms::Text(&box), QStringLiteral("abc") + smile);

    for (int limit : {4, 0}) {
        SCOPED_TRACE(limit);
        box.setTypedMaxLength(limit);
        box.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("bcd"));
        box.paste();
        EXPECT_EQ(ms::Text(&box), QStringLiteral("abcd"));
    }
}

TEST(Fonts, SongStandsInWithItsMetrics)
{
    // As the windows were measured: a Chinese character one em, a digit or letter half an em.
    const QFont song = ms::SongFont();
    EXPECT_EQ(QFontInfo(song).family(), "AR PL UMing CN");
    const QFontMetricsF m(song);
    const double em = m.horizontalAdvance(QStringLiteral("商"));
    EXPECT_NEAR(em, QFontInfo(song).pixelSize(), 0.5);
    EXPECT_NEAR(m.horizontalAdvance(QStringLiteral("202612001")), 4.5 * em, 0.5);
    EXPECT_NEAR(m.horizontalAdvance(QStringLiteral("ABCxyz")), 3 * em, 0.5);
    EXPECT_NEAR(m.height(), em, 1.0);
}
