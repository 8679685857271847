/*
 * Holds the hw04 order-line rules: how stored kind and state codes compare, what each state is
 * called, the state after an edit or a delivery, and how a line's columns are written. create and
 * change only set values on a record the caller has already opened for adding or editing and saves
 * afterwards. settle does the whole cycle itself: it seeks the line on its index, edits it and
 * updates it.
 */
#include "goods/OrderLine.h"

#include "core/Values.h"
#include "store/dao/Database.h"
#include "store/dao/Recordset.h"

namespace ms {

bool OrderLine::matches(const QString& stored, const QString& value)
{
    // Only the stored side is trimmed and value is compared as given. For example, stored " c "
    // trims to "c", which has the same length as "C" and folds to 'C', so it matches.
    const QString s = Trim(stored);
    if (s.size() != value.size())
        return false;
    // Only ASCII a-z is folded, by subtracting 32; every other character must match exactly.
    const auto fold = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
    for (qsizetype i = 0; i < s.size(); ++i)
        if (fold(s[i]) != fold(value[i]))
            return false;
    return true;
}

QString OrderLine::stateText(const QString& state)
{
    if (matches(state, NotStarted))
        return QStringLiteral("未实施");
    if (matches(state, PartlyDone))
        return QStringLiteral("部分实施");
    if (matches(state, Completed))
        return QStringLiteral("已完成");
    return QString();
}

bool OrderLine::isOpen(const QString& state) { return !matches(state, Completed); }

QString OrderLine::stateAfterEdit(Currency delivered, Currency ordered, const QString& current)
{
    // This test comes first, so a line whose order was lowered below what was delivered is
    // Completed, for example 5 delivered against 3 ordered.
    if (delivered >= ordered)
        return Completed;
    if (delivered.isZero())
        return NotStarted;
    // Here delivered is below ordered and not zero, so a positive value such as 2 of 10 gives
    // PartlyDone.
    if (!delivered.isNegative())
        return PartlyDone;
    return current;
}

OrderLine::Delivery OrderLine::deliver(Currency ordered, Currency delivered, Currency quantity)
{
    // quantity >= ordered - delivered, whose difference may leave the range (an order of any
    // size, lowered deliveries).
    if (static_cast<__int128>(quantity.raw()) + delivered.raw() >= ordered.raw())
        return {ordered, Completed};
    // For example, ordered 10, delivered 4 and quantity 3 give {7, PartlyDone}.
    return {delivered + quantity, PartlyDone};
}

void OrderLine::create(dao::Recordset& line, const Entry& entry)
{
    line.setValue(Ddhm, entry.order);
    line.setValue(Khmc, entry.party);
    line.setValue(Hwbm, entry.goods);
    line.setValue(Fssj, entry.date);
    line.setValue(Jhsj, entry.date);
    line.setValue(Xsbm, entry.staff);
    line.setValue(Spsl, entry.quantity);
    line.setValue(Jhsl, Currency());
    line.setValue(Hwbz, entry.kind);
    line.setValue(Czbz, NotStarted);
    line.setValue(Bcsm, entry.remarks);
}

void OrderLine::change(dao::Recordset& line, const Entry& entry)
{
    line.setValue(Khmc, entry.party);
    line.setValue(Fssj, entry.date);
    line.setValue(Xsbm, entry.staff);
    line.setValue(Spsl, entry.quantity);
    line.setValue(Hwbz, entry.kind);
    // The state is compared as stored text, not through matches, so a stored "c " is rewritten as
    // "C" even when the state stays complete.
    const dao::Value state = line.value(Czbz);
    const QString current = state.textOrEmpty();
    const QString next = stateAfterEdit(line.value(Jhsl).toCurrency(), entry.quantity, current);
    if (next != current)
        line.setValue(Czbz, next);
    line.setValue(Bcsm, entry.remarks);
}

dao::Recordset OrderLine::seek(dao::Database& db, const QString& order, const QString& goods)
{
    dao::Recordset rs = db.openTable(Table);
    rs.setIndex(Index);
    rs.seek(QStringLiteral("="), {order, goods});
    return rs;
}

bool OrderLine::settle(dao::Database& db, const QString& order, const QString& goods, Currency quantity,
                       const QDate& date)
{
    dao::Recordset line = seek(db, order, goods);
    // The method returns before edit(), so a missing line leaves the table untouched.
    if (line.noMatch())
        return false;
    const Delivery d = deliver(line.value(Spsl).toCurrency(), line.value(Jhsl).toCurrency(), quantity);
    line.edit();
    line.setValue(Jhsj, date);
    line.setValue(Jhsl, d.delivered);
    line.setValue(Czbz, d.state);
    line.update();
    return true;
}

}  // namespace ms
