#pragma once

#include <QString>

class QAbstractButton;

namespace ms {

class PrintGrid;

// Prints a member's purchases over a period from the consumption query's detail grid (columns 0
// to 5), 24 lines a page over as many pages as they need, the heading numbered "(k)" when there is
// more than one page; then holds the print button for the wait (WaitCmd). The points text is
// printed exactly as passed. Failures as PrintXfmx.
void PrintLsxf(const QString& period, const PrintGrid& details, const QString& memberName,
               const QString& shopName, const QString& taxNumber, const QString& address,
               const QString& telephone, const QString& bank, const QString& bankAccount,
               const QString& points, QAbstractButton* printButton);

}  // namespace ms
