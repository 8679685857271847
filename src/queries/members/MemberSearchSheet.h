#pragma once

#include "workbook/SheetLayout.h"

namespace ms {

// The workbook of the member search: the merged title over six columns, an empty row 2, the bold
// headers in row 3 and the members below, every row 20 points high, thin lines round every cell
// of the table, the table selected, one fixed file name. Every cell is written as text.
class MemberSearchSheet
{
public:
    static constexpr int Columns = 6;

    static SheetLayout layout(int dataRows);
};

}  // namespace ms
