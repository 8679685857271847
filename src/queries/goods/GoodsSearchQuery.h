#pragma once

#include "forms/query/SortFragments.h"
#include "store/dao/Value.h"

#include <QString>

namespace ms {

// What the goods search looks for: the texts of the window's nine criteria boxes as they are
// handed over (the search trims them first, the sort options take them as they stand).
struct GoodsCriteria
{
    QString code;
    QString name;
    QString category;
    QString origin;
    QString use;
    QString priceFrom;
    QString priceTo;
    QString pointsFrom;
    QString pointsTo;
};

// The goods search over hw00: every goods row whose code, name, category, origin and use contain
// their texts and whose list price and points per unit lie in their ranges. Every condition is
// always applied, so an empty text still refuses a Null and untouched ranges find only 0.
class GoodsSearchQuery
{
public:
    // The result's columns. The use is read for the workbook and never shown in the grid.
    enum Column { Code, Name, Category, Origin, Price, Points, Use };

    // The statement ending in its ORDER BY fragment.
    static QString statement(const QString& orderBy);
    // The fragments of the five keys (named after their options) in both directions; the
    // search's own order is that of "OptSpbm" ascending.
    static SortFragments sortFragments();

    // The nine values in the statement's order: the five patterns "*text*", then the two
    // ranges as Currency. A range text that is not a number raises 13, one out of range 6.
    static dao::Params params(const GoodsCriteria& criteria);

    // The reset's statement, which fills the category list.
    static QString categoryStatement();
};

}  // namespace ms
