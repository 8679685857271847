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
    CellTooLong,  // a cell's text past WorkbookMaxCellChars
};

inline constexpr int WorkbookErrorNumber = 3274;
inline constexpr long long WorkbookMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr long long WorkbookMaxPartBytes = 256LL * 1024 * 1024;
inline constexpr int WorkbookMaxRows = 1048576;
// No spreadsheet program puts more in one cell (nor does the export library write more); the
// longest column the import fills holds 240, and a remark has room for a hundred times that.
inline constexpr int WorkbookMaxCellChars = 32767;
// A repeat count past any sheet's length and width is taken as this: rows repeated this often
// that hold something run past the last row either way.
inline constexpr long long WorkbookMaxRepeat = WorkbookMaxRows + 1LL;
// The limits of one XML part. Real parts nest about a dozen deep and carry a few dozen
// attributes on an element at most (namespace declarations on the root); a token holds at most
// a cell's text, escaped. The parser compares every attribute with those before it.
inline constexpr int WorkbookMaxXmlDepth = 128;
inline constexpr long long WorkbookMaxTokenBytes = 1LL << 20;
inline constexpr int WorkbookMaxAttributes = 256;
// Distinct texts of a workbook (.xlsx shared strings, the .xls string table): four for every row
// of a full sheet; each costs a dozen bytes before its characters.
inline constexpr long long WorkbookMaxSharedStrings = 1LL << 22;

[[noreturn]] void RaiseWorkbookError(WorkbookFault fault);

}  // namespace ms
