/*
 * Holds the writes to the movement file and the balance file. These are appending a movement row
 * shaped by its kind, receiving into and issuing from a goods item's balance row, and the cost
 * carry-forward's two set-based updates. Receipts and issues find the balance row through
 * seekBalance, which leaves the recordset positioned on the goods code or at noMatch. Each keeps
 * on hand equal to base quantity minus issued.
 */
#include "sales/StockMovements.h"

#include "store/dao/Database.h"
#include "store/dao/Recordset.h"

namespace ms {

namespace {

const QString Blank = QStringLiteral(" ");
const QString TwoBlanks = QStringLiteral("  ");

// Substitutes the blank only for an empty text; a text of blanks is stored unchanged.
QString orBlank(const QString& text, const QString& blank = Blank) { return text.isEmpty() ? blank : text; }

dao::Recordset seekBalance(dao::Database& db, const QString& goods)
{
    dao::Recordset rs = db.openTable(StockMovements::BalanceTable);
    rs.setIndex(StockMovements::BalanceIndex);
    rs.seek(QStringLiteral("="), {goods});
    return rs;
}

}  // namespace

// A base of 100 over 3 received gives a unit cost of 33.33, and 2 on hand is valued at 66.66.
const QString StockMovements::RebaseSelection = QStringLiteral(
    "select hwbm, cdivfloor(rkje, rksl) as dj, ccjy * cdivfloor(rkje, rksl) as jz, ccjy from hw02 "
    "where cksl <> 0 and rkje <> 0 and rksl <> 0");

void StockMovements::AppendMovement(dao::Database& db, const Movement& m)
{
    const bool in = m.kind == StockIn, out = m.kind == StockOut, sale = m.kind == Sale;
    dao::Recordset rs = db.openTable(Table);
    rs.addNew();
    rs.setValue(Hwsj, m.date);
    rs.setValue(Hwbm, m.goods);
    // A stock-out stores blanks in member, order and staff whatever it carries. A sale without an
    // order gets two blanks in hwdd; any other kind without one gets a single blank.
    rs.setValue(Khbm, sale ? orBlank(m.member) : Blank);
    rs.setValue(Hwdd, out ? Blank : orBlank(m.order, sale ? TwoBlanks : Blank));
    rs.setValue(Xsbm, out ? Blank : orBlank(m.staff));
    rs.setValue(Rkjy, m.summary);
    rs.setValue(Rksl, in ? m.quantity : Currency());
    rs.setValue(Rkje, in ? m.amount : Currency());
    // Every kind but a stock-in issues, so a stock-out or a sale of 5 writes cksl 5 and rksl 0.
    rs.setValue(Cksl, in ? Currency() : m.quantity);
    rs.setValue(Ckje, Currency());
    rs.setValue(Xsje, sale ? m.amount : Currency());
    rs.setValue(Kcbz, m.kind);
    rs.update();
}

void StockMovements::ReceiveStock(dao::Database& db, const QString& goods, Currency quantity, Currency amount)
{
    dao::Recordset rs = seekBalance(db, goods);
    if (rs.noMatch()) {
        rs.addNew();
        rs.setValue(Balance::Hwbm, goods);
        rs.setValue(Balance::Rksl, quantity);
        rs.setValue(Balance::Rkje, amount);
        rs.setValue(Balance::Cksl, Currency());
        // A new row starts with nothing issued and all of it on hand.
        rs.setValue(Balance::Ccjy, quantity);
    } else {
        rs.edit();
        rs.setValue(Balance::Rksl, rs.value(Balance::Rksl).toCurrency() + quantity);
        rs.setValue(Balance::Rkje, rs.value(Balance::Rkje).toCurrency() + amount);
        rs.setValue(Balance::Ccjy, rs.value(Balance::Ccjy).toCurrency() + quantity);
    }
    rs.update();
}

bool StockMovements::IssueStock(dao::Database& db, const QString& goods, Currency quantity)
{
    dao::Recordset rs = seekBalance(db, goods);
    if (rs.noMatch())
        return false;
    rs.edit();
    rs.setValue(Balance::Cksl, rs.value(Balance::Cksl).toCurrency() + quantity);
    // Issued and on hand move by the same quantity: rksl 10, cksl 3, ccjy 7, issued 2, become cksl
    // 5, ccjy 5.
    rs.setValue(Balance::Ccjy, rs.value(Balance::Ccjy).toCurrency() - quantity);
    rs.update();
    return true;
}

void StockMovements::RebaseCost(dao::Database& db, const QString& selection)
{
    const auto fail = dao::ExecOption::FailOnError;
    // Every item's movements are costed in one pass over hw01: written "hwbm in (...)", the engine
    // would look each item's movements up through the goods-code index instead, a table seek per
    // movement (both codes are required, so "not (... not in ...)" keeps the same rows).
    // Movements that issued nothing keep their cost of 0 anyway. Then the balances, at the values
    // the selection took before either change.
    db.execute(QStringLiteral("update hw01 set ckje = cksl * (select dj from [%1] c where c.hwbm = hw01.hwbm) "
                              "where ckje = 0 and cksl <> 0 and not (hwbm not in (select hwbm from [%1]))")
                   .arg(selection),
               {}, fail);
    // The movement update must run first. This one sets cksl to 0, and the selection, which needs
    // cksl <> 0, would then give the movement update no items to cost.
    db.execute(QStringLiteral("update hw02 set rkje = (select jz from [%1] c where c.hwbm = hw02.hwbm), "
                              "rksl = (select ccjy from [%1] c where c.hwbm = hw02.hwbm), cksl = 0 "
                              "where cksl <> 0 and hwbm in (select hwbm from [%1])")
                   .arg(selection),
               {}, fail);
}

}  // namespace ms
