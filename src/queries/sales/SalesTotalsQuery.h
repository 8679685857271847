#pragma once

#include "core/Currency.h"
#include "forms/query/SortFragments.h"
#include "store/SavedQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms {

// The sales totals window's statements: the per-goods totals of a period's sales ("000"), kept
// where their summed quantity and summed sales amount fall in two ranges, and the sales of one
// goods item ("002") in the order of the detail sort options.
class SalesTotalsQuery
{
public:
    // "000", in the statement's order: code, name, summed quantity, cost and sales amount.
    enum TotalsColumn { Hwbm = 0, Hwmc, Cksl, Ckje, Xsje };
    // "002", in the statement's order; the detail grid shows them in the same places.
    enum DetailColumn { Hwsj = 0, Rkjy, Xsmc, DetailCksl, DetailCkje, DetailXsje };

    // The names of the five detail key options, in the order a direction option reads them.
    static const QStringList Keys;

    struct Criteria
    {
        QString goodsCode;
        QString goodsName;
        QString staffCode;
        QString staffName;
        QDate from;
        QDate to;
        Currency minQuantity;
        Currency maxQuantity;
        Currency minAmount;
        Currency maxAmount;
    };

    // Both bounds of each range included; the cost plays no part in the choice.
    static SavedQuery totals(const Criteria& criteria);

    // The sales of one goods code (compared whole) in a period by staff code and name patterns
    // taken as they stand; the fragment keeps the kind and gives the order.
    static SavedQuery detail(const QString& goodsCode, const QDate& from, const QDate& to, const QString& staffCode,
                             const QString& staffName, const QString& kindAndOrder);

    // The kind-and-order fragments of the detail: one key, never a second.
    static SortFragments fragments();
};

}  // namespace ms
