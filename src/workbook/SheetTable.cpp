/*
 * Keeps cells in one flat row-major vector, columns_ per row, so cell (2, 1) of a 3-column table
 * is index 7; appendRow grows it, set fills it, value reads it back.
 */
#include "workbook/SheetTable.h"

namespace ms {

SheetTable::SheetTable(int columns) : columns_(columns > 0 ? columns : 0) {}

void SheetTable::reserve(int rows)
{
    cells_.reserve(static_cast<std::size_t>(rows) * columns_);
}

int SheetTable::appendRow()
{
    cells_.resize(cells_.size() + columns_);
    return rowCount() - 1;
}

void SheetTable::set(int row, int column, SheetValue value)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
        return;
    cells_[static_cast<std::size_t>(row) * columns_ + column] = std::move(value);
}

int SheetTable::rowCount() const
{
    // No columns means no rows, and it avoids dividing by zero.
    return columns_ == 0 ? 0 : static_cast<int>(cells_.size() / columns_);
}

SheetValue SheetTable::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
        return {};
    return cells_[static_cast<std::size_t>(row) * columns_ + column];
}

}  // namespace ms
