#pragma once

#include "workbook/SheetLayout.h"

namespace ms {

// The workbook of the goods search: a merged title over seven columns, an empty row 2, the
// headers in row 3 and the goods below, every row 20 points high, one fixed file name.
// Columns A to F take the grid's six columns as typed input, G the goods' use.
class GoodsSearchSheet
{
public:
    static constexpr int Columns = 7;

    static SheetLayout layout(int dataRows);
};

}  // namespace ms
