#pragma once

#include "documents/MemberDocument.h"
#include "documents/PrintGrid.h"

#include <QString>

class QAbstractButton;

namespace ms {

// What the sales list of one sale prints, as the sale window shows it: the head's date and
// member, the bill's lines (the grid's columns 2, 3, 5, 6, 7 and 8), the summary amounts as
// their boxes and captions hold them, and the shop's details.
struct SalesList
{
    QString saleDate;
    QString memberName;
    PrintGrid bill;  // must outlive the print call
    QString billTotal;
    QString points;  // the member's accumulated points after the sale
    QString balanceBefore;
    QString balanceAfter;
    QString cashToAdd;
    MemberDocument::Shop shop;
};

// Prints the sales list of one sale: one page, at most 22 of the bill's lines, then holds the
// print button for the wait (WaitCmd). The summary amounts are written "###,##0.00" (an empty one
// leaves its label alone), the grid's amounts "#,##0.00". A summary or grid amount that is not a
// number raises the type-mismatch error (13) and a printer failure its own error, and the
// document is then discarded.
void PrintXfmx(const SalesList& list, QAbstractButton* printButton);

}  // namespace ms
