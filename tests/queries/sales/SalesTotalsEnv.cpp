/*
 * Sets up the same goods, staff and raw S0003 row as SalesQueriesEnv, with the same sale, run,
 * ranges and grid helpers, but only for the totals window. It has no report folder helpers and
 * sets no workbook fault handler.
 */
#include "queries/sales/SalesTotalsEnv.h"

#include "platform/FlexGrid.h"
#include "platform/Focus.h"

namespace ms::test {

SalesTotalsEnv::SalesTotalsEnv()
{
    addGoods(QStringLiteral("A00123"), QStringLiteral("百事可乐"));
    addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
    addGoods(QStringLiteral("G0001"), QStringLiteral("矿泉水"));
    addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
    addStaff(QStringLiteral("S0002"), QStringLiteral("李四"));
    // S0003 goes in as a whole xs00 row, the unused columns as single spaces, rather than through
    // addStaff.
    insertRow(QStringLiteral("xs00"),
              {QStringLiteral("S0003"), QStringLiteral("王五"), QStringLiteral("ZY"), QStringLiteral("女"),
               QDate(1990, 1, 1), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
               QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("0")});
}

void SalesTotalsEnv::sale(const QDate& day, const char* goods, const char* staff, const char* quantity,
                          const char* cost, const char* amount, const QString& summary, const QString& kind)
{
    // Each amount text is parsed and dereferenced unchecked, so it must be a text Currency::parse
    // accepts.
    addMovement({.when = QDateTime(day, QTime()), .goods = QString::fromLatin1(goods), .summary = summary,
                 .quantity = *Currency::parse(QString::fromLatin1(quantity)),
                 .cost = *Currency::parse(QString::fromLatin1(cost)), .kind = kind,
                 .staff = QString::fromLatin1(staff), .sales = *Currency::parse(QString::fromLatin1(amount))});
}

void SalesTotalsEnv::run(const char* name)
{
    // settle runs what the click queued before the test looks.
    click(button(name));
    settle();
}

void SalesTotalsEnv::ranges(const QString& minQuantity, const QString& maxQuantity, const QString& minAmount,
                            const QString& maxAmount)
{
    SetText(control("TxtSpsl1"), minQuantity);
    SetText(control("TxtSpsl2"), maxQuantity);
    SetText(control("TxtSpje1"), minAmount);
    SetText(control("TxtSpje2"), maxAmount);
}

FlexGrid* SalesTotalsEnv::goodsGrid() const { return control<FlexGrid>("MSFGrid1"); }
FlexGrid* SalesTotalsEnv::salesGrid() const { return control<FlexGrid>("MSFGrid2"); }

QStringList SalesTotalsEnv::goodsCodes() const
{
    QStringList codes;
    // Starts at row 1 to skip the header, so a header-only grid gives an empty list.
    for (int r = 1; r < goodsGrid()->rows(); ++r)
        codes << goodsGrid()->textMatrix(r, 0);
    return codes;
}

}  // namespace ms::test
