#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>

namespace ms {

namespace dao {
class Database;
class Recordset;
}

// One line of an order in hw04: a goods item under an order number, either of a purchase order
// placed with a supplier (kind "A") or of a member's pre-sale order (kind "B"), with what has
// been delivered of it. The order windows enter, change and delete lines; the stock-in and the
// counter sale settle them. A line is found by (order number, goods code) alone, whatever its
// kind: the index ddbmi is unique over both kinds.
class OrderLine
{
public:
    // Column positions of hw04 (the file's column order).
    enum Column { Ddhm = 0, Khmc, Hwbm, Fssj, Jhsj, Xsbm, Spsl, Jhsl, Hwbz, Czbz, Bcsm };

    static inline const QString Table = QStringLiteral("hw04");
    static inline const QString Index = QStringLiteral("ddbmi");

    // Kinds (hwbz).
    static inline const QString Purchase = QStringLiteral("A");
    static inline const QString PreSale = QStringLiteral("B");
    // States (czbz): nothing delivered, partly delivered, complete.
    static inline const QString NotStarted = QStringLiteral("A");
    static inline const QString PartlyDone = QStringLiteral("B");
    static inline const QString Completed = QStringLiteral("C");

    // Whether a stored kind or state is that value as the file compares them: blanks around it
    // aside and the letters A-Z without case, so that every window reads "c " as complete and
    // "a" as a purchase line, as the statements over the table do.
    static bool matches(const QString& stored, const QString& value);
    // The state as users read it ("未实施", "部分实施", "已完成"); empty for any other value.
    static QString stateText(const QString& state);
    // A line is open until it is complete.
    static bool isOpen(const QString& state);

    // The state once the quantity ordered has been changed: complete when the delivered quantity
    // covers it, not started when nothing was delivered, partly done in between. A negative
    // delivered quantity fits none of these and keeps the current state. The delivered quantity
    // itself never changes here, so an order lowered below it is complete with more delivered
    // than ordered.
    static QString stateAfterEdit(Currency delivered, Currency ordered, const QString& current);

    // A delivery of `quantity` against the line: what covers the open quantity completes the line
    // (delivered = ordered, never more); less leaves it partly done with the quantity added.
    struct Delivery
    {
        Currency delivered;
        QString state;
    };
    static Delivery deliver(Currency ordered, Currency delivered, Currency quantity);

    // What an order window enters for a line.
    struct Entry
    {
        QString order;
        QString party;  // the supplier of a purchase line, the member's name on a pre-sale line
        QString goods;
        QDate date;
        QString staff;
        Currency quantity;
        QString kind;
        QString remarks;
    };
    // A new line (the record after addNew): nothing delivered yet, state "A", the order date also
    // as the date of the latest delivery.
    static void create(dao::Recordset& line, const Entry& entry);
    // A stored line (the record after edit): party, date, staff, quantity, kind and remarks
    // rewritten and the state recomputed; order number, goods, delivered quantity and the date of
    // the latest delivery stay.
    static void change(dao::Recordset& line, const Entry& entry);

    // The table opened on its index with the line of that order number and goods code sought;
    // noMatch() tells whether there is one.
    static dao::Recordset seek(dao::Database& db, const QString& order, const QString& goods);
    // Records a delivery on the line of that order number and goods code, whatever its kind and
    // state: the movement's date becomes the date of the latest delivery and the quantity is
    // booked by the delivery rule. False, with nothing changed, when there is no such line.
    static bool settle(dao::Database& db, const QString& order, const QString& goods, Currency quantity,
                       const QDate& date);
};

}  // namespace ms
