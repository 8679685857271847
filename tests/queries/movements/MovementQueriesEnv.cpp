/*
 * Seeds the movement-query tests and inserts their movement rows. The constructor adds three goods
 * and two staff, and add writes one hw01 row per Move, with stockIn and sale as shorthands that
 * fill its quantity fields. The other helpers read results back: grid text, a grid's data rows
 * without the totals row, the saved query names in sorted order, and the files in the report
 * folder.
 */
#include "queries/movements/MovementQueriesEnv.h"

#include "widgets/FlexGrid.h"

#include <QDir>

namespace ms::test {


MovementQueriesEnv::MovementQueriesEnv()
{
    addGoods(QStringLiteral("G01"), QStringLiteral("苹果"));
    addGoods(QStringLiteral("G02"), QStringLiteral("Cola可乐"));
    addGoods(QStringLiteral("H013"), QStringLiteral("香蕉"));
    addStaff(QStringLiteral("S01"), QStringLiteral("张三"));
    addStaff(QStringLiteral("S02"), QStringLiteral("李四"));
}

void MovementQueriesEnv::add(const Move& m)
{
    // Writes the fields in table order: two blank strings after the goods code, and an empty
    // Currency before the kind; quantities left unset keep Move's empty Currency defaults.
    insertRow(QStringLiteral("hw01"), {m.day, m.goods, QStringLiteral(" "), QStringLiteral(" "), m.staff, m.summary,
                                       m.inQuantity, m.inAmount, m.outQuantity, m.outCost, Currency(), m.kind});
}

void MovementQueriesEnv::stockIn(const QDate& day, const QString& goods, const QString& staff, const char* quantity,
                                 const char* amount, const QString& summary)
{
    // Keeps Move's default kind "2" and fills only the in quantity and amount.
    add({.day = day, .goods = goods, .staff = staff, .summary = summary, .inQuantity = Money(quantity),
         .inAmount = Money(amount)});
}

void MovementQueriesEnv::sale(const QDate& day, const QString& goods, const QString& staff, const char* quantity,
                              const char* cost)
{
    // Kind "4" with the summary 销售, filling the out quantity and cost.
    add({.day = day, .goods = goods, .staff = staff, .summary = QStringLiteral("销售"), .outQuantity = Money(quantity),
         .outCost = Money(cost), .kind = QStringLiteral("4")});
}

QStringList MovementQueriesEnv::rowsOfGrid(const char* name) const { return gridTexts(gridNamed(name)); }

QStringList MovementQueriesEnv::firstColumns(const char* grid, int second) const
{
    const FlexGrid* g = gridNamed(grid);
    QStringList rows;
    for (int r = 1; r < g->rows(); ++r) {
        // Rows labelled with the full-width-space 合计 are totals and are skipped wherever they sit.
        if (g->textMatrix(r, 1) == QStringLiteral("　合计"))
            continue;
        // Joins column 0 and the chosen column with one blank; with second = 2 a row reads like
        // "2026-1-5 G02".
        rows << g->textMatrix(r, 0) + u' ' + g->textMatrix(r, second);
    }
    return rows;
}

QStringList MovementQueriesEnv::sortedQueries() const
{
    QStringList names = savedQueries();
    names.sort();
    return names;
}

QString MovementQueriesEnv::reportFolder() const { return driveC() + QStringLiteral("/kvdata/统计信息"); }

QStringList MovementQueriesEnv::reports() const
{
    // Lists files only, hidden ones included; a folder that does not exist gives an empty list.
    return QDir(reportFolder()).entryList(QDir::Files | QDir::Hidden);
}

}  // namespace ms::test
