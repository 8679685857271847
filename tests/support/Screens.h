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

// The window stands whole in its place: inside its frame's client area (clear of the title bar)
// and inside the main window's working area; each control of its design inside its parent's
// client area (a frame's below the caption); each caption of a label, option or check box whole
// in its control, lines and all.
void ExpectLaidOutWhole(const QWidget* window);

// Saves a picture of the window (with its frame) as <name>.png in the folder that
// MEMBERSTORE_SCREENS names, to be looked at; does nothing when it is not set. The picture is
// taken either way, so a window that cannot be drawn fails the test.
void SaveScreenshot(QWidget* window, const QString& name);

}  // namespace ms::test
