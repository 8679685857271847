#pragma once

#include "workbook/SheetLayout.h"

#include <QDate>
#include <QString>

namespace ms {

// The workbook of one goods item's ledger: a bold title, the goods name in row 2, the headers in
// row 3, the movements and the totals row below; the table in 宋体 10, rows 18 points high. Its
// file name carries the goods name and the period, so ledgers of other goods or periods stay
// side by side.
class GoodsLedgerSheet
{
public:
    static constexpr int Columns = 6;

    // `name` is the goods name as its box shows it: row 2 keeps its blanks, the file name takes
    // it trimmed.
    static SheetLayout layout(int dataRows, const QString& name, QDate from, QDate to);
};

}  // namespace ms
