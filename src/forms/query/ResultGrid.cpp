#include "forms/query/ResultGrid.h"

#include "platform/FlexGrid.h"
#include "platform/Values.h"

namespace ms {

namespace {

const QString MoneyMask = QStringLiteral("###,###,##0.00");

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
    contents_.reset();
}

void ResultGrid::clear()
{
    grid_->setRows(1);
    contents_.reset();
}

void ResultGrid::setHeader(int column, const QString& header)
{
    columns_.at(std::size_t(column)).header = header;
}

std::vector<Currency> ResultGrid::totalsOf(const ResultColumns& columns, const QueryResult& result)
{
    std::vector<Currency> totals(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ResultColumn& column = columns[c];
        if (column.total != ColumnTotal::SumStored && column.total != ColumnTotal::SumShown)
            continue;
        for (int r = 0; r < result.rowCount(); ++r)
            totals[c] += column.amount(result, r);
    }
    return totals;
}

void ResultGrid::fill(QueryResult result, const FillOptions& options)
{
    const int n = result.rowCount();
    const int cols = static_cast<int>(columns_.size());
    grid_->setRows(1);
    grid_->setRows(n + 1 + (options.totalsRow ? 1 : 0));
    for (int r = 0; r < n; ++r) {
        grid_->setRowHeight(r + 1, rowTwips_);
        for (int c = 0; c < cols; ++c)
            grid_->setTextMatrix(r + 1, c, columns_[c].text(result, r));
    }
    std::vector<Currency> totals = totalsOf(columns_, result);
    if (options.totalsRow) {
        const int r = n + 1;
        grid_->setRowHeight(r, rowTwips_);
        for (int c = 0; c < cols; ++c) {
            const ResultColumn& column = columns_[c];
            switch (column.total) {
            case ColumnTotal::None: break;
            case ColumnTotal::Label: grid_->setTextMatrix(r, c, column.totalLabel); break;
            case ColumnTotal::SumStored:
            case ColumnTotal::SumShown:
                grid_->setTextMatrix(r, c, Format(totals[c], column.mask.isEmpty() ? MoneyMask : column.mask));
                break;
            }
        }
    }
    contents_ = GridContents{std::move(result), std::move(totals), options.totalsRow, options.labels};
    if (options.endOnLastCell) {
        grid_->setRow(grid_->rows() - 1);
        grid_->setCol(cols - 1);
    }
}

const GridContents* ResultGrid::contents() const
{
    if (!contents_)
        return nullptr;
    const int expected = contents_->result.rowCount() + 1 + (contents_->totalsRow ? 1 : 0);
    return grid_->rows() == expected ? &*contents_ : nullptr;
}

std::vector<Currency> ResultGrid::totals() const
{
    return contents_ ? contents_->totals : std::vector<Currency>(columns_.size());
}

}  // namespace ms
