#pragma once

#include "platform/Currency.h"
#include "store/dao/Value.h"
#include "support/ShellDbEnv.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms::test {

// The main window over a fresh file, with the goods, balances and movements the goods queries
// read.
class GoodsQueryEnv : public ShellDbEnv
{
protected:
    // A goods row; a text given as a Null value stays Null.
    struct Goods
    {
        QString code;
        dao::Value name = QStringLiteral("矿泉水");
        dao::Value category = QStringLiteral("饮料");
        dao::Value spec = QStringLiteral("550ml");
        dao::Value origin = QStringLiteral("杭州");
        Currency price = {};
        Currency points = {};
        dao::Value use = QStringLiteral("饮用");
    };
    void addGoods(const Goods& g);
    // A stock balance row with its quantity on hand.
    void addBalance(const QString& code, Currency onHand);

    struct Movement
    {
        QString code;
        QDate day;
        QString kind = QStringLiteral("2");  // 2 stock-in, 3 non-sales stock-out, 4 sale
        QString summary = QStringLiteral("进货");
        Currency inQuantity = {};
        Currency inAmount = {};
        Currency outQuantity = {};
        Currency outAmount = {};
    };
    void addMovement(const Movement& m);

    // The rows of a statement, each row's columns as text joined by '|' (money as plain digits,
    // dates yyyy-m-d, Null as "<null>").
    QStringList select(const QString& statement, const dao::Params& params = {}) const;
};

// Money from its plain text ("1234.5").
Currency Money(const char* text);

}  // namespace ms::test
