#pragma once

#include <QString>

class QAbstractButton;

namespace ms {

class PrintGrid;

// Prints the sales list of one sale: one page, the bill's lines (at most 22) from the grid's
// columns 2, 3, 5, 6, 7 and 8, the shop's details and the bill's summary; then holds the print
// button for the wait (WaitCmd). The summary amounts are written "###,##0.00" (an empty one
// leaves its label alone), the grid's amounts "#,##0.00". A summary or grid amount that is not a
// number raises the type-mismatch error (13) and a printer failure its own error, and the
// document is then discarded.
void PrintXfmx(const QString& saleDate, const PrintGrid& bill, const QString& billTotal,
               const QString& memberName, const QString& points, const QString& balanceBefore,
               const QString& balanceAfter, const QString& cashToAdd, const QString& shopName,
               const QString& taxNumber, const QString& address, const QString& telephone,
               const QString& bank, const QString& bankAccount, QAbstractButton* printButton);

}  // namespace ms
