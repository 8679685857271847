#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ms {

class FlexGrid;

// The grid a printed document takes its lines from, read only: the row count (the header row
// included) and the text of a cell. The windows pass their FlexGrid, tests a plain table; either
// must outlive the print call.
class PrintGrid
{
public:
    PrintGrid(const FlexGrid& grid);  // NOLINT: a window's grid is passed as it is
    // Row 0 is the header; a cell past the end of its row is empty.
    PrintGrid(const QList<QStringList>& table);  // NOLINT

    int rows() const;
    QString text(int row, int col) const;

private:
    const FlexGrid* grid_ = nullptr;
    const QList<QStringList>* table_ = nullptr;
};

}  // namespace ms
