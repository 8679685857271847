/*
 * Parses and prints A1-style references. parseRef reads letters as a base-26 column number and
 * digits as a row, SheetRange::parse combines one or two such references into a cell block or a
 * run of whole columns, and toA1 and SheetColumnName write them back.
 */
#include "workbook/SheetLayout.h"

namespace ms {
namespace {

struct Ref
{
    int row = 0;  // 0: none given
    int column = 0;
};

// "B3", "B", "3" (letters first, then digits); nullopt when it is neither.
std::optional<Ref> parseRef(QStringView text)
{
    Ref ref;
    qsizetype i = 0;
    // Only ASCII letters count, each step being column * 26 + letter, so "AB" is 1 * 26 + 2 = 28.
    // Passing SheetMaxColumns fails at once, before the number can overflow.
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) {
        ref.column = ref.column * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        if (ref.column > SheetMaxColumns)
            return std::nullopt;
        ++i;
    }
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        ref.row = ref.row * 10 + (text[i].unicode() - u'0');
        if (ref.row > SheetMaxRows)
            return std::nullopt;
        ++i;
    }
    // Leftover characters or an empty text refuse the reference; "3" alone parses, with column 0.
    if (i != text.size() || (ref.row == 0 && ref.column == 0))
        return std::nullopt;
    return ref;
}

}  // namespace

SheetRange SheetRange::parse(QStringView reference)
{
    const qsizetype colon = reference.indexOf(u':');
    const std::optional<Ref> first = parseRef(colon < 0 ? reference : reference.left(colon));
    const std::optional<Ref> last = colon < 0 ? first : parseRef(reference.mid(colon + 1));
    // Rows alone, as in "3" or "3:5", are refused. Any refusal gives the all-zero range, which
    // isValid rejects.
    if (!first || !last || first->column == 0 || last->column == 0)
        return SheetRange{0, 0, 0, 0};
    if (first->row == 0 && last->row == 0)
        return columns(first->column, last->column);
    // A cell paired with a bare column, as in "A1:B", is refused.
    if (first->row == 0 || last->row == 0)
        return SheetRange{0, 0, 0, 0};
    // Ends are not reordered: "B3:A1" keeps its first cell after its last, and isValid then
    // rejects it.
    return cells(first->row, first->column, last->row, last->column);
}

SheetRange SheetRange::cells(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return SheetRange{firstRow, firstColumn, lastRow, lastColumn};
}

SheetRange SheetRange::columns(int firstColumn, int lastColumn)
{
    return SheetRange{1, firstColumn, SheetMaxRows, lastColumn};
}

bool SheetRange::isValid() const
{
    return firstRow >= 1 && firstRow <= lastRow && lastRow <= SheetMaxRows && firstColumn >= 1
        && firstColumn <= lastColumn && lastColumn <= SheetMaxColumns;
}

QString SheetRange::toA1() const
{
    const QString first = SheetColumnName(firstColumn) + QString::number(firstRow);
    if (firstRow == lastRow && firstColumn == lastColumn)
        return first;
    return first + u':' + SheetColumnName(lastColumn) + QString::number(lastRow);
}

QString SheetColumnName(int column)
{
    QString name;
    while (column > 0) {
        // 28 gives (27 % 26) = 1, so "B", then column 1 gives "A", making "AB". Zero or less gives
        // an empty name.
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

}  // namespace ms
