/*
 * Implements the helpers of the person-window fixture. The constructor logs in before any test
 * runs, and most helpers work on `w`, so `openFromMenu` must have set it before `listNames`,
 * `clickName`, `focused` or `backgroundPoint` is called. `find` returns the recordset left at the
 * seek, matched or not, and `texts` hands the code on to `recordTexts` as a one-value key.
 * `clickYes` queues the answer before it clicks.
 */
#include "members/PersonWindowEnv.h"

#include "support/Ui.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

namespace ms::test {

// Every test of this fixture starts logged in as user 1.
PersonWindowEnv::PersonWindowEnv() { logInAs(1); }

dao::Recordset PersonWindowEnv::find(const QString& table, const QString& index, const QString& code)
{
    dao::Database db = open();
    dao::Recordset rs = db.openTable(table);
    rs.setIndex(index);
    rs.seek(QStringLiteral("="), {code});
    return rs;
}

QStringList PersonWindowEnv::texts(const QString& table, const QString& index, const QString& code)
{
    return recordTexts(table, index, {code});
}

QWidget* PersonWindowEnv::focused() const { return focusedControl(w); }

QStringList PersonWindowEnv::listNames() const { return listTexts(w->LisHymc); }

void PersonWindowEnv::clickName(const QString& name, int occurrence)
{
    const QStringList names = listNames();
    int row = -1;
    // Each pass searches from just after the last match, so occurrence n ends on the (n+1)-th
    // entry of that text: for {张三, 李四, 张三} and occurrence 1, the first pass gives row 0 and the
    // second gives row 2. A missing entry fails the assertion, which returns before any click.
    for (int seen = 0; seen <= occurrence; ++seen) {
        row = int(names.indexOf(name, row + 1));
        ASSERT_GE(row, 0) << name.toStdString();
    }
    clickListRow(w->LisHymc, row);
}

void PersonWindowEnv::moveMouse(QWidget* target, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

QPoint PersonWindowEnv::backgroundPoint() const
{
    // Scans the window on a 3-pixel grid from (1,1) and returns the first point where `childAt`
    // finds no control.
    for (int y = 1; y < w->height(); y += 3)
        for (int x = 1; x < w->width(); x += 3)
            if (!w->childAt(x, y))
                return {x, y};
    ADD_FAILURE() << "no background";
    return {};
}

std::pair<int, int> PersonWindowEnv::selection(const QWidget* box) { return selectionOf(box); }

void PersonWindowEnv::clickYes(QAbstractButton* button)
{
    // The Yes is queued before the click, so it is waiting when the click's question box comes up.
    boxes.answer({mb::Yes});
    click(button);
}

}  // namespace ms::test
