#pragma once

#include "core/EventPump.h"

#include <functional>

namespace ms {

namespace dao {
class Database;
class Transaction;
}  // namespace dao

// The turns of the events during a long piece of work on the open data file (a large select, rows
// written in one transaction, its commit), each at most every kPumpInterval: inside the file's
// long statements, between the rows (pump()) and while the commit waits for the disk (commit()).
// The turns must not use this connection, and while the file is held no window may start on it:
// give a turn that holds the input (LongWork::heldTurn, DoEventsHoldingInput).
class FileWork
{
public:
    FileWork(dao::Database& db, std::function<void()> heldTurn);
    ~FileWork();
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;

    // Between two rows.
    void pump() { pump_(); }
    // Commits on a thread of its own, the turns going on here; a failure is raised here, the
    // transaction then rolled back as it goes out of scope.
    void commit(dao::Transaction& transaction);

private:
    void watchStatements(bool on);

    dao::Database& db_;
    EventPump pump_;
    bool turns_;
};

}  // namespace ms
