#include "forms/query/GridExport.h"

#include "core/Events.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "workbook/SheetTable.h"
#include "workbook/WorkbookWriter.h"

#include <QAbstractButton>

#include <algorithm>
#include <memory>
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

// The typed rows of the last fill as the sheet's rows, read while the sheet is written: no copy
// of them is made, and they stay as they stood at the click whatever the grid does meanwhile.
class FilledRows final : public SheetRows
{
public:
    FilledRows(std::shared_ptr<const GridContents> contents, ResultColumns columns, const GridExport& how)
        : contents_(std::move(contents)), columns_(std::move(columns)), how_(how),
          shown_(static_cast<int>(columns_.size())), width_(std::max(shown_, how.columns))
    {
    }

    int rowCount() const override { return contents_->result.rowCount() + (contents_->totalsRow ? 1 : 0); }
    int columnCount() const override { return width_; }
    SheetValue value(int row, int column) const override
    {
        if (how_.cell)
            return how_.cell(*contents_, columns_, row, column);
        if (column < shown_)
            return SheetValue::text(GridText(*contents_, columns_, row, column));
        return SheetValue();
    }

private:
    std::shared_ptr<const GridContents> contents_;
    ResultColumns columns_;
    const GridExport& how_;
    int shown_;
    int width_;
};

// The grid's texts as they stand at the click, where no fill of this grid put them there.
SheetTable snapshot(const ResultGrid& grid, const GridExport& how)
{
    const int shown = static_cast<int>(grid.columns().size());
    SheetTable table(std::max(shown, how.columns));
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
        std::unique_ptr<SheetRows> rows;
        FillLabels labels;
        if (std::shared_ptr<const GridContents> contents = grid.sharedContents()) {
            labels = contents->labels;
            rows = std::make_unique<FilledRows>(std::move(contents), grid.columns(), how);
        } else {
            rows = std::make_unique<SheetTable>(snapshot(grid, how));
        }
        // The grid's cells are taken in reading order: the last one taken is left current.
        FlexGrid* shown = grid.grid();
        shown->setRow(shown->rows() - 1);
        shown->setCol(std::min(static_cast<int>(grid.columns().size()), shown->cols()) - 1);
        const SheetLayout layout = how.layout(rows->rowCount(), labels);
        DoEvents();
        WorkbookWriter::write(layout, *rows);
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
