#pragma once

#include "queries/GridExport.h"
#include "queries/Search.h"
#include "shell/WorkingForm.h"

#include <functional>

class QAbstractButton;
class QComboBox;

namespace ms {

class DataControl;
class FlexGrid;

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

    // A click on a result grid runs its handler guarded, the window held meanwhile.
    void onGridClick(FlexGrid* grid, std::function<void()> handler);

    // The look-up lists of the criteria boxes read afresh, each data source from its statement.
    // A failure shows the common box (variant A) and leaves the boxes' lists empty, the window
    // usable.
    struct ListSource
    {
        DataControl* data;
        QString statement;
        QComboBox* box;
    };
    static void reloadLists(std::initializer_list<ListSource> sources);

    // The export button's sequence (ExportGrid) on this window's grid.
    bool exportGrid(QAbstractButton* button, const ResultGrid& grid, const GridExport& how);
};

}  // namespace ms
