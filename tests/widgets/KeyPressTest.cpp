/*
 * Tests the key handlers that ms attaches to controls. A handler receives the character code of
 * each key by reference, and setting it to 0 keeps the key from the control. One shown form holds
 * a control of each kind, and record() installs a handler that logs every code into seen. Keys
 * arrive through QTest clicks, and typed Chinese arrives through input-method commit events.
 * Further cases cover swallowing, KeyDown order, throwing handlers, handler replacement and
 * handlers that delete their own control.
 */
#include "core/RuntimeError.h"
#include "support/Printers.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/TextBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Text an input method commits, as typed Chinese arrives.
void commit(QWidget* widget, const QString& text)
{
    // An empty preedit with no attributes, so the commit string goes straight into the control. It
    // is sent synchronously, so seen is filled before commit returns.
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

// One window with one control of each kind the key handlers serve.
class KeyPressTest : public ::testing::Test
{
protected:
    KeyPressTest()
    {
        // Adding a control to the layout makes form its parent, so form deletes the controls; the
        // raw pointer members own nothing.
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{text, dropDown, list, picker, memo, button})
            layout->addWidget(w);
        // Two items give the drop-down list choices for the KeyDown test, which picks index 0.
        list->AddItem(QStringLiteral("男"));
        list->AddItem(QStringLiteral("女"));
        form.show();
    }

    // Records every code the control's KeyPress sees and swallows those in swallowed.
    std::vector<int>& record(QWidget* control, std::vector<int> swallowed = {})
    {
        // Cleared on each call, so a case sees only its own keys.
        seen.clear();
        // This replaces any handler the control had before. swallowed is captured by value, so it
        // outlives the call. Each code is logged before it is zeroed, so swallowed keys still
        // appear in seen.
        ms::OnKeyPress(control, [this, swallowed](int& k) {
            seen.push_back(k);
            for (int s : swallowed)
                if (k == s)
                    k = 0;
        });
        return seen;
    }

    QWidget form;
    ms::TextBox* text = new ms::TextBox;
    ms::ComboBox* dropDown = new ms::ComboBox(ms::ComboBox::Style::DropDown);
    ms::ComboBox* list = new ms::ComboBox(ms::ComboBox::Style::DropDownList);
    ms::DatePicker* picker = new ms::DatePicker;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QPushButton* button = new QPushButton(QStringLiteral("保存"));
    std::vector<int> seen;
};

TEST_F(KeyPressTest, GivesTheCharacterCodes)
{
    struct Case { Qt::Key key; Qt::KeyboardModifiers modifiers; int ascii; };
    // Keys with a character give its code. Arrows, Tab, Ctrl or Alt chords and function keys give
    // none, and the handler is not called for them.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Space, Qt::NoModifier, 32},  {Qt::Key_A, Qt::NoModifier, 'a'},
        {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_Left, Qt::NoModifier, 0},    {Qt::Key_Tab, Qt::NoModifier, 0},
        {Qt::Key_C, Qt::ControlModifier, 0},  {Qt::Key_B, Qt::AltModifier, 0},
        {Qt::Key_F1, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        record(text);
        QTest::keyClick(text, c.key, c.modifiers);
        if (c.ascii == 0)
            EXPECT_TRUE(seen.empty()) << c.key;
        else
            EXPECT_EQ(seen, std::vector<int>{c.ascii}) << c.key;
    }
    record(text);
    // A character click arrives as 'A' itself, while Key_A without Shift above gave 'a'.
    QTest::keyClick(text, 'A');
    EXPECT_EQ(seen, std::vector<int>{'A'});
}

TEST_F(KeyPressTest, SwallowedEnterNeverReachesTheControl)
{
    QComboBox plain;  // Qt's own combo adds typed text on Enter: proof that the key was kept from it
    plain.setEditable(true);
    QSignalSpy returned(text, &QLineEdit::returnPressed);
    QSignalSpy pickerDone(picker, &QAbstractSpinBox::editingFinished);

    // Return and keypad Enter both give 13. A returnPressed count of 0 shows the line edit never
    // saw either key.
    record(text, {13});
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(seen, (std::vector<int>{13, 13}));

    record(&plain, {13});
    QTest::keyClicks(&plain, "new");
    QTest::keyClick(&plain, Qt::Key_Return);
    // On Return, an editable QComboBox adds "new" as an item; a count of 0 shows it did not.
    EXPECT_EQ(plain.count(), 0);

    record(picker, {13});
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(pickerDone.count(), 0);

    record(memo, {13});
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    // No line break follows the "a".
    EXPECT_EQ(memo->toPlainText(), "a");

    // Not swallowed, the same keys do reach them.
    record(text);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(returned.count(), 1);
    record(&plain);
    QTest::keyClick(&plain, Qt::Key_Return);
    EXPECT_EQ(plain.count(), 1);
}

TEST_F(KeyPressTest, SwallowedBlankIsNotTyped)
{
    for (QWidget* control : std::initializer_list<QWidget*>{text, dropDown}) {
        record(control, {32});
        QTest::keyClicks(control, "ab c ");
        // The blanks were swallowed but still logged, so seen has five codes while the text has
        // three characters.
        EXPECT_EQ(ms::Text(control), "abc") << control->metaObject()->className();
        EXPECT_EQ(seen, (std::vector<int>{'a', 'b', 32, 'c', 32}));
    }
}

TEST_F(KeyPressTest, EnterLetThroughStartsANewLineInAMultiLineBox)
{
    record(memo);
    QTest::keyClicks(memo, "ab");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "c");
    // Text reports the memo's line break as CR LF.
    EXPECT_EQ(ms::Text(memo), "ab\r\nc");
    EXPECT_EQ(seen.at(2), 13);
}

TEST_F(KeyPressTest, ReachesTheComboBoxesAndTheDatePicker)
{
    record(list, {32});
    // Focus lets Space reach the list.
    ms::SetFocus(list);
    QTest::keyClick(list, Qt::Key_Space);  // would open the list
    EXPECT_FALSE(list->view()->isVisible());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(seen, (std::vector<int>{32, 13}));

    // The birthday picker lets Enter through and moves on.
    record(picker);
    // This replaces the handler set by record but keeps logging into the seen that record just
    // cleared.
    ms::OnKeyPress(picker, [&](int& k) {
        seen.push_back(k);
        if (k == ms::key::Enter)
            ms::SetFocus(memo);
    });
    ms::SetFocus(picker);
    const QDate before = picker->Value();
    QTest::keyClick(picker, Qt::Key_Space);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(seen, (std::vector<int>{32, 13}));
    EXPECT_EQ(form.focusWidget(), memo);
    // Space neither swallowed nor acted on leaves the date as it was.
    EXPECT_EQ(picker->Value(), before);
}

TEST_F(KeyPressTest, CommittedChineseIsNoKeyPressButItsBlanksAre)
{
    // Committed Han characters raise no KeyPress. Only the ASCII blank raises 32 and is dropped;
    // the full-width blank U+3000 raises nothing and stays in the text.
    record(text, {32});
    commit(text, QStringLiteral("会员"));
    EXPECT_TRUE(seen.empty());
    commit(text, QStringLiteral("资 料\u3000"));
    EXPECT_EQ(seen, std::vector<int>{32});
    EXPECT_EQ(text->text(), QStringLiteral("会员资料\u3000"));

    record(dropDown, {32});
    commit(dropDown, QStringLiteral("编 码"));
    // The combo's edit drops a swallowed committed blank too.
    EXPECT_EQ(dropDown->Text(), QStringLiteral("编码"));
}

TEST_F(KeyPressTest, KeyDownComesFirstAndCanSwallowTheKey)
{
    std::vector<std::pair<int, int>> downs;
    record(list);
    // KeyDown runs before KeyPress and gets the key code with the shift bits. Zeroing Down keeps
    // the arrow from the list.
    ms::OnKeyDown(list, [&](int& code, int shift) {
        downs.emplace_back(code, shift);
        if (code == ms::keycode::Down)
            code = 0;
    });
    // With index 0 chosen, a move by the Down arrow would show.
    list->SetListIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down);
    // Shift goes down first, then A with the shift bit.
    const std::vector<std::pair<int, int>> expected{
        {13, 0}, {16, ms::shiftbit::Shift}, {'A', ms::shiftbit::Shift}, {40, 0}};
    // Return gives 13 for KeyDown as well. Shift raises its own 16, set with the Shift bit because
    // it is held.
    EXPECT_EQ(downs, expected);
    EXPECT_EQ(seen, (std::vector<int>{13, 'a'}));
    EXPECT_EQ(list->ListIndex(), 0);  // the swallowed arrow did not move the choice
}

TEST_F(KeyPressTest, AThrowingHandlerSwallowsTheKeyAndStopsThere)
{
    // The error is caught around the handler. 'x' is dropped, and the next key is handled again.
    ms::OnKeyPress(text, [](int& k) {
        if (k == 'x')
            throw ms::RuntimeError(3022, QStringLiteral("boom"));
    });
    EXPECT_NO_THROW(QTest::keyClicks(text, "axb"));
    EXPECT_EQ(text->text(), "ab");
}

TEST_F(KeyPressTest, ALaterHandlerReplacesTheFirstAndAnEmptyOneRemovesIt)
{
    int first = 0;
    int second = 0;
    // The second call replaces the first, so first stays at 0. The empty handler below removes it,
    // so B is counted by neither, yet both letters are typed.
    ms::OnKeyPress(text, [&](int&) { ++first; });
    ms::OnKeyPress(text, [&](int&) { ++second; });
    QTest::keyClick(text, Qt::Key_A);
    ms::OnKeyPress(text, {});
    QTest::keyClick(text, Qt::Key_B);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(text->text(), "ab");
}

TEST_F(KeyPressTest, AHandlerMayDeleteItsControl)
{
    auto* doomed = new ms::TextBox(&form);
    // The control is deleted inside its own key event, and watch turns null when that happens.
    // Only a press is sent, since a release would go to the deleted control.
    ms::OnKeyPress(doomed, [doomed](int& k) {
        if (k == ms::key::Enter)
            delete doomed;
    });
    QPointer<QWidget> watch = doomed;
    QTest::keyPress(doomed, Qt::Key_Return);
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
