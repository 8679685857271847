#pragma once

#include "core/Currency.h"
#include "forms/query/SortFragments.h"
#include "store/SavedQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms {

// The statements of the movement queries: the movement list of one kind, the per-goods totals
// of one kind (the search "000" a drill-down reads back) and one goods item's movements (the
// drill-down's "002"), with their ordering fragments. The kind is 购进 (stock-in, kind "2") or
// 销售 (every other kind); under 销售 the quantity and amount are the quantity out and its cost.
class MovementQuery
{
public:
    static inline const QString Purchase = QStringLiteral("购进");
    static inline const QString Sale = QStringLiteral("销售");

    // The kind's word in the workbooks: 入库 or 出库.
    static QString kindWord(const QString& kind);

    // Result columns of the movement list.
    enum ListColumn { Hwsj = 0, Rkjy, Hwbm, Hwmc, Xsbm, Xsmc, Quantity, Amount };
    // Result columns of the per-goods totals ("000").
    enum TotalsColumn { GoodsCode = 0, GoodsName, TotalQuantity, TotalAmount };
    // Result columns of one goods item's movements ("002").
    enum DetailColumn { DetailDate = 0, DetailSummary, DetailStaff, DetailQuantity, DetailAmount };

    // The texts as they stand: matched anywhere inside the field ('*' around each).
    struct Criteria
    {
        QString goodsCode;
        QString goodsName;
        QString staffCode;
        QString staffName;
        QDate from;
        QDate to;
    };

    // The seven keys of the list, in the order a direction option reads them.
    static const QStringList ListKeys;
    static SortFragments listFragments();
    static SavedQuery list(const QString& kind, const Criteria& criteria, const QString& orderBy);

    // The goods whose summed quantity and amount lie within both ranges, bounds included.
    struct Ranges
    {
        Currency quantityFrom;
        Currency quantityTo;
        Currency amountFrom;
        Currency amountTo;
    };
    static SavedQuery totals(const QString& kind, const Criteria& criteria, const Ranges& ranges);

    // One goods item's movements (its code compared for equality) with the staff texts and the
    // period of the criteria, closed by the kind-and-order fragment.
    static const QStringList DetailKeys;
    static SortFragments detailFragments();
    static SavedQuery detail(const QString& kind, const Criteria& criteria, const QString& kindAndOrder);
};

}  // namespace ms
