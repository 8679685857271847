/*
 * Answers from whichever source its constructor set; the other pointer stays null, so each call
 * tests grid_ first.
 */
#include "documents/PrintGrid.h"

#include "widgets/FlexGrid.h"

namespace ms {

PrintGrid::PrintGrid(const FlexGrid& grid) : grid_(&grid) {}

PrintGrid::PrintGrid(const QList<QStringList>& table) : table_(&table) {}

int PrintGrid::rows() const { return grid_ ? grid_->rows() : int(table_->size()); }

QString PrintGrid::text(int row, int col) const
{
    if (grid_)
        return grid_->textMatrix(row, col);
    const QStringList& cells = table_->at(row);
    // A short row gives an empty cell.
    return col < cells.size() ? cells.at(col) : QString();
}

}  // namespace ms
