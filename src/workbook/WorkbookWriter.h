#pragma once

#include "workbook/SheetLayout.h"
#include "workbook/SheetRows.h"

#include <QString>

#include <functional>

namespace ms {

namespace err {
// The report workbook could not be written; the description says which step failed.
inline constexpr int WorkbookFailed = 1004;
}  // namespace err

// The steps of a workbook export at which a test can make it fail.
enum class WorkbookStep {
    Start,   // the temporary file and the workbook are made
    Layout,  // column widths, formats and the default row height are set
    Cell,    // a data cell is written (asked once per cell)
    Save,    // the package is complete, before it replaces the report
};

// Writes report workbooks: one sheet laid out by a SheetLayout with the rows below it, written
// row by row in constant memory (the title and row-2 merges while their row is current, then the
// headers, then the data), one combined format per cell.
//
// The package is written to a temporary file (mode 0600) in the report folder and renamed over
// the report only when complete, so a failure at any step leaves the earlier report as it was and
// no temporary file behind. Only a regular file is replaced, never a folder or a link. The only
// row limit is the sheet format's.
class WorkbookWriter
{
public:
    // Writes the rows under the layout into the report file the layout names and returns its
    // path. Throws RuntimeError (err::WorkbookFailed, or the report folder's error) on failure.
    static QString write(const SheetLayout& layout, const SheetRows& rows);
};

// Test seam: while a handler is installed it is asked at every step and the export fails there
// when it returns true. Passing an empty function removes it.
using WorkbookFaultHandler = std::function<bool(WorkbookStep)>;
void SetWorkbookFaultHandler(WorkbookFaultHandler handler);

}  // namespace ms
