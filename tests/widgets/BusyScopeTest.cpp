/*
 * Checks that a BusyScope opened on a window disables its buttons, frame, option buttons, combo
 * with its line edit and grid while the text box stays enabled, and gives each control back its
 * state when the scope ends. A fixture builds one window holding each kind of control; each test
 * opens a scope on it, acts during the run and checks the controls after end() or after the scope
 * is destroyed. The cases cover setEnabled calls made during the run, focus asked for during the
 * run, and one scope nested in another.
 */
#include "widgets/BusyScope.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ms;

namespace {

// A stand-in window with one control of every kind the scope holds, and a text box it does not.
class BusyWindow : public ::testing::Test
{
protected:
    BusyWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        find = MakeButton(&window, "CmdFind", "查询");
        print = MakeButton(&window, "CmdPint", "打印");
        frame = MakeControl<QGroupBox>(&window, "Fram1", "排序方法");
        ascending = MakeControl<QRadioButton>(frame, "OptPlss", "升序");
        descending = MakeControl<QRadioButton>(frame, "OptPljs", "降序");
        // The group makes the two options exclusive and ascending starts checked, so a click that
        // got through to descending would show as a change of check.
        auto* group = new QButtonGroup(frame);
        group->addButton(ascending);
        group->addButton(descending);
        ascending->setChecked(true);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(ascending);
        frameLayout->addWidget(descending);
        combo = MakeControl<ComboBox>(&window, "CboHybm", ComboBox::Style::DropDown);
        grid = MakeControl<FlexGrid>(&window, "MSFGrid");
        box = MakeTextBox(&window, "TxtKhmc");
        for (QWidget* w : std::initializer_list<QWidget*>{find, print, frame, combo, grid, box})
            layout->addWidget(w);
        window.show();
        // The window is shown, activated and its events processed before any test asks for focus,
        // which the focus test checks with hasFocus.
        window.activateWindow();
        QApplication::processEvents();
    }

    QWidget window;
    QPushButton* find;
    QPushButton* print;
    QGroupBox* frame;
    QRadioButton* ascending;
    QRadioButton* descending;
    ComboBox* combo;
    FlexGrid* grid;
    TextBox* box;
};

}  // namespace

TEST_F(BusyWindow, HoldsTheActionControlsAndLetsTheTextBoxesBe)
{
    BusyScope busy(&window);
    // The combo's line edit is checked apart from the combo, since it is its own widget.
    for (QWidget* w : std::initializer_list<QWidget*>{find, print, frame, ascending, descending, combo,
                                                      combo->lineEdit(), grid})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(BusyScope::isBusy(descending));

    // A click on a held option changes nothing.
    QTest::mouseClick(descending, Qt::LeftButton);
    // Descending is disabled, so the click is dropped and ascending keeps the check.
    EXPECT_TRUE(ascending->isChecked());
    EXPECT_FALSE(descending->isChecked());

    busy.end();
    for (QWidget* w : std::initializer_list<QWidget*>{find, print, frame, ascending, descending, combo,
                                                      combo->lineEdit(), grid})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(BusyScope::isBusy(descending));
}

TEST_F(BusyWindow, EachControlEndsAsTheHandlerLastLeftItOrAsItWas)
{
    struct Case
    {
        bool before;
        std::vector<bool> handlerSets;  // setEnabled calls during the run, in order
        bool after;
    };
    // The last call made during the run wins, else the state from before. For example {true,
    // {false, true}, true} ends enabled after a disable then an enable, while {false, {}, false}
    // has no call and returns to disabled.
    const Case cases[] = {
        {true, {}, true},   {false, {}, false},       {false, {true}, true},
        {true, {false}, false}, {true, {false, true}, true}, {false, {true, false}, false},
    };
    for (const Case& c : cases) {
        print->setEnabled(c.before);
        {
            BusyScope busy(&window);
            for (bool enabled : c.handlerSets) {
                print->setEnabled(enabled);
                EXPECT_FALSE(print->isEnabled()) << "held while the scope runs";
            }
        }
        // The inner braces close the scope, so this checks what its destruction restores.
        EXPECT_EQ(print->isEnabled(), c.after) << c.before << " " << c.handlerSets.size();
    }
}

TEST_F(BusyWindow, TheLastFocusAskedLandsWhenTheScopeEndsOtherwiseTheOldOneStays)
{
    SetFocus(combo);
    ASSERT_TRUE(combo->hasFocus());
    {
        BusyScope busy(&window);
    }
    EXPECT_TRUE(combo->hasFocus());

    {
        BusyScope busy(&window);
        // Two requests while busy: only the last, find, is expected to land, and not before the
        // scope ends, since find is disabled until then.
        SetFocus(box);
        SetFocus(find);
        EXPECT_FALSE(find->hasFocus());
    }
    EXPECT_TRUE(find->hasFocus());
}

TEST_F(BusyWindow, AnInnerScopeLeavesTheWindowToTheOuterOne)
{
    BusyScope outer(&window);
    {
        // The inner scope's end must not re-enable what the outer one still holds, even after an
        // enable call made inside it.
        BusyScope inner(&window);
        find->setEnabled(true);
    }
    EXPECT_FALSE(find->isEnabled());
    outer.end();
    EXPECT_TRUE(find->isEnabled());
}
