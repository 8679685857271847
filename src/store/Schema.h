#pragma once

#include "store/dao/Database.h"
#include "store/dao/TableDef.h"

#include <QList>

#include <functional>

namespace ms {

// The thirteen permanent tables of the file, in creation order, with their columns in the
// file's order and their indexes. Column order is the file format: positional access and
// positional inserts follow it.
const QList<dao::TableDef>& SchemaTables();

// Indexes the catalogue does not list, which only make statements faster: hw01 by goods code and
// date, for one goods item's movements. Made with the tables; an older file gets them the first
// time an action opens it.
void EnsureUnlistedIndexes(dao::Database& db);

// Creates the database file c:\kvdata\tolv6.mdb (the folder must exist) with the whole schema:
// no rows, no saved queries. The file is made under a temporary name beside it and takes its
// name only when every table is made; on failure the temporary file is removed and the error
// raised, so no half-made file is ever left to be used.
void CreateDb();

// Test seam: runs after each table is made, with the number made so far (a throw there stands
// for a failure midway). An empty function removes it.
void SetCreateDbStepHook(std::function<void(int tablesMade)> hook);

}  // namespace ms
