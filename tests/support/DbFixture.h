#pragma once

#include "core/RuntimeError.h"
#include "store/dao/Database.h"
#include "support/CoreTestEnv.h"
#include "support/DaoPrinters.h"

#include <QString>

namespace ms::test {

// A test's own world (CoreTestEnv) with a freshly created, empty database file at c:\kvdata\.
class DbFixture : public CoreTestEnv
{
protected:
    DbFixture();

    // Opens the file as an action does (OpenDb).
    dao::Database open() const;
    // The file's local path.
    QString dbPath() const;

    // What the check of a restored file answers on a file holding one table of the schema alone,
    // with the rows the statements put in.
    dao::Verdict checkedTable(const QString& table, const QString& inserts) const;
};

// Runs f and returns the number of the ms::RuntimeError it raised, or 0 when it raised none.
template <typename F>
int ErrorNumber(F&& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// The same, with the description.
template <typename F>
QString ErrorText(F&& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.description();
    }
    return QString();
}

}  // namespace ms::test
