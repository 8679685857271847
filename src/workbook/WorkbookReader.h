#pragma once

#include "workbook/WorkbookCell.h"
#include "workbook/WorkbookError.h"

#include <QString>

namespace ms {

enum class WorkbookFormat { Unknown, Xlsx, Ods, Xls };

// Reads workbooks for the import: .xlsx, .ods and .xls, told apart by their content, never by
// their name. Only parses: nothing in the file is evaluated, and the file is never written.
class WorkbookReader
{
public:
    // The format of the file's content; Unknown for anything else (raises Unreadable when the
    // path names no regular file or it cannot be read: a named pipe or a device is never waited
    // on).
    static WorkbookFormat format(const QString& path);

    // Hands the rows of the sheet that was active when the workbook was last saved to the
    // handler, in ascending order, columns 1 to `columns`. A file over WorkbookMaxFileBytes, a
    // part over WorkbookMaxPartBytes unpacked, a row past WorkbookMaxRows, a cell's text past
    // WorkbookMaxCellChars, any other count the file states past the reader's limits, or a file
    // that is malformed, damaged or unreadable raises the workbook error (number 3274). Every part
    // or stream read is read whole and checked against what the file states of it, also when
    // the handler stopped early, before this returns. The pulse runs now and then.
    static void readActiveSheet(const QString& path, int columns, const WorkbookRowHandler& handler,
                                const WorkbookPulse& pulse = {});
};

// At most the first maxBytes of a file the shop chose. Only a regular file is opened, so a named
// pipe or a device never holds the reading up (Unreadable, as is a file that cannot be read).
QByteArray ReadWorkbookHead(const QString& path, qint64 maxBytes);

}  // namespace ms
