/*
 * Tests that DisposeLater destroys what its callbacks capture on another thread, in the order
 * handed over, and that ReturnFreedMemoryLater acts only after pending events run while
 * ReturnFreedMemory acts at once, both counted by FreedMemoryReturns.
 */
#include "platform/FreedMemory.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace ms;

namespace {

// Notes on which thread, and in which order, what it holds is let go.
struct Tracked
{
    std::vector<int>* order;
    std::mutex* lock;
    std::thread::id* where;
    int number;
    // Runs on the disposing thread, so the number and thread id are written under the shared mutex
    // that the test takes before reading them.
    ~Tracked()
    {
        const std::lock_guard guard(*lock);
        order->push_back(number);
        *where = std::this_thread::get_id();
    }
};

}  // namespace

TEST(FreedMemory, WhatIsHandedOverIsLetGoOffTheCallersThreadInOrder)
{
    std::vector<int> order;
    std::mutex lock;
    std::thread::id where;
    for (int n = 1; n <= 3; ++n) {
        auto held = std::make_shared<Tracked>(&order, &lock, &where, n);
        // The lambda holds the only shared_ptr, so destroying the lambda destroys the Tracked.
        DisposeLater([held = std::move(held)] {});
    }
    WaitForDisposals();
    const std::lock_guard guard(lock);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(where, std::this_thread::get_id());
}

TEST(FreedMemory, MemoryIsGivenBackAfterThePendingEvents)
{
    const int before = FreedMemoryReturns();
    ReturnFreedMemoryLater();
    WaitForDisposals();
    // Draining the disposals alone leaves the count unchanged until processEvents lets the queued
    // return run.
    EXPECT_EQ(FreedMemoryReturns(), before) << "not before the events now pending have run";
    QCoreApplication::processEvents();
    WaitForDisposals();
    EXPECT_EQ(FreedMemoryReturns(), before + 1);
    ReturnFreedMemory();
    EXPECT_EQ(FreedMemoryReturns(), before + 2);
}
