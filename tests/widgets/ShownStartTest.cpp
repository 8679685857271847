#include "support/Screens.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace ms::test {
namespace {

// Names and numbers longer than their boxes, as a shop's goods names and order numbers are.
const QString Salt = QStringLiteral("精制加碘食用细盐（特级）");
const QString Water = QStringLiteral("农夫山泉饮用天然水（大瓶）");
const QString Order = QStringLiteral("CG-2026121600001-01");

class ShownStart : public ::testing::Test
{
protected:
    ShownStart()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{box, shown, dropDown, other}) {
            w->setFixedWidth(90);
            layout->addWidget(w);
        }
        shown->setReadOnly(true);
        dropDown->SetItems({Order, Salt, Water});
        form.show();
    }

    // The box shows the text whole from its first character; the text is longer than the box,
    // so that it could show another part of it.
    static void expectStart(QLineEdit* edit, const QString& text, const char* how)
    {
        EXPECT_EQ(edit->text(), text) << how;
        EXPECT_GT(edit->fontMetrics().horizontalAdvance(text), edit->width()) << how << ": the text fits the box";
        EXPECT_EQ(ScrolledOutLeft(edit), 0) << how;
    }

    QWidget form;
    TextBox* box = new TextBox;
    TextBox* shown = new TextBox;
    ComboBox* dropDown = new ComboBox(ComboBox::Style::DropDown);
    TextBox* other = new TextBox;
};

// Whatever way the program puts a text into a box, or the clerk picks it from a list, the box
// shows it from its start: a new text, and the same text again after the view has moved on.
TEST_F(ShownStart, TextTheProgramSetsOrTheClerkPicksShowsFromItsStart)
{
    QLineEdit* combo = dropDown->lineEdit();
    struct Case
    {
        const char* how;
        QLineEdit* edit;
        std::function<void()> set;
        QString text;
    };
    const Case cases[] = {
        {"the box's own set", box, [&] { box->setText(Salt); }, Salt},
        {"the box's own set, unchanged", box, [&] { box->setText(Salt); }, Salt},
        {"the common set", box, [&] { SetText(box, Water); }, Water},
        {"the common set, unchanged", box, [&] { SetText(box, Water); }, Water},
        {"a read-only box", shown, [&] { SetText(shown, Salt); }, Salt},
        {"a read-only box, unchanged", shown, [&] { SetText(shown, Salt); }, Salt},
        {"a read-only box's own set, unchanged", shown, [&] { shown->setText(Salt); }, Salt},
        {"the combo's text", combo, [&] { dropDown->SetText(Water); }, Water},
        {"the combo's text, unchanged", combo, [&] { dropDown->SetText(Water); }, Water},
        {"the common set of a combo, unchanged", combo, [&] { SetText(dropDown, Water); }, Water},
        {"the combo's edit text, unchanged", combo, [&] { dropDown->setEditText(Water); }, Water},
        {"an item chosen", combo, [&] { dropDown->SetListIndex(1); }, Salt},
        {"an item chosen, unchanged", combo, [&] { dropDown->SetListIndex(1); }, Salt},
        {"an item chosen by its index, unchanged", combo, [&] { dropDown->setCurrentIndex(1); }, Salt},
        {"an item picked", combo, [&] { pickFromList(dropDown, 0); }, Order},
        {"an item picked, unchanged", combo, [&] { pickFromList(dropDown, 0); }, Order},
        {"the next item by the arrow key", combo, [&] { QTest::keyClick(dropDown, Qt::Key_Down); }, Salt},
    };
    for (const Case& c : cases) {
        // The view at the end of the text, where typing or Qt's own set leaves it.
        c.edit->end(false);
        c.set();
        expectStart(c.edit, c.text, c.how);
    }
}

// A selection the program makes after a look-up holds, and the box shows the text's start.
TEST_F(ShownStart, ASelectionHoldsWithTheTextShownFromItsStart)
{
    struct Case
    {
        const char* how;
        QWidget* control;
        QLineEdit* edit;
        std::function<void(QWidget*)> select;
        QString selected;
    };
    const Case cases[] = {
        {"the whole text", box, box, [](QWidget* w) { SelectAll(w); }, Salt},
        {"its first five characters", box, box, [](QWidget* w) { SelectFirst(w, 5); }, Salt.left(5)},
        {"a combo's whole text", dropDown, dropDown->lineEdit(), [](QWidget* w) { SelectAll(w); }, Salt},
        {"a read-only box's whole text", shown, shown, [](QWidget* w) { SelectAll(w); }, Salt},
    };
    for (const Case& c : cases) {
        SetText(c.control, Salt);
        SetFocus(c.control);
        c.select(c.control);
        EXPECT_EQ(c.edit->selectedText(), c.selected) << c.how;
        EXPECT_EQ(SelStart(c.control), 0) << c.how;
        expectStart(c.edit, Salt, c.how);
    }
}

// A box that selects its text as it gets the focus, and any box the clerk tabs into, select the
// whole text and show its start.
TEST_F(ShownStart, TheFocusSelectsTheWholeTextAndShowsItsStart)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setSelectAllOnFocus(true);
    struct Case
    {
        const char* how;
        QLineEdit* edit;
        std::function<void()> focus;
    };
    const Case cases[] = {
        {"by the mouse", box, [&] { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }},
        {"by code", box, [&] { SetFocus(box); }},
        {"by the tab key", shown, [&] { SetFocus(box); QTest::keyClick(box, Qt::Key_Tab); }},
    };
    for (const Case& c : cases) {
        SetFocus(other);
        SetText(c.edit, Water);
        c.edit->end(false);
        c.focus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.edit) << c.how;
        EXPECT_EQ(c.edit->selectedText(), Water) << c.how;
        expectStart(c.edit, Water, c.how);
    }
}

// What the clerk types, pastes or commits through an input method stands where the clerk
// types it, the view following the cursor, in a text the program set before too.
TEST_F(ShownStart, TypedTextShowsWhereTheClerkTypes)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("（大瓶）"));
    QLineEdit* combo = dropDown->lineEdit();
    struct Case
    {
        const char* how;
        QWidget* control;
        QLineEdit* edit;
        std::function<void()> type;
        QString text;
    };
    const Case cases[] = {
        {"keys", box, box, [&] { QTest::keyClicks(box, "ABCDEFGHIJKLMNOP"); }, Salt + QStringLiteral("ABCDEFGHIJKLMNOP")},
        {"an input method", box, box, [&] { typeText(box, QStringLiteral("饮用天然水")); }, Salt + QStringLiteral("饮用天然水")},
        {"a paste", box, box, [&] { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); }, Salt + QStringLiteral("（大瓶）")},
        {"keys in a combo", dropDown, combo, [&] { QTest::keyClicks(combo, "0000000001"); }, Salt + QStringLiteral("0000000001")},
    };
    for (const Case& c : cases) {
        SetText(c.control, Salt);
        SetFocus(c.control);
        c.edit->end(false);
        c.type();
        EXPECT_EQ(c.edit->text(), c.text) << c.how;
        EXPECT_EQ(c.edit->cursorPosition(), c.text.size()) << c.how;
        // The view follows the cursor to the end: the text's start scrolled out of sight.
        EXPECT_GT(ScrolledOutLeft(c.edit), 0) << c.how;
        const int cursorX = c.edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_TRUE(c.edit->rect().contains(cursorX, c.edit->height() / 2)) << c.how;
    }
    // Typed into the middle, the text goes in where the cursor stands.
    SetText(box, Salt);
    box->setCursorPosition(2);
    QTest::keyClicks(box, "AB");
    EXPECT_EQ(box->text(), Salt.left(2) + QStringLiteral("AB") + Salt.mid(2));
    EXPECT_EQ(box->cursorPosition(), 4);
}

}  // namespace
}  // namespace ms::test
