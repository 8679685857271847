#pragma once

#include "store/dao/Database.h"

namespace ms::dao {

// Begins a transaction and rolls it back when it goes out of scope uncommitted (a failure
// midway leaves nothing of it).
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace ms::dao
