#pragma once

#include "core/Currency.h"
#include "support/ShellDbEnv.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ms {
class FlexGrid;
}

namespace ms::test {

// The main window over a fresh file, logged in as an administrator, with the goods, staff,
// order lines and movements the order, issue and sales queries read.
class OrderQueriesEnv : public ShellDbEnv
{
protected:
    OrderQueriesEnv();

    void addGoods(const QString& code, const QString& name);
    void addStaff(const QString& code, const QString& name);

    // An order line as stored.
    struct Line
    {
        QString order;
        QString party = QStringLiteral("华联供应");
        QString goods = QStringLiteral("G0001");
        QDate date = QDate(2026, 3, 1);
        QString staff = QStringLiteral("S0001");
        Currency ordered = Currency::fromInt(10);
        Currency delivered = {};
        QString kind = QStringLiteral("A");
        QString state = QStringLiteral("A");
    };
    void addLine(const Line& line);

    // A movement row; kind "3" is a non-sales stock-out, "4" a sale.
    struct Movement
    {
        QDateTime when = QDateTime(QDate(2026, 3, 1), QTime());
        QString goods = QStringLiteral("G0001");
        QString summary = QStringLiteral("报损");
        Currency quantity = Currency::fromInt(1);
        Currency cost = {};
        QString kind = QStringLiteral("3");
        QString staff = QStringLiteral(" ");
        Currency sales = {};
    };
    void addMovement(const Movement& movement);

    // Every row of a statement with its values, cells by position as text, joined by '|'.
    QStringList rowsOf(const QString& sql, const dao::Params& values) const;

    // Opens a window from its menu item; the boxes of its loading are forgotten.
    Form* openWindow(const char* item, const char* name);
    // A control of the open window by its name.
    template <class T = QWidget>
    T* control(const char* name) const
    {
        return child<T>(window_, QString::fromLatin1(name));
    }
    QAbstractButton* button(const char* name) const { return control<QAbstractButton>(name); }
    FlexGrid* grid() const;
    QWidget* focused() const { return focusedControl(window_); }

    // Every row of the grid below the header, its cells joined by '|'.
    QStringList gridRows() const;
    QStringList gridRow(int row) const;
    // The saved query "000": its statement and its values as text.
    QString savedSql() const;
    QStringList savedValues() const;
    // The texts and styles of the boxes shown so far, each "style|title|text".
    QStringList boxTexts() const;

    Form* window_ = nullptr;
};

}  // namespace ms::test
