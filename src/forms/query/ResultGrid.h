#pragma once

#include "core/Currency.h"
#include "forms/query/QueryResult.h"
#include "forms/query/ResultColumn.h"

#include <QMap>
#include <QString>

#include <memory>

namespace ms {

class FlexGrid;

// The labels a fill records with its rows for the workbook made from them (the goods name, the
// period, the kind), so that a workbook never names other rows than it holds.
using FillLabels = QMap<QString, QString>;

// What a fill put into the grid: the typed rows, the totals and the labels.
struct GridContents
{
    QueryResult result;
    std::vector<Currency> totals;  // per column; zero where the column is not summed
    bool totalsRow = false;
    FillLabels labels;
};

// How a fill ends and what it records for the workbook.
struct FillOptions
{
    bool totalsRow = false;
    FillLabels labels = {};
    // The grid's current cell left on the last cell written (the last row's last column).
    bool endOnLastCell = false;
};

// A result grid and its columns: set up once at load, filled from a query result in one pass
// (the grid sized once, each data row 380 twips high, an optional "　合计" row), emptied to its
// header row. It keeps what the last fill put there, typed, for totals and exports. The grid
// holds no texts of the result's rows: each is made from the typed values by its column when it
// is painted or read, so a column's `show` must give the same text for a row every time.
class ResultGrid
{
public:
    ResultGrid(FlexGrid* grid, ResultColumns columns, int rowTwips = 380);

    FlexGrid* grid() const { return grid_; }
    const ResultColumns& columns() const { return columns_; }
    int rowTwips() const { return rowTwips_; }

    // The grid as a window sets it up at load: one fixed header row, no fixed column, the
    // columns' format string and widths, the header row's height, then `rows` rows in all (the
    // rows below the header empty and of data-row height).
    void setUp(int rows = 1);
    // Cuts the grid to its header row; nothing filled is kept.
    void clear();
    // A column's header text where it follows a choice in the window (the counter-party of the
    // order kind); the grid shows it from the next setUp.
    void setHeader(int column, const QString& header);

    // Replaces the grid's rows by the result's: header, one row per result row, the totals row
    // where asked. A value its column cannot show fails the fill with what its column raised;
    // the grid then shows the rows before it, and the cells before it on its own row.
    void fill(QueryResult result, const FillOptions& options = {});

    // What the grid shows, when a fill put it there and the grid still holds just those rows;
    // null otherwise.
    const GridContents* contents() const;
    // The same, shared: it stays as it is when the grid is emptied or filled again (an export
    // reads the rows as they stood at its click).
    std::shared_ptr<const GridContents> sharedContents() const;
    // The totals the last fill computed for each column.
    std::vector<Currency> totals() const;

    // The column totals of a result.
    static std::vector<Currency> totalsOf(const ResultColumns& columns, const QueryResult& result);

private:
    // The grid's data rows made from the first `rows` rows of the contents.
    void showRows(std::shared_ptr<const GridContents> contents, int rows);
    // What a fill that failed at a cell shows.
    void showUpTo(QueryResult result, const TextFailure& failure);

    FlexGrid* grid_;
    ResultColumns columns_;
    int rowTwips_;
    std::shared_ptr<const GridContents> contents_;
};

}  // namespace ms
