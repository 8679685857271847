#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>

#include <optional>

namespace ms {

namespace dao {
class Database;
}

// What the counter sale reads before a line enters the bill: the member's figures, the open lines
// of a pre-sale order and the thirteen checks of a line. Nothing here writes a table.
class SaleChecks
{
public:
    // The member's name, stored points (plain number text, "0.00" without a points row) and funds
    // balance ("###,###,##0.00", "0.00" without movements), read through the saved queries "000"
    // to "002" on the caller's cleared file. Empty when the code is not stored; the member's status
    // is not looked at.
    struct Member
    {
        QString code;  // as the file holds it
        QString name;
        QString points;
        QString balance;
    };
    static std::optional<Member> LookUpMember(dao::Database& db, const QString& code);

    // The goods and staff of a pre-sale order's open lines, in goods-code order, with the order
    // number as its one parameter.
    static const QString OpenOrderLines;

    // A line as the boxes hold it, trimmed.
    struct Line
    {
        QString member;
        QString memberName;
        QDate date;
        QString order;
        QString goods;
        QString goodsName;
        QString staff;
        QString staffName;
        Currency quantity;
        // What the bill's earlier lines of this goods code take already.
        Currency inBill;
    };
    enum class Field { Member, Date, Order, Goods, Staff, Quantity };
    enum class Selection { FirstFive, Whole };
    struct Refusal
    {
        int check;
        QString message;
        Field focus;
        Selection selection;
    };
    // Checks 1 to 8, on the texts alone.
    static std::optional<Refusal> CheckTexts(const Line& line, const QDate& today);
    // Checks 9 to 13 on the caller's cleared file, each through its saved query ("001" to "005").
    // The stock must cover the line together with the bill's earlier lines of that goods item; a
    // negative quantity is held against itself alone.
    static std::optional<Refusal> CheckFile(dao::Database& db, const Line& line);
};

}  // namespace ms
