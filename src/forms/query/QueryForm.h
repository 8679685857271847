#pragma once

#include "forms/WorkingForm.h"
#include "forms/query/GridExport.h"
#include "forms/query/Search.h"

#include <functional>
#include <initializer_list>

class QAbstractButton;

namespace ms {

class ComboBox;
class DataControl;
class FlexGrid;

// A drop-down's data source and the statement it is read from at a reset.
struct ListSource
{
    DataControl* data;
    QString statement;
    ComboBox* box;
};

// The data sources behind a window's drop-downs read again, in order. A failure shows the common
// box (A) and leaves every list empty; the window goes on without them.
void ReadLists(std::initializer_list<ListSource> sources);

// The base of the query windows, on the working window: the search through RunSearch, grid
// clicks and the export held in the busy scope, and the menus restored whichever way the window
// goes. A query window is a parameter set of this kit: its controls, its statement, its columns,
// its messages and its sheet layout (see README.md).
class QueryForm : public WorkingForm
{
    Q_OBJECT

protected:
    using WorkingForm::WorkingForm;

    // Unloading by any path lets pending events run and restores the menus by level.
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

    // Whether a handler holds the window now (a search, a fill, a print's wait): Enter handlers
    // that start work check it, since text boxes stay enabled meanwhile.
    bool held() const;
    EntryCheck whileHeld() const;

    // A click on a result grid runs its handler guarded, the window held meanwhile.
    void onGridClick(FlexGrid* grid, std::function<void()> handler);

    // The export button's sequence (ExportGrid) on this window's grid.
    bool exportGrid(QAbstractButton* button, const ResultGrid& grid, const GridExport& how);
};

}  // namespace ms
