#pragma once

#include <QString>

namespace ms {

// The folder where workbooks and printed pages are written: c:\kvdata\统计信息 through the drive
// map. Made on demand with mode 0700 (reports hold members' details), and held at it on every
// use; what an export or a print ended midway left under the temporary names below goes before
// the next file is written. Throws RuntimeError when it cannot be made, so the caller takes its
// failure path.
QString ReportFolder();

// The temporary names of the report writers in the folder (templates whose XXXXXX the temporary
// file fills): a workbook, a printed page.
inline constexpr char16_t ExportTemporaryTemplate[] = u".export-XXXXXX.tmp";
inline constexpr char16_t PrintTemporaryTemplate[] = u".print-XXXXXX.pdf";

// A report file name made safe: / \ : * ? " < > |, NUL and other control characters become "_".
QString SanitiseFileName(const QString& name);

// The path of a report file in ReportFolder() named head + variable + tail, each sanitised. The
// variable piece (a goods name, a heading) is cut at a character boundary so that the whole name
// fits 255 bytes of UTF-8. Throws RuntimeError when the result would not be a plain name inside the
// report folder.
QString ReportFilePath(const QString& head, const QString& variable, const QString& tail);

}  // namespace ms
