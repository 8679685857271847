#pragma once

#include "workbook/SheetRows.h"

#include <vector>

namespace ms {

// Rows held in memory, as a snapshot taken at the click. Texts share their data with the grid
// they came from, so a snapshot costs little more than its cells.
class SheetTable : public SheetRows
{
public:
    explicit SheetTable(int columns);

    void reserve(int rows);
    // Starts a new row of empty cells and returns its number.
    int appendRow();
    void set(int row, int column, SheetValue value);

    int rowCount() const override;
    int columnCount() const override { return columns_; }
    SheetValue value(int row, int column) const override;

private:
    int columns_;
    std::vector<SheetValue> cells_;
};

}  // namespace ms
