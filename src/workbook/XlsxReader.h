#pragma once

#include "workbook/WorkbookCell.h"

#include <QString>

namespace ms {

// The active sheet of an Office Open XML workbook (.xlsx): the sheet of the first workbook
// view's activeTab, its cells with shared and inline strings, numbers, dates by the number
// format of the cell's style (1904 date system too), booleans, errors and the cached values of
// formulas.
class XlsxReader
{
public:
    static void read(const QString& path, int columns, const WorkbookRowHandler& handler,
                     const WorkbookPulse& pulse = {});
};

}  // namespace ms
