#include "forms/query/GridExport.h"

#include "platform/Events.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/RuntimeError.h"
#include "platform/Values.h"
#include "platform/workbook/SheetTable.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QAbstractButton>

#include <algorithm>
#include <new>

namespace ms {

QString GridText(const GridContents& contents, const ResultColumns& columns, int row, int column)
{
    const ResultColumn& c = columns[std::size_t(column)];
    if (row < contents.result.rowCount())
        return c.text(contents.result, row);
    switch (c.total) {
    case ColumnTotal::None: return QString();
    case ColumnTotal::Label: return c.totalLabel;
    case ColumnTotal::SumStored:
    case ColumnTotal::SumShown:
        return Format(contents.totals[std::size_t(column)], c.mask.isEmpty() ? QStringLiteral("###,###,##0.00") : c.mask);
    }
    return QString();
}

namespace {

// The rows as they stand at the click: the typed rows of the last fill, or the grid's texts
// where no fill of this grid put them there.
SheetTable snapshot(const ResultGrid& grid, const GridExport& how)
{
    const int shown = static_cast<int>(grid.columns().size());
    const int columns = std::max(shown, how.columns);
    SheetTable table(columns);
    if (const GridContents* contents = grid.contents()) {
        const int rows = contents->result.rowCount() + (contents->totalsRow ? 1 : 0);
        table.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            const int row = table.appendRow();
            for (int c = 0; c < columns; ++c) {
                if (how.cell)
                    table.set(row, c, how.cell(*contents, grid.columns(), r, c));
                else if (c < shown)
                    table.set(row, c, SheetValue::text(GridText(*contents, grid.columns(), r, c)));
            }
        }
        return table;
    }
    const FlexGrid* g = grid.grid();
    table.reserve(g->rows() - 1);
    for (int r = 1; r < g->rows(); ++r) {
        const int row = table.appendRow();
        for (int c = 0; c < shown && c < g->cols(); ++c)
            table.set(row, c, SheetValue::text(g->textMatrix(r, c)));
    }
    return table;
}

}  // namespace

bool ExportGrid(QAbstractButton* button, const ResultGrid& grid, const GridExport& how)
{
    if (grid.grid()->rows() <= 1)
        return false;
    button->setEnabled(false);
    SetPointer(Pointer::Hourglass);
    bool written = false;
    try {
        const SheetTable rows = snapshot(grid, how);
        // The grid's cells are copied in reading order: the last one copied is left current.
        FlexGrid* shown = grid.grid();
        shown->setRow(shown->rows() - 1);
        shown->setCol(std::min(static_cast<int>(grid.columns().size()), shown->cols()) - 1);
        const GridContents* contents = grid.contents();
        const SheetLayout layout = how.layout(rows.rowCount(), contents ? contents->labels : FillLabels());
        DoEvents();
        WorkbookWriter::write(layout, rows);
        written = true;
    } catch (const RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    // The file is complete (or the earlier one untouched) before either message is shown.
    MsgBox(written ? how.success : how.failure, mb::Information, QString());
    DoEvents();
    button->setEnabled(true);
    SetPointer(Pointer::Arrow);
    return written;
}

}  // namespace ms
