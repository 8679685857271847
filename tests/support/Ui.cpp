/*
 * Helpers that drive real Qt widgets as a user would. They use QTest key and mouse clicks, input
 * method commits for text QTest cannot type, and action triggers guarded by a reachability check.
 * clickInto, pressAlt and pickFromList end with settle, so what they started has finished when
 * they return; the others leave that to the caller. The ASSERT-based helpers return early on a bad
 * row while the test goes on.
 */
#include <gtest/gtest.h>

#include "support/Ui.h"

#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>

namespace ms::test {

void typeText(QWidget* control, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        // An ASCII character goes as a key click of its Latin-1 code.
        if (c.unicode() < 128) {
            QTest::keyClick(control, c.toLatin1());
            ++i;
            continue;
        }
        // Each character whole: the two halves of one outside the Basic Multilingual Plane in one
        // commit, as an input method sends it.
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        // For 'a' followed by a character outside the Basic Multilingual Plane, 'a' is a key
        // click. Then i sits on a high surrogate followed by a low one, so units is 2 and both
        // halves go in one commit; an unpaired surrogate goes alone.
        QInputMethodEvent event;
        event.setCommitString(text.mid(i, units));
        // The event is sent to the focus proxy when there is one, as with a combo box whose line
        // edit takes its focus.
        QCoreApplication::sendEvent(control->focusProxy() ? control->focusProxy() : control, &event);
        i += units;
    }
}

void retype(QWidget* control, const QString& text)
{
    // Ctrl+A selects everything and Delete removes it, so the typing starts from an empty box.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    typeText(control, text);
}

void pressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(control, key, modifiers);
}

void pressEnter(QWidget* control) { QTest::keyClick(control, Qt::Key_Return); }
void pressEsc(QWidget* control) { QTest::keyClick(control, Qt::Key_Escape); }

void pressAlt(Qt::Key letter)
{
    // Alt shortcuts go to whatever control has the focus, not to a given one; with none, the test
    // fails and nothing is sent.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "no control has the keyboard focus";
        return;
    }
    QTest::keyClick(focus, letter, Qt::AltModifier);
    settle();
}

void click(QAbstractButton* button)
{
    // A null, hidden or disabled button is skipped without a failure, as a user could not click
    // it.
    if (!button || !button->isVisible() || !button->isEnabled())
        return;
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickInto(QWidget* control)
{
    // Clicks the centre of the control's own rect; settle lets the focus change take effect.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    settle();
}

bool reachable(const QAction* action)
{
    if (!action || !action->isEnabled())
        return false;
    // Every menu that holds the item must itself be reachable.
    for (QObject* w : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(w))
            if (menu->menuAction() != action && !reachable(menu->menuAction()))
                return false;
    }
    return true;
}

bool trigger(QAction* action)
{
    if (!reachable(action))
        return false;
    action->trigger();
    return true;
}

QWidget* focusedControl(const QWidget* window)
{
    QWidget* f = window ? window->focusWidget() : nullptr;
    // An editable combo box's focus sits on its inner line edit, a child of the combo, so the
    // combo is returned in its place.
    if (f && f->parentWidget() && qobject_cast<QComboBox*>(f->parentWidget()))
        return f->parentWidget();
    return f;
}

std::pair<int, int> selectionOf(const QWidget* box) { return {SelStart(box), SelLength(box)}; }

void settle()
{
    // processEvents alone leaves deferred deletions queued, so they are sent before it and again
    // after it, for deletions the processed events posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickGridRow(FlexGrid* grid, int row)
{
    // The grid is refreshed first so the view matches it. Grid row r is view row r - 1, since row
    // 0 is the header; for example, row 3 clicks model row 2, 10 pixels into column 0 and half the
    // row height down.
    grid->refresh();
    QTableView* view = grid->view();
    if (row == 0) {
        QWidget* header = view->horizontalHeader()->viewport();
        // The header is clicked 10 pixels from its left edge, half its height down.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(10, header->height() / 2));
        return;
    }
    view->scrollTo(view->model()->index(row - 1, 0));
    const QPoint centre(view->columnViewportPosition(0) + 10,
                        view->rowViewportPosition(row - 1) + view->rowHeight(row - 1) / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
}

void clickListRow(ListBox* list, int row)
{
    // A failed ASSERT ends this helper early on a bad row; the calling test goes on running.
    ASSERT_GE(row, 0);
    ASSERT_LT(row, list->ListCount());
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

QStringList comboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

void pickFromList(QComboBox* box, int row)
{
    ASSERT_GE(row, 0);
    ASSERT_LT(row, box->count());
    // The popup is opened and settled, and must be visible before its row is clicked; the settle
    // after the click lets the pick take effect.
    box->showPopup();
    settle();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible());
    const QModelIndex index = box->model()->index(row, box->modelColumn());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    settle();
}

QStringList listTexts(const ListBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->ListCount(); ++i)
        texts << list->List(i);
    return texts;
}

QStringList gridTexts(const FlexGrid* grid)
{
    QStringList rows;
    // Starts at row 1, since row 0 is the header.
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

}  // namespace ms::test
