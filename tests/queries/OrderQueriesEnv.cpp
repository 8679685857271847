#include "queries/OrderQueriesEnv.h"

namespace ms::test {

OrderQueriesEnv::OrderQueriesEnv() { logInAs(1); }

void OrderQueriesEnv::addGoods(const QString& code, const QString& name)
{
    insertRow(QStringLiteral("hw00"), {code, name, QStringLiteral("饮料"), QStringLiteral("550ml"),
                                       QStringLiteral("杭州"), QStringLiteral("瓶"), Currency::fromInt(3),
                                       Currency(), QStringLiteral("  ")});
}

void OrderQueriesEnv::addStaff(const QString& code, const QString& name)
{
    insertRow(QStringLiteral("xs00"),
              {code, name, QStringLiteral("ZY"), QStringLiteral("男"), QDate(1990, 1, 1),
               QStringLiteral("110101199001010011"), QStringLiteral("北京市东城区"),
               QStringLiteral("13800001111"), QStringLiteral(" "), QDate(2020, 1, 1), QStringLiteral(" "),
               QStringLiteral("1")});
}

void OrderQueriesEnv::addLine(const Line& l)
{
    insertRow(QStringLiteral("hw04"), {l.order, l.party, l.goods, l.date, l.date, l.staff, l.ordered,
                                       l.delivered, l.kind, l.state, QStringLiteral("  ")});
}

void OrderQueriesEnv::addMovement(const Movement& m)
{
    insertRow(QStringLiteral("hw01"),
              {m.when, m.goods, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), m.summary,
               Currency(), Currency(), m.quantity, m.cost, Currency(), m.kind});
}

QStringList OrderQueriesEnv::rowsOf(const QString& sql, const dao::Params& values) const
{
    dao::Database db = open();
    dao::Recordset rs = db.openRecordset(sql, values);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << rs.value(i).toText();
        rows << cells.join(u'|');
    }
    return rows;
}

}  // namespace ms::test
