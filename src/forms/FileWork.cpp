/*
 * Runs event turns during long work on an open data file: a progress handler pumps them inside
 * statements, and commit pumps while the transaction commits beside it.
 */
#include "forms/FileWork.h"

#include "store/dao/Database.h"
#include "store/dao/Transaction.h"

namespace ms {

FileWork::FileWork(dao::Database& db, std::function<void()> heldTurn)
    : db_(db), pump_(heldTurn), turns_(bool(heldTurn))
{
    watchStatements(true);
}

FileWork::~FileWork()
{
    try {
        watchStatements(false);
    } catch (...) {
    }
}

void FileWork::watchStatements(bool on)
{
    // With no turn given, or with the file closed, no handler is set or cleared.
    if (!turns_ || !db_.isOpen())
        return;
    if (on)
        db_.setProgressHandler([this] { pump_(); });
    else
        db_.setProgressHandler({});
}

void FileWork::commit(dao::Transaction& transaction)
{
    // The engine's own ticks must not run on the commit's thread.
    watchStatements(false);
    pump_.runBeside([&transaction] { transaction.commit(); });
    watchStatements(true);
}

}  // namespace ms
