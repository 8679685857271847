#pragma once

namespace ms {

// Why a workbook cannot be imported. Every fault is the same error to the windows (3274, the
// engine's "not in the expected format"), with a description of its own.
enum class WorkbookFault {
    Unreadable,   // missing, a folder, or refused by the system
    TooLarge,     // the file is over WorkbookMaxFileBytes
    PartTooLarge, // a part unpacks to more than WorkbookMaxPartBytes
    TooManyRows,  // a row past WorkbookMaxRows
    UnknownFormat,
    Damaged,
    Encrypted,
    NoSheet,      // the active sheet is missing or holds no cells (a chart sheet)
};

inline constexpr int WorkbookErrorNumber = 3274;
inline constexpr long long WorkbookMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr long long WorkbookMaxPartBytes = 256LL * 1024 * 1024;
inline constexpr int WorkbookMaxRows = 1048576;

[[noreturn]] void RaiseWorkbookError(WorkbookFault fault);

}  // namespace ms
