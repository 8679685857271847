#pragma once

#include "store/dao/Database.h"
#include "support/DbFixture.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ms::test {

// A file with three goods items (G01 to G03, priced 1 to 3) and the means to put saved queries
// into it past the layer, as a tool or a crafted backup leaves them.
class SavedQueryFixture : public DbFixture
{
protected:
    void SetUp() override;

    // A saved query put into the file past the layer; its values as the file keeps them, in hex
    // (empty: Null).
    void storeRaw(const QString& name, const QString& statement, const char* values = "0100000000") const;
    // Every row of every table, the file's list of its tables and indexes, and its header's user
    // version: what a statement that ran would have changed.
    QStringList everything() const;
    // The first field of every row.
    static QStringList codes(dao::Recordset rs);
};

// Statements a saved query may hold in a file but never runs: anything but one select the
// dialect reads (writes, schema changes, an attach of `attached`, pragmas, two statements, none).
QStringList StatementsNoSavedQueryRuns(const QString& attached);

// Saved queries, in the order stored (the last one runs), that select from each other or expand
// past what a statement may, and the error each is refused with.
struct SavedQueryLoop
{
    const char* what;
    QList<std::pair<QString, QString>> queries;
    int number;
};
std::vector<SavedQueryLoop> SavedQueryLoops();

// A chain of saved queries c0 ... c<links>, each selecting from the one before it.
QList<std::pair<QString, QString>> SavedQueryChain(int links);

}  // namespace ms::test
