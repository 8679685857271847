#pragma once

#include "core/Currency.h"
#include "forms/Form.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"

#include <QComboBox>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include <utility>

namespace ms {
class FlexGrid;
}

namespace ms::test {

// The main window over a freshly created database, logged in as an administrator, for an entry
// window opened from its menu item, with the rows the goods, order and stock windows need (goods,
// staff, members, order lines) and the usual ways to drive and read the window.
class EntryWindowEnv : public ShellDbEnv
{
protected:
    EntryWindowEnv();

    // Opens the window from the menu; the boxes of its loading are forgotten.
    template <class W>
    W* openFromMenu(const char* item)
    {
        window_ = ShellDbEnv::openFromMenu<W>(item);
        return static_cast<W*>(window_);
    }

    void addGoods(const QString& code, const QString& name);
    // An xs00 row; status "1" active, "2" cancelled.
    void addStaff(const QString& code, const QString& name, const QString& status = QStringLiteral("1"));

    // An order line as stored.
    struct Line
    {
        QString order;
        QString party;
        QString goods;
        QDate date;
        QString staff = QStringLiteral("S0001");
        Currency ordered = Currency::fromInt(10);
        Currency delivered = {};
        QString kind = QStringLiteral("A");
        QString state = QStringLiteral("A");
        QString remarks = QStringLiteral("  ");
        QDate delivery = {};  // the order date when not given
    };
    void addLine(const Line& line);
    // Every column of the line as text (Null as "<null>", dates "yyyy-MM-dd", money as plain
    // digits); empty when there is none.
    QStringList line(const QString& order, const QString& goods) const;

    // The window's focus widget; the edit part of a combo box stands for the combo box.
    QWidget* focused() const;
    // The selection of a box as (start, length).
    static std::pair<int, int> selection(const QWidget* box);
    // Answers the question Yes (or No) and clicks the button.
    void clickYes(QAbstractButton* button);
    void clickNo(QAbstractButton* button);
    // A mouse click on a row of the grid (0: the header).
    static void clickGridRow(FlexGrid* grid, int row);
    // Every row of the grid below the header, its cells joined by '|'.
    static QStringList gridRows(const FlexGrid* grid);
    // The items of a list box.
    static QStringList items(const QComboBox* box);
    // Another program's change to the tables the lists show, adding no row: member K0003 renamed
    // K0009, staff S0002 made active, goods G0002 renamed G0009 (where they are).
    void changeListsElsewhere();

    // The last box's text, style and title.
    void expectBox(const QString& prompt, int style = 64, const QString& title = QString());

    // One Enter in a box: what is typed first (nothing when null), the message it gives ("" for
    // none), where the focus goes with what selected (not looked at when the length is 0), and
    // the box's text afterwards (not looked at when null).
    struct EnterCase
    {
        QWidget* box;
        const char* typed;
        const char* message;
        QWidget* focus;
        std::pair<int, int> selected;
        const char* textAfter = nullptr;
    };
    void checkEnter(const std::vector<EnterCase>& cases);

private:
    Form* window_ = nullptr;
};

}  // namespace ms::test
