#pragma once

#include "store/dao/Database.h"
#include "store/dao/Recordset.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ms {

// The saved-query sequence of the handlers: the file opened afresh, its saved queries cleared,
// pending events run, the statement stored under its name with its values and opened. A saved
// query keeps the values it was stored with, so a later action can open it by name.
//   dao::Recordset rs = RunSavedQuery({"select khbm from kh00 where khmc = ?", {name}});
struct SavedQuery
{
    QString statement;
    dao::Params values = {};
    QString name = QStringLiteral("000");
    // Empty: every saved query of the file goes first (the common rule); otherwise only these,
    // a missing one being no failure (the drill-downs keep the search's own).
    QStringList deleteOnly = {};
    // Whether pending events run after the clearing (a few actions of the start-up do not).
    bool eventsAfterClearing = true;
};

// The file opened for an action and its saved queries cleared as asked, then pending events run
// where asked.
dao::Database OpenCleared(const QStringList& deleteOnly = {}, bool eventsAfterClearing = true);

// Stores a saved query in an open file and opens it.
dao::Recordset StoreAndOpen(dao::Database& db, const QString& name, const QString& statement,
                            const dao::Params& values = {});
// The same for a query built whole (its name, statement and values; the clearing is the caller's).
dao::Recordset StoreAndOpen(dao::Database& db, const SavedQuery& query);

// The whole sequence, the file left open with the result (for actions that go on in it).
struct OpenedQuery
{
    dao::Database db;
    dao::Recordset rs;
};
// `onceCleared` runs between the clearing and the storing (a grid a run empties only once the file
// is open).
OpenedQuery OpenSavedQuery(const SavedQuery& query, const std::function<void()>& onceCleared = {});

// The whole sequence, the result read whole (it holds its rows) and the file closed again.
dao::Recordset RunSavedQuery(const SavedQuery& query);

}  // namespace ms
