/*
 * Ties a transaction to a scope: begun on construction, rolled back on destruction unless commit
 * ran first.
 */
#include "store/dao/Transaction.h"

namespace ms::dao {

Transaction::Transaction(Database& db) : db_(db) { db_.beginTrans(); }

Transaction::~Transaction()
{
    if (done_ || !db_.inTransaction())
        return;
    try {
        db_.rollback();
    } catch (...) {
    }
}

void Transaction::commit()
{
    db_.commitTrans();
    done_ = true;
}

}  // namespace ms::dao
