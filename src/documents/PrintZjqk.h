#pragma once

#include <QString>

class QAbstractButton;

namespace ms {

class PrintGrid;

// Prints a member's fund movements over a period from the fund movements grid (columns 0 to 3) in
// a 100 mm frame, 24 lines a page over as many pages as they need, the heading numbered "(k)" when
// there is more than one page; then holds the print button for the wait (WaitCmd). The balance
// text is printed exactly as passed. Failures as PrintXfmx.
void PrintZjqk(const QString& period, const PrintGrid& movements, const QString& memberName,
               const QString& shopName, const QString& taxNumber, const QString& address,
               const QString& telephone, const QString& bank, const QString& bankAccount,
               const QString& balance, QAbstractButton* printButton);

}  // namespace ms
