#include "store/DbKey.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "support/DbFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <thread>

using namespace ms::dao;
using ms::test::ErrorNumber;

namespace {

constexpr long long MB = 1 << 20;

class EngineMemory : public ms::test::DbFixture {};

// A statement's one value on a raw connection; the engine's code where it fails.
int stepOnce(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc;
}

}  // namespace

// What the engine holds under a bound is counted as a whole, by the sizes its allocator gives, and an
// allocation past it fails as the engine's out of memory, which the layer raises as 7: two blocks
// each within the bound do not both fit, and the connection goes on once one is freed.
TEST_F(EngineMemory, WhatTheEngineHoldsUnderABoundIsCountedAsAWhole)
{
    ASSERT_TRUE(EngineMemoryBound::inForce());
    EXPECT_EQ(EngineMemoryBound::onThisThread(), 0);
    {
        const EngineMemoryBound bound(4 * MB);
        EXPECT_EQ(EngineMemoryBound::onThisThread(), 4 * MB);
        EXPECT_EQ(bound.held(), 0);
        void* first = sqlite3_malloc(3 * MB);
        ASSERT_NE(first, nullptr);
        EXPECT_GE(bound.held(), sqlite3_msize(first));
        EXPECT_EQ(sqlite3_malloc(3 * MB), nullptr);
        EXPECT_TRUE(bound.reached());
        // Grown and shrunk in place of a copy, it stays counted by what the allocator holds.
        void* grown = sqlite3_realloc(first, int(3.5 * MB));
        ASSERT_NE(grown, nullptr);
        EXPECT_GE(sqlite3_msize(grown), sqlite3_uint64(3.5 * MB));
        EXPECT_GE(bound.held(), sqlite3_msize(grown));
        EXPECT_EQ(sqlite3_realloc(grown, 5 * MB), nullptr);
        void* shrunk = sqlite3_realloc(grown, 1000);
        ASSERT_NE(shrunk, nullptr);
        EXPECT_LT(bound.held(), MB);
        sqlite3_free(shrunk);
        EXPECT_EQ(bound.held(), 0);
        EXPECT_GE(bound.peak(), 3.5 * MB);
        EXPECT_LE(bound.peak(), 4 * MB);

        // A statement on a connection made under it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        EXPECT_EQ(stepOnce(db, "SELECT hex(zeroblob(3 << 20))"), SQLITE_NOMEM);
        EXPECT_EQ(stepOnce(db, "SELECT hex(zeroblob(256 << 10))"), SQLITE_ROW);
        sqlite3_close(db);
        EXPECT_EQ(bound.held(), 0);
    }
    EXPECT_EQ(EngineMemoryBound::onThisThread(), 0);
    // Outside a bound nothing is counted or refused.
    void* large = sqlite3_malloc(8 * MB);
    EXPECT_NE(large, nullptr);
    sqlite3_free(large);

    // The layer's out of memory, where the file cannot even be opened within the bound.
    const EngineMemoryBound tiny(16 << 10);
    EXPECT_EQ(ErrorNumber([&] { Database::openToCheck(dbPath(), ms::DatabaseKey()); }), err::OutOfMemory);
    EXPECT_TRUE(tiny.reached());
    EXPECT_EQ(tiny.held(), 0);
}

// A block is credited to the account it was charged to, on whatever thread it is freed or grown, and
// after that account's bound has gone; another thread's bound neither counts it nor refuses it.
TEST_F(EngineMemory, ABlockFreedOnAnotherThreadCreditsTheAccountItWasChargedTo)
{
    const EngineMemoryBound bound(8 * MB);
    void* block = sqlite3_malloc(MB);
    ASSERT_NE(block, nullptr);
    const long long charged = bound.held();
    EXPECT_GE(charged, MB);

    std::thread([&] {
        const EngineMemoryBound other(64 << 10);
        block = sqlite3_realloc(block, 2 * MB);
        EXPECT_NE(block, nullptr);
        EXPECT_EQ(other.held(), 0);
        EXPECT_FALSE(other.reached());
    }).join();
    EXPECT_GE(bound.held(), 2 * MB);
    std::thread([&] {
        const EngineMemoryBound other(64 << 10);
        sqlite3_free(block);
        EXPECT_EQ(other.held(), 0);
    }).join();
    EXPECT_EQ(bound.held(), 0);

    // A connection opened under a bound that has gone, closed on another thread.
    sqlite3* db = nullptr;
    {
        const EngineMemoryBound gone(8 * MB);
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        EXPECT_EQ(stepOnce(db, "CREATE TABLE t (a)"), SQLITE_DONE);
        EXPECT_GT(gone.held(), 0);
    }
    std::thread([&] { EXPECT_EQ(sqlite3_close(db), SQLITE_OK); }).join();
    EXPECT_EQ(bound.held(), 0);
}
