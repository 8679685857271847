#pragma once

#include "workbook/WorkbookCell.h"

#include <QString>

namespace ms {

// The active sheet of an OpenDocument spreadsheet (.ods): the table its settings name as
// ActiveTable (the first table without one), values by their value type, repeated rows and
// columns expanded (a repeated row that holds something counts as that many rows; repeated
// columns only as far as the columns asked for).
class OdsReader
{
public:
    static void read(const QString& path, int columns, const WorkbookRowHandler& handler,
                     const WorkbookPulse& pulse = {});
};

}  // namespace ms
