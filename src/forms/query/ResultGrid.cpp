#include "forms/query/ResultGrid.h"

#include "core/FreedMemory.h"
#include "core/Values.h"
#include "widgets/FlexGrid.h"

namespace ms {

namespace {

const QString MoneyMask = QStringLiteral("###,###,##0.00");

// Lets go of the grid's hold on rows it no longer shows (an export may still hold them). Large
// rows go when the window is idle, off its thread, and their memory back to the system after
// them: freeing 266 000 rows takes longer than emptying the grid, and the clear is shown at once.
void release(std::shared_ptr<const GridContents>& contents)
{
    if (!contents)
        return;
    const GridContents& c = *contents;
    if (std::size_t(c.result.rowCount()) * std::size_t(c.result.fieldCount()) >= LargeRelease) {
        DisposeLater([held = std::move(contents)] {});
        ReturnFreedMemoryLater();
    }
    contents.reset();
}

}  // namespace

ResultGrid::ResultGrid(FlexGrid* grid, ResultColumns columns, int rowTwips)
    : grid_(grid), columns_(std::move(columns)), rowTwips_(rowTwips)
{
}

void ResultGrid::setUp(int rows)
{
    grid_->setRows(1);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    grid_->setFormatString(FormatString(columns_));
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        grid_->setColWidth(c, columns_[c].widthTwips);
    grid_->setRowHeight(0, rowTwips_);
    grid_->setRows(rows);
    for (int r = 1; r < rows; ++r)
        grid_->setRowHeight(r, rowTwips_);
    release(contents_);
}

void ResultGrid::clear()
{
    grid_->setRows(1);
    release(contents_);
}

void ResultGrid::setHeader(int column, const QString& header)
{
    columns_.at(std::size_t(column)).header = header;
}

std::vector<Currency> ResultGrid::totalsOf(const ResultColumns& columns, const QueryResult& result)
{
    std::vector<Currency> totals(columns.size());
    std::vector<std::size_t> summed;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].total == ColumnTotal::SumStored || columns[c].total == ColumnTotal::SumShown)
            summed.push_back(c);
    // Row by row: a result's rows lie one after the other in memory.
    for (int r = 0; r < result.rowCount(); ++r)
        for (const std::size_t c : summed)
            totals[c] += columns[c].amount(result, r);
    return totals;
}

void ResultGrid::fill(QueryResult result, const FillOptions& options)
{
    const int n = result.rowCount();
    const int cols = static_cast<int>(columns_.size());
    grid_->setRows(1);
    release(contents_);
    if (std::optional<TextFailure> failure = FirstFailingText(columns_, result)) {
        showUpTo(std::move(result), *failure);
        std::rethrow_exception(failure->error);
    }
    std::vector<Currency> totals = totalsOf(columns_, result);
    auto contents = std::make_shared<const GridContents>(
        GridContents{std::move(result), std::move(totals), options.totalsRow, options.labels});
    showRows(contents, n);
    if (options.totalsRow) {
        const int r = n + 1;
        grid_->setRows(n + 2);
        grid_->setRowHeight(r, rowTwips_);
        for (int c = 0; c < cols; ++c) {
            const ResultColumn& column = columns_[c];
            switch (column.total) {
            case ColumnTotal::None: break;
            case ColumnTotal::Label: grid_->setTextMatrix(r, c, column.totalLabel); break;
            case ColumnTotal::SumStored:
            case ColumnTotal::SumShown:
                grid_->setTextMatrix(r, c, Format(contents->totals[c], column.mask.isEmpty() ? MoneyMask : column.mask));
                break;
            }
        }
    }
    contents_ = std::move(contents);
    if (options.endOnLastCell) {
        grid_->setRow(grid_->rows() - 1);
        grid_->setCol(cols - 1);
    }
    // What reading them left behind (the engine's page cache, the last fill's rows) goes back
    // to the system once the window is idle: a window showing 266 000 rows holds those rows and
    // little more.
    if (std::size_t(n) * std::size_t(cols) >= LargeRelease)
        ReturnFreedMemoryLater();
}

void ResultGrid::showRows(std::shared_ptr<const GridContents> contents, int rows)
{
    grid_->setRowSource(rows, [contents, columns = columns_](int row, int col) {
        return col < static_cast<int>(columns.size()) ? columns[std::size_t(col)].text(contents->result, row - 1)
                                                      : QString();
    });
    for (int r = 1; r <= rows; ++r)
        grid_->setRowHeight(r, rowTwips_);
}

void ResultGrid::showUpTo(QueryResult result, const TextFailure& failure)
{
    // As a fill writing cell after cell leaves it: the rows before the failing one whole, the
    // failing row up to its failing cell, no totals row. Nothing is kept as filled.
    auto read = std::make_shared<const GridContents>(GridContents{std::move(result), {}, false, {}});
    showRows(read, failure.row);
    const int r = failure.row + 1;
    grid_->setRows(r + 1);
    grid_->setRowHeight(r, rowTwips_);
    for (int c = 0; c < failure.column; ++c)
        grid_->setTextMatrix(r, c, columns_[std::size_t(c)].text(read->result, failure.row));
}

const GridContents* ResultGrid::contents() const
{
    return sharedContents().get();
}

std::shared_ptr<const GridContents> ResultGrid::sharedContents() const
{
    if (!contents_)
        return nullptr;
    const int expected = contents_->result.rowCount() + 1 + (contents_->totalsRow ? 1 : 0);
    return grid_->rows() == expected ? contents_ : nullptr;
}

std::vector<Currency> ResultGrid::totals() const
{
    return contents_ ? contents_->totals : std::vector<Currency>(columns_.size());
}

}  // namespace ms
