#pragma once

// Driving real windows from tests: typing, keys, clicks, menus.

#include <QAbstractButton>
#include <QComboBox>
#include <QAction>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

#include <gtest/gtest.h>

namespace ms {
class FlexGrid;
class ListBox;
}

namespace ms::test {

// Types the text into the control as a user would: ASCII by key presses, other characters each
// whole as an input method's commit (QTest cannot send them as keys).
void typeText(QWidget* control, const QString& text);
// Replaces the control's text with the typed text (select all, then type).
void retype(QWidget* control, const QString& text);
void pressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void pressEnter(QWidget* control);
void pressEsc(QWidget* control);
// Alt and the letter as a user presses them: to the control that has the keyboard focus (the
// program's window active); then the events they posted run.
void pressAlt(Qt::Key letter);
// Clicks the button with the mouse (a disabled or hidden button does nothing).
void click(QAbstractButton* button);
// A left click in the middle of the control, as a user gives a box the focus.
void clickInto(QWidget* control);
// Triggers a menu item as a user would; false when it is unavailable (itself or a menu above).
bool trigger(QAction* action);
// Whether the item can be reached: it and every menu above it available.
bool reachable(const QAction* action);

// The window's focused control; the edit part of a combo box stands for the combo box.
QWidget* focusedControl(const QWidget* window);
// The selection of a box as (start, length).
std::pair<int, int> selectionOf(const QWidget* box);

// A mouse click on a row of the grid (0: the header).
void clickGridRow(FlexGrid* grid, int row);
// Every row of the grid below the header, its cells joined by '|'.
QStringList gridTexts(const FlexGrid* grid);

// A mouse click on a row of the list box, scrolled into view first.
void clickListRow(ListBox* list, int row);
// Every row of the list box.
QStringList listTexts(const ListBox* list);
// Every item of the combo box.
QStringList comboTexts(const QComboBox* box);
// Opens the combo box's list and clicks its row, as a user picks an item.
void pickFromList(QComboBox* box, int row);

// Runs the posted events, deferred deletions included.
void settle();

// A child by its object name; the test fails when there is none.
template <class T>
T* child(QObject* parent, const QString& name)
{
    T* c = parent ? parent->findChild<T*>(name) : nullptr;
    if (!c)
        ADD_FAILURE() << "no child " << name.toStdString();
    return c;
}

}  // namespace ms::test
