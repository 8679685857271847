#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

class QWidget;

namespace ms {

// What a window measures its place against.
enum class PlaceRef { MainWindow, Screen };
// Which of its own sizes a window uses: with border and caption, or its client area only.
enum class PlaceSize { Outer, Inner };
// Real: the differences are divided as they are. RoundedThenInteger: each difference is first
// rounded to whole twips (halves to even), then divided with the remainder dropped (toward zero,
// also for a negative difference).
enum class PlaceDivision { Real, RoundedThenInteger };

// A main window this wide or narrower leaves no room to centre the widest windows.
inline constexpr double WideMainWindowTwips = 12120.0;

// How a window places itself when it loads: left = (R width - w) / 2, top = (R height - h) / d.
//   PlaceForm(this, {PlaceRef::Screen, PlaceSize::Inner, 4, PlaceDivision::RoundedThenInteger});
//   PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner).whenWide());
struct Placement
{
    constexpr Placement(PlaceRef reference = PlaceRef::MainWindow, PlaceSize size = PlaceSize::Outer,
                        int divisor = 3, PlaceDivision division = PlaceDivision::Real)
        : reference(reference), size(size), divisor(divisor), division(division)
    {
    }

    // Placed only when the reference (the main window) is wider than WideMainWindowTwips,
    // otherwise at (0, 0).
    constexpr Placement& whenWide()
    {
        onlyWhenWide = true;
        return *this;
    }
    // A fixed top in twips; the height difference then plays no part.
    constexpr Placement& fixedTop(double twips)
    {
        top = twips;
        return *this;
    }

    PlaceRef reference;
    PlaceSize size;
    int divisor;
    PlaceDivision division;
    bool onlyWhenWide = false;
    std::optional<double> top;
};

// The position in twips relative to the reference, from the reference's outer size and the
// window's own size, both in twips.
QPointF PlacePosition(QSizeF reference, QSizeF own, const Placement& placement);

// Moves the window by the placement. A window inside a QMdiSubWindow (or the subwindow itself)
// moves that subwindow within the main window's MDI area; its outer size is the subwindow's, its
// inner size the window's own. A top-level window moves on the screen: against the screen's
// corner, or over the main window. The main window counts with its outer size; without a
// registered main window the screen stands in for it. A top-level window that has never been
// shown has no frame yet, so its outer size is its inner size. Size the window first: a
// QMdiSubWindow takes its size from its widget's fixed or minimum size when it is added. A working
// window that the room its MDI area shows would hold, but that the rule puts partly below or right
// of it, moves up or left into it. A left or top below 0 (a window larger than its reference)
// becomes 0.
void PlaceForm(QWidget* window, const Placement& placement);

}  // namespace ms
