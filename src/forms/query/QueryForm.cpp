/*
 * Gives the query windows their shared handlers: unload, the busy check for Enter handlers,
 * guarded grid clicks, the export, and the reload of drop-down lists. The busy state is BusyScope
 * on this window, so a grid click that arrives during a search or during another click is dropped,
 * not queued.
 */
#include "forms/query/QueryForm.h"

#include "core/Events.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "widgets/BusyScope.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"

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
        if (BusyScope::isBusy(this))
            return;
        BusyScope busy(this);
        guard(handler);
    });
}

void ReadLists(std::initializer_list<ListSource> sources)
{
    try {
        for (const ListSource& s : sources) {
            s.data->setRecordSource(s.statement);
            s.data->refresh();
        }
    } catch (const RuntimeError& e) {
        // Boxes already read before the failure are cleared too, so no list is left from a partial
        // read.
        ShowDbError(e, DbErrorBox::A);
        for (const ListSource& s : sources)
            s.box->Clear();
    }
}

bool QueryForm::exportGrid(QAbstractButton* button, const ResultGrid& grid, const GridExport& how)
{
    return ExportGrid(button, grid, how);
}

}  // namespace ms
