/*
 * Carries the behaviour shared by query windows. Unloading restores the menus, and each grid click
 * runs under a busy scope keyed on the window, so a second click is ignored until the first
 * handler returns.
 */
#include "queries/QueryForm.h"

#include "platform/BusyScope.h"
#include "platform/Events.h"
#include "platform/FlexGrid.h"
#include "shell/Moduqarnix.h"

#include <QPointer>

namespace ms {

void QueryForm::Form_QueryUnload(bool& cancel, UnloadMode mode)
{
    DoEvents();
    Moduqarnix::MenuByLevel();
}

bool QueryForm::held() const { return BusyScope::isBusy(this); }

EntryCheck QueryForm::whileHeld() const
{
    return EntryCheck::silent([this] { return held(); });
}

void QueryForm::onGridClick(FlexGrid* grid, std::function<void()> handler)
{
    connect(grid, &FlexGrid::Click, this, [this, handler = std::move(handler)] {
        // A click that comes while the window is held is dropped, not queued.
        if (BusyScope::isBusy(this))
            return;
        BusyScope busy(this);
        guard(handler);
    });
}

bool QueryForm::exportGrid(QAbstractButton* button, const ResultGrid& grid, const GridExport& how)
{
    return ExportGrid(button, grid, how);
}

}  // namespace ms
