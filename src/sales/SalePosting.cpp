/*
 * Checks and posts a counter-sale bill against the store file. Post opens the cleared file and
 * confirms the member code. Inside one transaction it checks each goods item's balance against
 * what the bill takes, and checks the member's funds change, before any write. Only after that
 * does each line settle its order line and get issued and recorded, followed by the points row and
 * the funds entry. takenByGoods and uncovered serve the stock check: they sum the lines per goods
 * item, so an item split over several lines is checked once against its whole quantity.
 */
#include "sales/SalePosting.h"

#include "core/RuntimeError.h"
#include "core/Values.h"
#include "goods/OrderLine.h"
#include "members/MemberFunds.h"
#include "sales/StockMovements.h"
#include "store/CodeAndName.h"
#include "store/SavedQuery.h"
#include "store/dao/Transaction.h"
#include "store/dao/ZhCollation.h"

namespace ms {

namespace {

// The first line of each goods item with what the bill takes of it in total.
struct Taken
{
    // Points into the caller's list of lines, so a Taken is valid only while that list lives
    // unchanged.
    const SalePosting::Line* first;
    Currency quantity;
};

// Goods codes are matched with ZhCompare, not ==. Lines A 2, B 1, A 3 give A 5 (pointing at the
// first A line) and B 1, in first-seen order.
QList<Taken> takenByGoods(const QList<SalePosting::Line>& lines)
{
    QList<Taken> taken;
    for (const SalePosting::Line& line : lines) {
        auto it = std::find_if(taken.begin(), taken.end(),
                               [&](const Taken& t) { return dao::ZhCompare(t.first->goods, line.goods) == 0; });
        if (it == taken.end())
            taken.append({&line, line.quantity});
        else
            it->quantity += line.quantity;
    }
    return taken;
}

// The first goods item whose balance does not cover what the bill takes of it.
const SalePosting::Line* uncovered(dao::Database& db, const QList<SalePosting::Line>& lines)
{
    dao::Recordset balances = db.openTable(StockMovements::BalanceTable);
    balances.setIndex(StockMovements::BalanceIndex);
    for (const Taken& t : takenByGoods(lines)) {
        balances.seek(QStringLiteral("="), {t.first->goods});
        const Currency onHand =
            balances.noMatch() ? Currency() : balances.value(StockMovements::Balance::Ccjy).toCurrency();
        if (t.quantity > onHand)
            return t.first;
    }
    return nullptr;
}

}  // namespace

SalePosting::Result SalePosting::Post(const Bill& bill)
{
    dao::Database db = OpenCleared();
    {
        // The braces close the member recordset before the transaction begins.
        dao::Recordset member =
            StoreAndOpen(db, CodeAndName(Register::Members, bill.member, bill.memberName, QStringLiteral("001")));
        // A code changed after the look-up may name another member of the same name.
        if (member.eof() || dao::ZhCompare(Trim(bill.member), bill.foundCode) != 0)
            return {Outcome::MemberMismatch, {}};
    }

    dao::Transaction together(db);
    // Both refusals below come before the first write of the bill.
    if (const Line* line = uncovered(db, bill.lines))
        return {Outcome::ShortStock, line->goodsName};
    // The spending must leave the member's balance readable, checked before anything is written.
    if (bill.balance > Currency() && !MemberFunds::ChangeFits(db, Trim(bill.member), -(bill.total - bill.cash)))
        raiseOverflow();

    for (const Line& line : bill.lines) {
        if (!line.order.isEmpty())
            OrderLine::settle(db, line.order, line.goods, line.quantity, bill.date);
        StockMovements::IssueStock(db, line.goods, line.quantity);
        StockMovements::AppendMovement(db, {.kind = StockMovements::Sale,
                                            .date = bill.date,
                                            .goods = line.goods,
                                            .member = bill.member,
                                            .order = line.order,
                                            .staff = line.staff,
                                            .summary = QStringLiteral("销售"),
                                            .quantity = line.quantity,
                                            .amount = line.amount});
    }

    // The points row is sought by the trimmed code, but a new row stores the code as entered, and
    // the value is replaced by bill.points rather than added to.
    dao::Recordset points = db.openTable(QStringLiteral("kh02"));
    points.setIndex(QStringLiteral("khbmi"));
    points.seek(QStringLiteral("="), {Trim(bill.member)});
    if (points.noMatch()) {
        points.addNew();
        points.setValue(0, bill.member);
    } else {
        points.edit();
    }
    points.setValue(1, bill.points);
    points.update();
    points.close();

    // Column 4 takes the same amount tested above, total minus cash, and column 3 stays at zero.
    if (bill.balance > Currency()) {
        dao::Recordset funds = db.openTable(QStringLiteral("kh03"));
        funds.addNew();
        funds.setValue(0, bill.member);
        funds.setValue(1, bill.date);
        funds.setValue(2, QStringLiteral("消费"));
        funds.setValue(3, Currency());
        funds.setValue(4, bill.total - bill.cash);
        funds.update();
        funds.close();
    }
    together.commit();
    return {Outcome::Posted, {}};
}

QStringList SalePosting::Tables()
{
    return {OrderLine::Table, StockMovements::BalanceTable, StockMovements::Table, QStringLiteral("kh02"),
            QStringLiteral("kh03")};
}

}  // namespace ms
