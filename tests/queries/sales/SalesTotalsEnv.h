#pragma once

#include "queries/OrderQueriesEnv.h"

namespace ms::test {

// The sales totals window over goods, staff (one of them cancelled) and sales.
class SalesTotalsEnv : public OrderQueriesEnv
{
protected:
    SalesTotalsEnv();

    // A sale of a goods item by a member of staff, amounts as decimal texts.
    void sale(const QDate& day, const char* goods, const char* staff, const char* quantity, const char* cost,
              const char* amount, const QString& summary = QStringLiteral("销售"),
              const QString& kind = QStringLiteral("4"));

    void showWindow() { openWindow("ZlfdXs", "FrmFdxs"); }
    void run(const char* name);
    // The four range boxes at once.
    void ranges(const QString& minQuantity, const QString& maxQuantity, const QString& minAmount,
                const QString& maxAmount);
    FlexGrid* goodsGrid() const;
    FlexGrid* salesGrid() const;
    // The codes grid 1 lists.
    QStringList goodsCodes() const;
};

}  // namespace ms::test
