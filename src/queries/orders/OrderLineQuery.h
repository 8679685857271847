#pragma once

#include "forms/query/SortFragments.h"
#include "store/dao/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms {

// The order lines of one kind (purchase or pre-sale) in a period, narrowed by parts of five
// texts, sorted by one key: the statement the order-line query window runs for its search and
// for every sort option alike.
class OrderLineQuery
{
public:
    // Result columns, in the statement's order.
    enum Column { Fssj = 0, Ddhm, Khmc, Hwbm, Hwmc, Xsbm, Xsmc, Spsl, Jhsl, Czbz, ColumnCount };

    // The names of the eight key options, in the order the search reads them.
    static const QStringList Keys;

    struct Criteria
    {
        QString kind;  // OrderLine::Purchase or OrderLine::PreSale
        QString goodsCode;
        QString goodsName;
        QString staffCode;
        QString staffName;
        QString party;
        QDate from;
        QDate to;
    };

    struct Statement
    {
        QString sql;
        dao::Params values;
    };

    // The ORDER BY clause of each key option and direction: one key alone, never a second, so
    // equal keys come in the order the lines were written either way.
    static SortFragments fragments();

    // Each text is matched anywhere in its column (LikeAround: '*' and '?' keeping their
    // meaning), so an empty text matches everything; the period includes both days whole. Lines
    // whose goods or staff code has no master row are never listed.
    static Statement statement(const Criteria& criteria, const QString& orderBy);

    // The state as the list shows it: the word of a known code (blanks around it ignored), any
    // other stored text as it stands.
    static QString stateWord(const QString& stored);
};

}  // namespace ms
