/*
 * Opens the data file, clears its saved queries, stores a statement under a name and opens it;
 * OpenSavedQuery chains these with an optional step between, and RunSavedQuery also closes the
 * file.
 */
#include "store/SavedQuery.h"

#include "core/Events.h"
#include "core/RuntimeError.h"
#include "store/DbAccess.h"

namespace ms {

dao::Database OpenCleared(const QStringList& deleteOnly, bool eventsAfterClearing)
{
    dao::Database db = OpenDb();
    if (deleteOnly.isEmpty()) {
        PurgeQueryDefs(db);
    } else {
        for (const QString& name : deleteOnly) {
            // A missing name raises RuntimeError; catching it lets the remaining names still be
            // deleted.
            try {
                db.deleteQueryDef(name);
            } catch (const RuntimeError&) {
                // Not there (a search purged it): nothing to delete.
            }
        }
    }
    if (eventsAfterClearing)
        DoEvents();
    return db;
}

dao::Recordset StoreAndOpen(dao::Database& db, const QString& name, const QString& statement,
                            const dao::Params& values)
{
    db.createQueryDef(name, statement, values);
    return db.openRecordset(name);
}

dao::Recordset StoreAndOpen(dao::Database& db, const SavedQuery& query)
{
    return StoreAndOpen(db, query.name, query.statement, query.values);
}

OpenedQuery OpenSavedQuery(const SavedQuery& query, const std::function<void()>& onceCleared)
{
    OpenedQuery opened{OpenCleared(query.deleteOnly, query.eventsAfterClearing), {}};
    // Runs after the clearing and before the store, with the file already open.
    if (onceCleared)
        onceCleared();
    opened.rs = StoreAndOpen(opened.db, query);
    return opened;
}

dao::Recordset RunSavedQuery(const SavedQuery& query)
{
    OpenedQuery opened = OpenSavedQuery(query);
    // The file is closed before the recordset is moved out to the caller.
    opened.db.close();
    return std::move(opened.rs);
}

}  // namespace ms
