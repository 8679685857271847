#pragma once

#include "workbook/SheetValue.h"

namespace ms {

// The rows a workbook export writes below its headers, read once, row by row, left to right.
// Rows and columns count from 0 here.
class SheetRows
{
public:
    virtual ~SheetRows() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual SheetValue value(int row, int column) const = 0;
};

}  // namespace ms
