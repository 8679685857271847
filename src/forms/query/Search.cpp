/*
 * Runs one saved query and moves the grid and mouse pointer through each stage in a fixed order.
 * The grid is cleared where the flags ask. An empty result leads to the empty-result policy.
 * Otherwise the grid is cut, then the count message shows, then the grid is filled under the
 * hourglass. A RuntimeError anywhere is caught: its box is shown and -1 comes back, and any rows
 * already filled stay in the grid.
 */
#include "forms/query/Search.h"

#include "core/Events.h"
#include "core/RuntimeError.h"
#include "forms/DbErrorBox.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"

namespace ms {

int RunSearch(const Search& search)
{
    try {
        // A refused run opens no file, so the default result goes down the empty-result branch
        // below.
        const bool refused = search.nothingToList && search.nothingToList();
        if (search.emptyGridFirst || (refused && search.emptyGridOnceCleared))
            search.grid->clear();
        QueryResult result;
        if (!refused) {
            // The callback clears the grid only once the file has opened, so a failed open leaves
            // the old rows visible.
            OpenedQuery opened = OpenSavedQuery(search.query, [&search] {
                if (search.emptyGridOnceCleared)
                    search.grid->clear();
            });
            DoEvents();
            // The rows are taken into memory before the file is closed, so the fill below reads no
            // open recordset.
            result = QueryResult::take(opened.rs);
            opened.db.close();
        }
        if (result.isEmpty()) {
            // Cut before the message, which then shows over an empty grid.
            if (search.emptyGridOnEmpty)
                search.grid->clear();
            if (!search.emptyMessage.isEmpty())
                MsgBox(search.emptyMessage, mb::Information, QString());
            if (search.emptyFocus)
                MoveFocus(search.emptyFocus, search.emptySelection);
            return 0;
        }
        const int count = result.rowCount();
        if (search.arrowBeforeFill)
            SetPointer(Pointer::Arrow);
        // With both flags set, the hourglass comes before the count message; otherwise it comes
        // after the message, just before the fill.
        const bool early = search.hourglass && search.countUnderHourglass;
        if (early)
            SetPointer(Pointer::Hourglass);
        search.grid->clear();
        // Lets the cut grid repaint, so the count message shows over the header row only.
        DoEvents();
        if (search.countMessage)
            MsgBox(search.countMessage(count), mb::Information, QString());
        if (search.hourglass && !early)
            SetPointer(Pointer::Hourglass);
        search.grid->fill(std::move(result), search.fill);
        DoEvents();
        if (search.hourglass)
            SetPointer(Pointer::Arrow);
        return count;
    } catch (const RuntimeError& e) {
        // The window's own variant of the box, and the arrow where its Part puts it back.
        ShowDbError(e, search.errorBox);
        if (search.arrowAfterError)
            SetPointer(Pointer::Arrow);
        return -1;
    }
}

}  // namespace ms
