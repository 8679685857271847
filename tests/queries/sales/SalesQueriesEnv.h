#pragma once

#include "queries/OrderQueriesEnv.h"

namespace ms::test {

// The two sales windows over goods, staff (one of them cancelled) and sales, with the report
// folder their workbooks go to.
class SalesQueriesEnv : public OrderQueriesEnv
{
protected:
    SalesQueriesEnv();
    ~SalesQueriesEnv() override;

    // A sale of a goods item by a member of staff, amounts as decimal texts.
    void sale(const QDate& day, const char* goods, const char* staff, const char* quantity, const char* cost,
              const char* amount, const QString& summary = QStringLiteral("销售"),
              const QString& kind = QStringLiteral("4"));

    // The sales totals window (FrmFdxs) and the sales list (FrmFdsx).
    void showWindow() { openWindow("ZlfdXs", "FrmFdxs"); }
    void showList() { openWindow("ZlfdSx", "FrmFdsx"); }
    void run(const char* name);
    // The four range boxes at once.
    void ranges(const QString& minQuantity, const QString& maxQuantity, const QString& minAmount,
                const QString& maxAmount);
    FlexGrid* goodsGrid() const;
    FlexGrid* salesGrid() const;
    // The codes grid 1 lists.
    QStringList goodsCodes() const;
    // The summaries a grid of sales lists (the tests tell the sales apart by them), the totals
    // row left out.
    static QString summaries(const FlexGrid* grid);

    // c:\kvdata\统计信息, looked at without making it, and the files in it.
    QString folder() const;
    QStringList reports() const;
    QString report(const QString& name) const { return folder() + u'/' + name; }
    // After an export has written `file`: a failure at each step of the next export shows the
    // failure message, gives the button and the arrow back and leaves the file as it was.
    void expectFailuresKeep(const QString& file);
};

}  // namespace ms::test
