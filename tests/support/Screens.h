#pragma once

#include <QString>

class QWidget;

namespace ms {
class FlexGrid;
}

namespace ms::test {

// Every filled cell of the grid's rows shows its text whole: the text, in the grid's font, fits
// between the cell's margins.
void ExpectCellsShownWhole(const FlexGrid* grid);

// Saves a picture of the window (with its frame) as <name>.png in the folder that
// MEMBERSTORE_SCREENS names, to be looked at; does nothing when it is not set. The picture is
// taken either way, so a window that cannot be drawn fails the test.
void SaveScreenshot(QWidget* window, const QString& name);

}  // namespace ms::test
