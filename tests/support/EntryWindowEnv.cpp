/*
 * Seeds the test database through insertRow, reads order lines back through recordTexts, and
 * drives the menu-opened window with clicks, Enter presses and scripted message-box answers. The
 * window that openFromMenu stores serves focused(). checkEnter runs its cases in order, clearing
 * the box log before each, so each case is judged only by the boxes its own Enter raised.
 */
#include "support/EntryWindowEnv.h"

#include "store/dao/Database.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace ms::test {

// Logs in before any window is opened from the menu, since opening one needs a logged-in user.
EntryWindowEnv::EntryWindowEnv() { logInAs(1); }

void EntryWindowEnv::addGoods(const QString& code, const QString& name)
{
    insertRow(QStringLiteral("hw00"), {code, name, QStringLiteral("饮料"), QStringLiteral("550ml"), QStringLiteral("杭州"),
                                       QStringLiteral("瓶"), Currency::fromInt(3), Currency(), QStringLiteral("  ")});
}

void EntryWindowEnv::addStaff(const QString& code, const QString& name, const QString& status)
{
    insertRow(QStringLiteral("xs00"),
              {code, name, QStringLiteral("ZY"), QStringLiteral("男"), QDate(1990, 1, 1), QStringLiteral("110101199001010011"),
               QStringLiteral("北京市东城区"), QStringLiteral("13800001111"), QStringLiteral(" "), QDate(2020, 1, 1),
               QStringLiteral(" "), status});
}

void EntryWindowEnv::addLine(const Line& l)
{
    // An invalid delivery date is stored as the order date; for example, a Line with only a date
    // gets that date twice.
    insertRow(QStringLiteral("hw04"), {l.order, l.party, l.goods, l.date, l.delivery.isValid() ? l.delivery : l.date,
                                       l.staff, l.ordered, l.delivered, l.kind, l.state, l.remarks});
}

QStringList EntryWindowEnv::line(const QString& order, const QString& goods) const
{
    // The row is looked up by the two key values given, order first and goods second.
    return recordTexts(QStringLiteral("hw04"), QStringLiteral("ddbmi"), {order, goods});
}

QWidget* EntryWindowEnv::focused() const { return focusedControl(window_); }

std::pair<int, int> EntryWindowEnv::selection(const QWidget* box) { return selectionOf(box); }

void EntryWindowEnv::clickYes(QAbstractButton* button)
{
    // The answer is queued before the click so that the box the click raises finds it waiting.
    boxes.answer({mb::Yes});
    click(button);
}

void EntryWindowEnv::clickNo(QAbstractButton* button)
{
    boxes.answer({mb::No});
    click(button);
}

void EntryWindowEnv::clickGridRow(FlexGrid* grid, int row) { ms::test::clickGridRow(grid, row); }

QStringList EntryWindowEnv::gridRows(const FlexGrid* grid) { return gridTexts(grid); }

QStringList EntryWindowEnv::items(const QComboBox* box) { return comboTexts(box); }

void EntryWindowEnv::changeListsElsewhere()
{
    dao::Database db = open();
    // Each update only changes a key or the status of an existing row, so the lists differ without
    // a new row appearing.
    db.execute(QStringLiteral("update kh00 set khbm = 'K0009' where khbm = 'K0003'"));
    db.execute(QStringLiteral("update xs00 set khzt = '1' where xsbm = 'S0002'"));
    db.execute(QStringLiteral("update hw00 set hwbm = 'G0009' where hwbm = 'G0002'"));
}

void EntryWindowEnv::expectBox(const QString& prompt, int style, const QString& title)
{
    // Stops the test here so that boxes.last() is never read from an empty log.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.last().prompt, prompt);
    EXPECT_EQ(boxes.last().style, style);
    EXPECT_EQ(boxes.last().title, title);
}

void EntryWindowEnv::checkEnter(const std::vector<EnterCase>& cases)
{
    for (const EnterCase& c : cases) {
        // A null typed text shows as empty in the trace.
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + (c.typed ? c.typed : ""));
        boxes.clear();
        if (c.typed)
            retype(c.box, QString::fromUtf8(c.typed));
        pressEnter(c.box);
        // An empty message means the Enter must raise no box at all; a non-empty one means exactly
        // one.
        if (*c.message) {
            ASSERT_EQ(boxes.count(), 1);
            expectBox(QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        }
        EXPECT_EQ(focused(), c.focus);
        // A zero length skips the selection check, so a case like {0, 0} leaves it unchecked.
        if (c.selected.second) {
            EXPECT_EQ(selection(c.focus), c.selected);
        }
        // A null textAfter leaves the box's text unchecked.
        if (c.textAfter) {
            EXPECT_EQ(Text(c.box), QString::fromUtf8(c.textAfter));
        }
    }
}

}  // namespace ms::test
