#pragma once

#include "queries/OrderQueriesEnv.h"
#include "support/Money.h"

namespace ms::test {

// The order-queries fixture with the movements the movement queries read: stock-ins and sales
// with their staff, non-sales issues with a blank staff code.
class MovementQueriesEnv : public OrderQueriesEnv
{
protected:
    MovementQueriesEnv();

    struct Move
    {
        QDate day = QDate(2026, 3, 1);
        QString goods = QStringLiteral("G01");
        QString staff = QStringLiteral("S01");
        QString summary = QStringLiteral("进货");
        Currency inQuantity = {};
        Currency inAmount = {};
        Currency outQuantity = {};
        Currency outCost = {};
        QString kind = QStringLiteral("2");
    };
    void add(const Move& m);
    // A stock-in and a sale as their windows store them.
    void stockIn(const QDate& day, const QString& goods, const QString& staff, const char* quantity,
                 const char* amount, const QString& summary = QStringLiteral("进货"));
    void sale(const QDate& day, const QString& goods, const QString& staff, const char* quantity, const char* cost);

    FlexGrid* gridNamed(const char* name) const { return control<FlexGrid>(name); }
    QStringList rowsOfGrid(const char* name) const;
    void press(const char* name)
    {
        click(button(name));
        settle();
    }
    // Date and goods code of each data row of a grid (the totals row left out).
    QStringList firstColumns(const char* grid, int second) const;
    QStringList sortedQueries() const;
    // c:\kvdata\统计信息, looked at without making it.
    QString reportFolder() const;
    QStringList reports() const;
};

}  // namespace ms::test
