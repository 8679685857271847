#include "queries/orders/OrderLineQuery.h"

#include "goods/OrderLine.h"

namespace ms {

namespace {

// The sort key columns, in the order of OrderLineQuery::Key.
constexpr const char16_t* KeyColumns[OrderLineQuery::KeyCount] = {
    u"d.fssj", u"d.hwbm", u"s.hwmc", u"d.xsbm", u"x.xsmc", u"d.czbz", u"d.spsl", u"d.jhsl",
};

QString pattern(const QString& text) { return u'*' + text + u'*'; }

}  // namespace

QString OrderLineQuery::orderBy(Key key, bool ascending)
{
    QString fragment = QStringLiteral(" order by ") + QString::fromUtf16(KeyColumns[int(key)]);
    if (!ascending)
        fragment += QStringLiteral(" desc");
    return fragment;
}

OrderLineQuery::Statement OrderLineQuery::statement(const Criteria& c, const QString& orderBy)
{
    // The kind is a literal of the program, never typed, so it stays in the text.
    const QString kind = c.kind == OrderLine::PreSale ? OrderLine::PreSale : OrderLine::Purchase;
    Statement s;
    s.sql = QStringLiteral("select d.fssj,d.ddhm,d.khmc,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.spsl,d.jhsl,"
                           "d.czbz from hw04 d,hw00 s,xs00 x where d.hwbm=s.hwbm and trim(d.hwbz)='")
            + kind
            + QStringLiteral("' and x.xsbm=d.xsbm and d.hwbm like ? and s.hwmc like ? and d.xsbm like ?"
                             " and x.xsmc like ? and d.fssj Between ? and ? and d.khmc like ?")
            + orderBy;
    s.values = {pattern(c.goodsCode), pattern(c.goodsName), pattern(c.staffCode),
                pattern(c.staffName), c.from, c.to, pattern(c.party)};
    return s;
}

QString OrderLineQuery::stateWord(const QString& stored)
{
    const QString word = OrderLine::stateText(stored);
    return word.isEmpty() ? stored : word;
}

}  // namespace ms
