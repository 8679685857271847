/*
 * Builds the two statements of the sales totals window and the fragments that sort its detail.
 * totals groups the period's sales by goods code and name and filters the groups in its Having
 * clause, with ten parameters in all. detail lists one code's sales, but the test for the kind of
 * movement comes from the fragment made by fragments. detail must therefore be given one of those
 * fragments, or it lists movements of every kind.
 */
#include "queries/sales/SalesTotalsQuery.h"

#include "forms/query/Criteria.h"

namespace ms {

namespace {

// The detail key columns, in the order of SalesTotalsQuery::Keys.
constexpr const char16_t* KeyColumns[] = {u"d.hwsj", u"x.xsmc", u"d.cksl", u"d.xsje", u"d.ckje"};

}  // namespace

const QStringList SalesTotalsQuery::Keys = {
    QStringLiteral("OptRksj"), QStringLiteral("OptJbmc"), QStringLiteral("OptRksl"), QStringLiteral("OptRkje"),
    QStringLiteral("OptXscb"),
};

SavedQuery SalesTotalsQuery::totals(const Criteria& c)
{
    return {QStringLiteral("select d.hwbm,s.hwmc,sum(d.cksl) as cksl,sum(d.ckje) as ckje,sum(d.xsje) as xsje "
                           "from hw01 d,hw00 s,xs00 x where d.hwbm=s.hwbm and trim(d.kcbz)='4' and x.xsbm=d.xsbm "
                           "and d.hwbm like ? and s.hwmc like ? and d.xsbm like ? and x.xsmc like ? "
                           "and d.hwsj Between ? and ? Group By d.hwbm,s.hwmc "
                           "Having sum(d.cksl) Between ? and ? and sum(d.xsje) Between ? and ?"),
            {LikeAround(c.goodsCode), LikeAround(c.goodsName), LikeAround(c.staffCode), LikeAround(c.staffName),
             c.from, EndOfDay(c.to), c.minQuantity, c.maxQuantity, c.minAmount, c.maxAmount}};
}

SavedQuery SalesTotalsQuery::detail(const QString& goodsCode, const QDate& from, const QDate& to,
                                    const QString& staffCode, const QString& staffName, const QString& kindAndOrder)
{
    // The fragment goes straight after the last like, so it must begin with and; each fragment
    // made below starts with the kind test before its order by.
    return {QStringLiteral("select d.hwsj,d.rkjy,x.xsmc,d.cksl,d.ckje,d.xsje from hw01 d,xs00 x where d.xsbm=x.xsbm"
                           " and d.hwbm=? and d.hwsj Between ? and ? and d.xsbm like ? and x.xsmc like ?")
                + kindAndOrder,
            {goodsCode, from, EndOfDay(to), LikeAround(staffCode), LikeAround(staffName)}};
}

SortFragments SalesTotalsQuery::fragments()
{
    SortFragments f;
    for (int k = 0; k < Keys.size(); ++k) {
        const QString order = QStringLiteral(" and trim(d.kcbz)='4' order by ") + QString::fromUtf16(KeyColumns[k]);
        f.key(Keys[k], order, order + QStringLiteral(" desc"));
    }
    return f;
}

}  // namespace ms
