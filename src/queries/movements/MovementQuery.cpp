/*
 * Builds the SQL text and positional parameters for the movement queries over hw01 joined to hw00
 * and xs00: the movement list, the per-goods totals and one goods item's detail. Every statement
 * takes its measure columns and its kcbz filter from the kind through the helpers below, so 购进
 * reads rksl/rkje where kcbz is '2' and any other kind reads cksl/ckje where it isn't. The
 * ordering fragments are built apart and appended by the caller. Parameter lists must follow the
 * '?' placeholders in order.
 */
#include "queries/movements/MovementQuery.h"

#include "forms/query/Criteria.h"

namespace ms {

namespace {

// Only the exact Purchase text counts as purchase; any other text, an empty one included, is
// treated as a sale.
bool isPurchase(const QString& kind) { return kind == MovementQuery::Purchase; }

// The measure columns of a kind.
QString quantityOf(const QString& kind) { return isPurchase(kind) ? QStringLiteral("rksl") : QStringLiteral("cksl"); }
QString amountOf(const QString& kind) { return isPurchase(kind) ? QStringLiteral("rkje") : QStringLiteral("ckje"); }

// The sale side is the complement of '2', so under SQL's null rules a row with a null kcbz matches
// neither kind.
QString kindCondition(const QString& kind)
{
    return isPurchase(kind) ? QStringLiteral("trim(d.kcbz)='2'") : QStringLiteral("trim(d.kcbz)<>'2'");
}

}  // namespace

QString MovementQuery::kindWord(const QString& kind)
{
    return isPurchase(kind) ? QStringLiteral("入库") : QStringLiteral("出库");
}

// Order matters: listFragments pairs the first five keys with fixed columns by index and the last
// two with the kind's measure columns, so inserting a key shifts every pairing.
const QStringList MovementQuery::ListKeys = {QStringLiteral("OptRksj"), QStringLiteral("OptSpbm"),
                                             QStringLiteral("OptSpmc"), QStringLiteral("OptJbbm"),
                                             QStringLiteral("OptJbmc"), QStringLiteral("OptRksl"),
                                             QStringLiteral("OptRkje")};

SortFragments MovementQuery::listFragments()
{
    SortFragments f;
    // Index-aligned with ListKeys[0] to ListKeys[4].
    const char16_t* columns[] = {u"d.hwsj", u"d.hwbm", u"s.hwmc", u"d.xsbm", u"x.xsmc"};
    for (int k = 0; k < 5; ++k) {
        const QString order = QStringLiteral(" order by ") + QString::fromUtf16(columns[k]);
        // Each key gets an ascending and a descending fragment; these five are registered without
        // a kind, so both kinds share them.
        f.key(ListKeys[k], order, order + QStringLiteral(" desc"));
    }
    // The two measure keys are registered once per kind because their column differs: OptRksl
    // sorts by d.rksl under 购进 and by d.cksl under 销售.
    for (const QString& kind : {Purchase, Sale}) {
        for (const auto& [key, column] : {std::pair{ListKeys[5], quantityOf(kind)}, std::pair{ListKeys[6], amountOf(kind)}}) {
            const QString order = QStringLiteral(" order by d.") + column;
            f.key(key, order, order + QStringLiteral(" desc"), kind);
        }
    }
    return f;
}

// orderBy is appended as it stands after the last placeholder, so it must begin with a space, as
// the fragments above do.
SavedQuery MovementQuery::list(const QString& kind, const Criteria& c, const QString& orderBy)
{
    return {QStringLiteral("select d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.%1,d.%2 from hw01 d,hw00 s,xs00 x"
                           " where d.hwbm=s.hwbm and %3 and x.xsbm=d.xsbm and d.hwbm like ? and s.hwmc like ?"
                           " and d.xsbm like ? and x.xsmc like ? and d.hwsj Between ? and ?")
                    .arg(quantityOf(kind), amountOf(kind), kindCondition(kind))
                + orderBy,
            {LikeAround(c.goodsCode), LikeAround(c.goodsName), LikeAround(c.staffCode), LikeAround(c.staffName), c.from,
             EndOfDay(c.to)}};
}

// The having clause bounds the sums, not single rows: with a quantity range of 0 to 100, an item
// whose movements are 60 and 50 (sum 110) is left out. The values follow the placeholders: four
// like texts, the two period ends, then the quantity bounds, then the amount bounds.
SavedQuery MovementQuery::totals(const QString& kind, const Criteria& c, const Ranges& r)
{
    return {QStringLiteral("select d.hwbm,s.hwmc,sum(d.%1) as %1,sum(d.%2) as %2 from hw01 d,hw00 s,xs00 x"
                           " where d.hwbm=s.hwbm and x.xsbm=d.xsbm and %3 and d.hwbm like ? and s.hwmc like ?"
                           " and d.xsbm like ? and x.xsmc like ? and d.hwsj Between ? and ?"
                           " group by d.hwbm,s.hwmc having sum(d.%1) Between ? and ? and sum(d.%2) Between ? and ?")
                .arg(quantityOf(kind), amountOf(kind), kindCondition(kind)),
            {LikeAround(c.goodsCode), LikeAround(c.goodsName), LikeAround(c.staffCode), LikeAround(c.staffName), c.from,
             EndOfDay(c.to), r.quantityFrom, r.quantityTo, r.amountFrom, r.amountTo}};
}

// Index-aligned with the columns array that detailFragments builds per kind.
const QStringList MovementQuery::DetailKeys = {QStringLiteral("OptRksj"), QStringLiteral("OptJbmc"),
                                               QStringLiteral("OptRksl"), QStringLiteral("OptRkje")};

SortFragments MovementQuery::detailFragments()
{
    SortFragments f;
    for (const QString& kind : {Purchase, Sale}) {
        const QString columns[] = {QStringLiteral("d.hwsj"), QStringLiteral("x.xsmc"), QStringLiteral("d.") + quantityOf(kind),
                                   QStringLiteral("d.") + amountOf(kind)};
        for (int k = 0; k < DetailKeys.size(); ++k) {
            // These fragments begin with " and " and the kind condition because detail's statement
            // leaves the kind out of its where clause; the kind filter only applies when the
            // caller passes one of them.
            const QString order = QStringLiteral(" and ") + kindCondition(kind) + QStringLiteral(" order by ") + columns[k];
            f.key(DetailKeys[k], order, order + QStringLiteral(" desc"), kind);
        }
    }
    return f;
}

// The goods code is bound as it stands and compared with '=', so it must be a whole code; only the
// two staff texts are wrapped for a like match.
SavedQuery MovementQuery::detail(const QString& kind, const Criteria& c, const QString& kindAndOrder)
{
    return {QStringLiteral("select d.hwsj,d.rkjy,x.xsmc,d.%1,d.%2 from hw01 d,xs00 x where d.xsbm=x.xsbm"
                           " and d.hwbm=? and d.hwsj Between ? and ? and d.xsbm like ? and x.xsmc like ?")
                    .arg(quantityOf(kind), amountOf(kind))
                + kindAndOrder,
            {c.goodsCode, c.from, EndOfDay(c.to), LikeAround(c.staffCode), LikeAround(c.staffName)}};
}

}  // namespace ms
