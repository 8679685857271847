/*
 * Helpers for the goods window tests. The constructor logs in as level 1. addGoods and addMovement
 * insert a row into hw00 or hw01. goods reads one hw00 row back through an index seek and returns
 * every column as text. focused and selection wrap the shared focus helpers.
 */
#include "goods/GoodsWindowEnv.h"

#include "store/dao/Database.h"
#include "widgets/Focus.h"

#include <QComboBox>

namespace ms::test {

GoodsWindowEnv::GoodsWindowEnv() { logInAs(1); }

void GoodsWindowEnv::addGoods(const Goods& g)
{
    insertRow(QStringLiteral("hw00"),
              {g.code, g.name, g.category, g.spec, g.origin, g.unit, g.price, g.points, g.use});
}

void GoodsWindowEnv::addMovement(const QString& code, const QString& kind, const QDate& day)
{
    const Currency one = Currency::fromInt(1);
    insertRow(QStringLiteral("hw01"), {day, code, QStringLiteral("K0001"), QStringLiteral(" "), QStringLiteral("X0001"),
                                       QStringLiteral(" "), one, one, Currency(), Currency(), Currency(), kind});
}

QStringList GoodsWindowEnv::goods(const QString& code) const
{
    dao::Database db = open();
    dao::Recordset rs = db.openTable(QStringLiteral("hw00"));
    // The seek on index hwbmi with "=" needs an exact code match; when there is none, an empty
    // list comes back.
    rs.setIndex(QStringLiteral("hwbmi"));
    rs.seek(QStringLiteral("="), {code});
    QStringList out;
    if (rs.noMatch())
        return out;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const dao::Value v = rs.value(i);
        out << (v.isNull() ? QStringLiteral("<null>") : v.toText());
    }
    return out;
}

QWidget* GoodsWindowEnv::focused(const QWidget* window) { return focusedControl(window); }

std::pair<int, int> GoodsWindowEnv::selection(const QWidget* box) { return selectionOf(box); }

}  // namespace ms::test
