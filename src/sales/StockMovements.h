#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>

namespace ms {

namespace dao {
class Database;
}

// The goods movements (hw01) and the stock balance of each goods item (hw02), written only through
// these operations: the stock-in, the non-sales stock-out, the counter sale and the cost
// carry-forward apply them, each in its own order, on the database they opened and inside their own
// transaction. Order lines are settled by OrderLine::settle.
//
// A balance row holds the costing base (rksl, rkje: what was on hand at the last carry-forward plus
// every receipt since), what was issued since (cksl) and what is on hand now (ccjy); every
// operation keeps ccjy = rksl - cksl.
class StockMovements
{
public:
    // Column positions of hw01 (the file's column order).
    enum Column { Hwsj = 0, Hwbm, Khbm, Hwdd, Xsbm, Rkjy, Rksl, Rkje, Cksl, Ckje, Xsje, Kcbz };
    // Column positions of hw02.
    struct Balance
    {
        enum Column { Hwbm = 0, Rksl, Rkje, Cksl, Ccjy };
    };

    static inline const QString Table = QStringLiteral("hw01");
    static inline const QString BalanceTable = QStringLiteral("hw02");
    static inline const QString BalanceIndex = QStringLiteral("hwbmi");

    // Kinds (kcbz).
    static inline const QString StockIn = QStringLiteral("2");
    static inline const QString StockOut = QStringLiteral("3");
    static inline const QString Sale = QStringLiteral("4");

    // One movement as a posting gives it. What a kind does not carry is ignored: a stock-in has no
    // member, a stock-out neither member, order nor staff; the quantity is received by a stock-in
    // and issued otherwise; the amount is a stock-in's purchase amount or a sale line's amount.
    struct Movement
    {
        QString kind;
        QDate date;
        QString goods;
        QString member = {};
        QString order = {};  // the order number the movement settles; empty for none
        QString staff = {};
        QString summary = {};
        Currency quantity = {};
        Currency amount = {};
    };
    // Adds the movement's row with no cost yet (ckje 0). The file takes no empty texts: a missing
    // member, order or staff is stored as one blank, a sale line without an order as two.
    static void AppendMovement(dao::Database& db, const Movement& movement);

    // A receipt into the goods item's balance; its first receipt makes the row.
    static void ReceiveStock(dao::Database& db, const QString& goods, Currency quantity, Currency amount);

    // An issue from the goods item's balance. False, with nothing changed, when the item has no
    // balance row.
    static bool IssueStock(dao::Database& db, const QString& goods, Currency quantity);

    // The goods items a cost carry-forward rebases: those that issued something since the last one
    // and whose costing base has a value and a quantity, with their code, unit cost (the base's
    // value over its quantity, down to the cent), value on hand (quantity on hand times unit cost)
    // and quantity on hand, in that order.
    static const QString RebaseSelection;
    // The carry-forward's step for every goods item of `selection`, a saved query stored with
    // RebaseSelection: each of its movements without a cost yet is costed at the item's unit cost;
    // then its costing base becomes what is on hand, valued at that cost, with nothing issued.
    static void RebaseCost(dao::Database& db, const QString& selection);
};

}  // namespace ms
