#include "core/FreedMemory.h"
#include "support/IdleWindow.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace ms;
using namespace std::chrono_literals;

namespace {

// Notes on which thread, and in which order, what it holds is let go.
struct Tracked
{
    std::vector<int>* order;
    std::mutex* lock;
    std::thread::id* where;
    int number;
    ~Tracked()
    {
        const std::lock_guard guard(*lock);
        order->push_back(number);
        *where = std::this_thread::get_id();
    }
};

// Tracked objects handed over and what they noted as they went.
struct Handed
{
    std::vector<int> order;
    std::mutex lock;
    std::thread::id where;

    void dispose(int number) { DisposeLater([held = std::make_shared<Tracked>(&order, &lock, &where, number)] {}); }
    std::vector<int> letGo()
    {
        const std::lock_guard guard(lock);
        return order;
    }
    // Waits, letting no events run, until `count` are let go (30 s at most), then lets events
    // run as a handler at work does for a while.
    void waitAtWork(std::size_t count)
    {
        for (int i = 0; i < 3000 && letGo().size() < count; ++i)
            std::this_thread::sleep_for(10ms);
        test::KeepWindowAtWork(400ms);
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
    EXPECT_EQ(FreedMemoryReturns(), before) << "not before the events now pending have run";
    QCoreApplication::processEvents();
    WaitForDisposals();
    EXPECT_EQ(FreedMemoryReturns(), before + 1);
    ReturnFreedMemory();
    EXPECT_EQ(FreedMemoryReturns(), before + 2);
}


// A clear hands its rows over and asks for the memory back: both wait while the window is at
// work, and go off its thread once it waits for the user, the memory given back once however
// often it was asked for.
TEST(FreedMemory, WhatIsHandedOverWaitsUntilTheWindowIsIdle)
{
    WaitForDisposals();
    Handed handed;
    const int before = FreedMemoryReturns();
    handed.dispose(1);
    ReturnFreedMemoryLater();
    ReturnFreedMemoryLater();
    test::KeepWindowAtWork(600ms);
    EXPECT_TRUE(handed.letGo().empty()) << "let go while the window was at work";
    EXPECT_EQ(FreedMemoryReturns(), before) << "memory given back while the window was at work";

    EXPECT_TRUE(test::LeaveWindowIdleUntil([&] { return FreedMemoryReturns() > before; }));
    EXPECT_EQ(handed.letGo(), (std::vector<int>{1}));
    EXPECT_NE(handed.where, std::this_thread::get_id());
    EXPECT_EQ(FreedMemoryReturns(), before + 1);
}

// Searched and cleared again and again without a pause: what was handed over before goes on at
// once, so no more than one waits.
TEST(FreedMemory, AtMostOneWaitsForTheIdleWindow)
{
    WaitForDisposals();
    Handed handed;
    for (int n = 1; n <= 4; ++n)
        handed.dispose(n);
    handed.waitAtWork(3);
    EXPECT_EQ(handed.letGo(), (std::vector<int>{1, 2, 3})) << "the last one waits for the window to be idle";
    WaitForDisposals();
    EXPECT_EQ(handed.letGo(), (std::vector<int>{1, 2, 3, 4}));
}

// The user's next click sends what waits on at once (what the new action reads can take its
// memory); giving memory back still waits for the window to be idle.
TEST(FreedMemory, AClickSendsTheWaitingRowsOnAndTheMemoryWaits)
{
    WaitForDisposals();
    QWidget window;
    window.show();
    Handed handed;
    const int before = FreedMemoryReturns();
    handed.dispose(1);
    ReturnFreedMemoryLater();
    QCoreApplication::processEvents();
    QTest::mouseClick(&window, Qt::LeftButton);
    handed.waitAtWork(1);
    EXPECT_EQ(handed.letGo(), (std::vector<int>{1}));
    EXPECT_EQ(FreedMemoryReturns(), before) << "memory given back while the window was at work";
    EXPECT_TRUE(test::LeaveWindowIdleUntil([&] { return FreedMemoryReturns() > before; }));
}
