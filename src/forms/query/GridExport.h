#pragma once

#include "forms/query/ResultGrid.h"
#include "workbook/SheetLayout.h"
#include "workbook/SheetValue.h"

#include <functional>

class QAbstractButton;

namespace ms {

// What a query window's export writes: the sheet's layout for the number of data rows and the
// labels the fill recorded, the value of each data cell, and the Part's two messages.
struct GridExport
{
    std::function<SheetLayout(int dataRows, const FillLabels& labels)> layout;
    // The value of cell (row, column) of the sheet's data, rows and columns from 0 as the grid's
    // data rows and columns; row == result.rowCount() is the totals row where the grid has one.
    // By default the cell's grid text as plain text.
    std::function<SheetValue(const GridContents& contents, const ResultColumns& columns, int row, int column)>
        cell = {};
    // The sheet's data columns when it has more than the grid (0: the grid's). The columns past
    // the grid's take their values from `cell`, read from the fill's result; empty without it.
    int columns = 0;
    QString success;
    QString failure;
};

// The export sequence of a query window: a grid holding only its header row does nothing at all;
// otherwise the button is disabled and the hourglass set, the grid's rows are taken as they stand
// at the click (leaving the grid's current cell on the last cell copied), the workbook is written
// and closed under its final name, the success (or on any failure the failure) message is shown
// (information icon, empty title), and the button comes back with the arrow. True when the
// workbook was written.
bool ExportGrid(QAbstractButton* button, const ResultGrid& grid, const GridExport& how);

// The grid's text of a data or totals cell, as the fill wrote it.
QString GridText(const GridContents& contents, const ResultColumns& columns, int row, int column);

}  // namespace ms
