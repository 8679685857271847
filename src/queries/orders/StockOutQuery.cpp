#include "queries/orders/StockOutQuery.h"

#include "platform/Values.h"

namespace ms {

namespace {

struct KeyColumns
{
    const char16_t* key;
    const char16_t* second;
};

// In the order of StockOutQuery::Key.
constexpr KeyColumns Keys[StockOutQuery::KeyCount] = {
    {u"d.hwsj", u"d.hwbm"}, {u"d.hwbm", u"d.hwsj"}, {u"s.hwmc", u"d.hwsj"},
    {u"d.cksl", u"d.hwsj"}, {u"d.ckje", u"d.hwsj"},
};

QString pattern(const QString& text) { return u'*' + Trim(text) + u'*'; }

}  // namespace

QString StockOutQuery::ordering(Key key, bool ascending, Caller caller)
{
    const KeyColumns& k = Keys[int(key)];
    QString fragment = QStringLiteral(" and s.hwbm=d.hwbm order by ") + QString::fromUtf16(k.key);
    if (!ascending)
        fragment += QStringLiteral(" desc");
    else if (caller != Caller::KeyOption)
        fragment += u',' + QString::fromUtf16(k.second);
    return fragment;
}

StockOutQuery::Statement StockOutQuery::statement(const Criteria& c, const QString& ordering)
{
    Statement s;
    s.sql = QStringLiteral("select d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.cksl,d.ckje from hw01 d,hw00 s "
                           "where trim(d.kcbz)='3'  and d.hwsj Between ? and ? and d.hwbm like ?"
                           " and s.hwmc like ?")
            + ordering;
    s.values = {c.from, c.to, pattern(c.goodsCode), pattern(c.goodsName)};
    return s;
}

}  // namespace ms
