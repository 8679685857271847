#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <map>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QMenuBar;
class QMessageBox;
class QWidget;

namespace ms {
class FlexGrid;
}

namespace ms::test {

// Every filled cell of the grid's rows shows its text whole: the text, in the grid's font, fits
// between the cell's margins.
void ExpectCellsShownWhole(const FlexGrid* grid);

// The grid reads whole: the texts of its header clear of the header's lines (a blank row of
// pixels above and below them), the lines between its rows all of one width.
void ExpectGridReadsWhole(const FlexGrid* grid);

// The menu bar's items sit on one unbroken bar: each row of pixels of the line it draws under
// them keeps one colour all across.
void ExpectMenuBarUnbroken(QMenuBar* bar);

// The window stands whole in its place: inside its frame's client area (clear of the title bar)
// and inside the main window's working area, or a window of its own inside the screen's; each control of its design inside its parent's
// client area (a frame's below the caption); each caption of a label, option or check box whole
// in its control, lines and all, each of its lines drawn clear of the next and all of them clear
// of the boxes, lists and buttons around it (lines two pixels apart; four blank columns of pixels
// before the box it runs up to, two beside another, one row above and below); each code box wide
// enough for the widest code it takes (as many characters as may be typed into it, or as its
// list's longest code, each the widest character codes are written with); each box that shows
// what the program looked up or worked out wide enough for a typical one of what its name says
// it holds, in its font between its margins (a goods name of 8 characters, a person's name of 4,
// a size, unit, origin or category, an amount "1,234.00", a sale's price and total "99,999.99");
// each grid reading whole;
// each list box showing whole rows. `instead` names the boxes whose row in the design cannot
// hold the typical value, each with how many of its first characters it shows whole.
// Every edge of each control shown (ExpectEdgesShown), the rows of each list apart
// (ExpectRowsApart).
using ShownInstead = std::map<QString, int>;
void ExpectLaidOutWhole(const QWidget* window, const ShownInstead& instead = {});

// Puts the main window where a window manager maximises it on a screen of 1024 × 768 device
// pixels at the screen's scale: over the screen (819 × 614 at 1.25) less the title bar the manager
// draws above it, 19 device pixels high.
void MaximiseOnSmallScreen(QMainWindow* main);

// The message box stands within its screen's working area, its frame too, its buttons in sight
// inside it, and shows `text` exactly (as the program passed it, with its CR LF) and whole: in its
// label, each line within it, or in its text area, wrapped within its width, all of it there to
// scroll to.
void ExpectBoxWithinScreen(const QMessageBox* box, const QString& text);

// Runs `act` with the real message boxes instead of a test's recorder (which stays off afterwards)
// and hands each box that shows to `read`, then presses its default button. Returns how many
// showed.
int WithRealBoxes(const std::function<void()>& act, const std::function<void(QMessageBox*)>& read);

// The part of its text the box shows: from the character boundary nearest its left edge to the
// one nearest its right edge.
QString ShownText(QLineEdit* box);

// The list shows whole rows only: no row is cut at its bottom edge.
void ExpectWholeRows(const QAbstractItemView* list);

// The combo's open list stands within the screen's working area, at least as wide as the box,
// and draws `item` whole: scrolled into sight, its row draws its text as it is, not cut short
// with "…".
void ExpectListItemWhole(QComboBox* combo, const QString& item);

// The texts the widget draws in `area` (its whole rectangle where empty), each as one piece of
// text reaches the paint engine: an elided one as elided, "…" and all.
QStringList DrawnTexts(QWidget* widget, const QRect& area = {});

// Each control of the window's design that draws a border around its place (a box, a combo, a
// list, a memo, a grid, a button, a frame, a boxed label) shows all four edges of it: in the
// picture of its whole window, drawn at `ratio` device pixels to a pixel (the screen's where 0), a
// line of device pixels darker than the window's background runs along each edge, in the two
// pixels of the window nearest it. An edge scrolled out of the main window's sight is not read.
void ExpectEdgesShown(const QWidget* window, qreal ratio = 0);

// The rows the list shows stand apart: the first rows a line pitch apart (LinePitch), and in its
// picture a blank row of device pixels between the text of one row and the next row's, and
// between a row's text and the selection bar of the row below it.
void ExpectRowsApart(QAbstractItemView* list);

// Saves a picture of the window (with its frame) as <name>.png in the folder that
// MEMBERSTORE_SCREENS names, to be looked at; does nothing when it is not set. The picture is
// taken either way, so a window that cannot be drawn fails the test.
void SaveScreenshot(QWidget* window, const QString& name);

// How many pixels of its text the box has scrolled out of sight on its left as it paints now: 0
// where its first character shows whole at the start of its room.
int ScrolledOutLeft(QLineEdit* box);

}  // namespace ms::test
