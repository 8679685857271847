#include "queries/goods/GoodsQueryEnv.h"

#include "store/dao/Database.h"

namespace ms::test {

void GoodsQueryEnv::addGoods(const Goods& g)
{
    insertRow(QStringLiteral("hw00"), {g.code, g.name, g.category, g.spec, g.origin, QStringLiteral("瓶"), g.price,
                                       g.points, g.use});
}

void GoodsQueryEnv::addBalance(const QString& code, Currency onHand)
{
    insertRow(QStringLiteral("hw02"), {code, Currency(), Currency(), Currency(), onHand});
}

void GoodsQueryEnv::addMovement(const Movement& m)
{
    const bool in = m.kind == u"2";
    insertRow(QStringLiteral("hw01"),
              {m.day, m.code, QStringLiteral("M0001"), QStringLiteral(" "),
               in || m.kind == u"4" ? QStringLiteral("S0001") : QStringLiteral(" "), m.summary, m.inQuantity,
               m.inAmount, m.outQuantity, m.outAmount, Currency(), m.kind});
}

QStringList GoodsQueryEnv::select(const QString& statement, const dao::Params& params) const
{
    dao::Database db = open();
    dao::Recordset rs = db.openRecordset(statement, params);
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const dao::Value v = rs.value(i);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toText());
        }
        out << cells.join(u'|');
    }
    return out;
}

Currency Money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

}  // namespace ms::test
