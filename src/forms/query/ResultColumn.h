#pragma once

#include "store/dao/Value.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace ms {

class QueryResult;

// How a field of the result shows in its grid cell.
enum class CellFormat {
    Text,         // the stored text as it is (a Null shows empty)
    TrimmedText,  // the stored text trimmed of ASCII blanks
    Date,         // the date through the column's mask ("yyyy-m-d" by default)
    GeneralDate,  // as Date, followed by the time of day (" h:mm:ss") where the stored value has one
    Money,        // the amount through the column's mask ("###,###,##0.00" by default)
    Quantity,     // as Money; a column of quantities
    Function,     // what the column's function makes of the row
};

// What the totals row ("　合计") shows under a column.
enum class ColumnTotal {
    None,
    SumStored,  // the exact Currency sum of the stored values
    SumShown,   // the sum of the amounts as the cells show them (rounded by the mask)
    Label,      // the column's total label
};

// One column of a result grid, described once: its header and width, where its text comes
// from and how it shows, and what the totals row puts under it.
//   {u"会员编码"_s, 1000, '<', 0}                                   trimmed text of field 0
//   {u"数量"_s, 1200, '>', 6, CellFormat::Quantity, {}, ColumnTotal::SumStored}
struct ResultColumn
{
    QString header = {};
    int widthTwips = 0;
    char alignment = '<';  // '<' left, '>' right, '^' centred
    int field = -1;        // the field of the result it shows; -1 for none
    CellFormat format = CellFormat::TrimmedText;
    // The mask of a date or amount; empty for the default one.
    QString mask = {};
    // The text of a Function column for row `row` of the result.
    std::function<QString(const QueryResult& result, int row)> show = {};
    ColumnTotal total = ColumnTotal::None;
    QString totalLabel = {};

    // The cell text of row `row`.
    QString text(const QueryResult& result, int row) const;
    // The amount a totals row sums for row `row` (stored or as shown).
    Currency amount(const QueryResult& result, int row) const;
};

using ResultColumns = std::vector<ResultColumn>;

// The first cell whose text its column cannot make (a value of another kind than its format's),
// in the order a fill writing every text meets them: row by row, each row's columns in order.
struct TextFailure
{
    int row;     // of the result
    int column;  // of the columns
    std::exception_ptr error;  // what the column's text() raised there
};
std::optional<TextFailure> FirstFailingText(const ResultColumns& columns, const QueryResult& result);

// The grid's format string of the columns: "<会员编码|<会员名称|...".
QString FormatString(const ResultColumns& columns);

}  // namespace ms
