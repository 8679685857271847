#pragma once

#include "forms/WorkingForm.h"
#include "forms/query/ResultGrid.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"

#include <functional>

namespace ms {

// One run of the query pattern, the search of a query window and every run that repeats it (a
// sort option, a drill-down): the file opened, the saved queries purged (or only the named ones
// deleted), the statement stored with its values ("000" unless named otherwise) and opened, the
// rows read into memory and the file closed; then either the empty-result policy, or the count
// message while the grid is still empty and the fill. What differs between windows is data:
//   RunSearch({.query = {statement, values}, .grid = results_.get(),
//              .emptyMessage = u"没有符合查询条件的内容"_s, .emptyFocus = CboHybm,
//              .countMessage = [](int n) { return u"搜索到%1条会员内容"_s.arg(n); }});
struct Search
{
    SavedQuery query;
    ResultGrid* grid = nullptr;
    // The grid cut to its header row before the query runs, whatever it finds.
    bool emptyGridFirst = false;
    // The grid cut to its header row once the file is open and its saved queries cleared, before
    // the statement is stored: a file that cannot be opened leaves the rows shown.
    bool emptyGridOnceCleared = false;
    // Whether the window has nothing to list now (none: it always has): the run then opens no
    // file and ends as on an empty result, the grid cut where either flag above asks.
    std::function<bool()> nothingToList = {};

    // No row found: the grid kept or cut to its header row, the message (information icon, empty
    // title; none when empty), then the focus with its text selected (none: not moved).
    QString emptyMessage = {};
    bool emptyGridOnEmpty = false;
    QWidget* emptyFocus = nullptr;
    Selection emptySelection = Selection::all();

    // Rows found: the message shown before the fill, while the grid holds only its header row
    // (none when not given); the hourglass over the fill or not; the totals row and the labels
    // the workbook of these rows will use.
    std::function<QString(int count)> countMessage = {};
    bool hourglass = false;
    // The hourglass already while the count message is shown (else it comes after it).
    bool countUnderHourglass = false;
    // The arrow set once the rows are known, before the fill (ending the menu's hourglass).
    bool arrowBeforeFill = false;
    FillOptions fill = {};

    // A run-time failure: the common box in this variant, then the arrow where asked. Rows
    // already in the grid stay.
    DbErrorBox errorBox = DbErrorBox::A;
    bool arrowAfterError = false;
};

// The number of rows found and filled; 0 when none; -1 after a failure (its box shown).
int RunSearch(const Search& search);

}  // namespace ms
