/*
 * Turns each import fault into the single RuntimeError they all share, numbered
 * WorkbookErrorNumber, with a description chosen per fault.
 */
#include "workbook/WorkbookError.h"

#include "core/RuntimeError.h"

namespace ms {

void RaiseWorkbookError(WorkbookFault fault)
{
    QString text;
    switch (fault) {
    case WorkbookFault::Unreadable: text = QStringLiteral("工作表文件不存在或无法读取"); break;
    // The limits named in these texts, 64MB and 1048576 rows, match WorkbookMaxFileBytes and
    // WorkbookMaxRows.
    case WorkbookFault::TooLarge: text = QStringLiteral("工作表文件超过64MB，不能导入"); break;
    case WorkbookFault::PartTooLarge: text = QStringLiteral("工作表文件中的内容太大，不能导入"); break;
    case WorkbookFault::TooManyRows: text = QStringLiteral("工作表超过1048576行，不能导入"); break;
    case WorkbookFault::UnknownFormat: text = QStringLiteral("所选文件不是工作表文件"); break;
    case WorkbookFault::Damaged: text = QStringLiteral("工作表文件已损坏，无法读取"); break;
    case WorkbookFault::Encrypted: text = QStringLiteral("工作表文件设有密码，无法读取"); break;
    case WorkbookFault::NoSheet: text = QStringLiteral("工作簿中没有可以读取的活动工作表"); break;
    case WorkbookFault::CellTooLong: text = QStringLiteral("工作表中有单元格的内容太长，不能导入"); break;
    }
    // Every enumerator has a case; a value outside them throws with empty text.
    throw RuntimeError(WorkbookErrorNumber, text);
}

}  // namespace ms
