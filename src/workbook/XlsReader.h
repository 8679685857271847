#pragma once

#include "workbook/WorkbookCell.h"

#include <QString>

namespace ms {

// The active sheet of a legacy Excel workbook (.xls, BIFF5 and BIFF8 in a compound file). The
// workbook's own records, read here, give the active sheet (WINDOW1's itabCur), the shared
// string table and its text cells, the cached results of formulas (a text result in the STRING
// record that follows), BOOLERR booleans and errors, and the number cells with their format
// through the cell's XF, so the CJK built-in date formats and the 1904 date system count as
// dates. The LABEL cells come from libfreexl (BIFF5's in their code page), which is handed only
// those records, in a workbook of this reader's making held in memory, so what it spends is
// bounded by them.
class XlsReader
{
public:
    static void read(const QString& path, int columns, const WorkbookRowHandler& handler,
                     const WorkbookPulse& pulse = {});
};

}  // namespace ms
