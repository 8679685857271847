#pragma once

#include <QString>

namespace ms {

// Copies the workbook package at `from` to `to` with `topLeftCell` set in the first sheet view
// of the sheet part `sheetEntry` ("xl/worksheets/sheet1.xml"), so the saved window opens with
// `cell` ("F24") at its top left. The writer library has no call for it. Every other part is
// copied as it is stored. Throws RuntimeError when a part cannot be read or written or the sheet
// has no sheet view.
void SetSheetTopLeftCell(const QString& from, const QString& to, const QString& sheetEntry,
                         const QString& cell);

}  // namespace ms
