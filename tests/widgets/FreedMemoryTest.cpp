#include "core/EventPump.h"
#include "core/FreedMemory.h"
#include "support/FreshProcess.h"
#include "support/IdleWindow.h"
#include "support/PeakMemory.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

// Takes that many MB in blocks of a page of the engine's cache, each written, and frees them in
// the order taken, as a connection's cache is let go.
void churn(int mb)
{
    std::vector<void*> blocks;
    for (int i = 0; i < mb * 256; ++i) {
        void* block = std::malloc(4200);
        std::memset(block, 1, 4200);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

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

// Under the program's settings, what threads beside the window freed (a step of a restore or a
// commit beside the window's turns, several threads at once) is given back with the window's
// own, however many threads there were.
TEST(FreedMemory, WhatThreadsFreedIsGivenBackToo)
{
    if (!test::RunsAsTheProgramStarts())
        return;
    HoldFreedMemory();
    ReturnFreedMemory();
    const double before = test::ResidentMb();
    EventPump pump([] { QCoreApplication::processEvents(); });
    pump.runBeside([] { churn(32); });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { churn(8); });
    for (std::thread& t : threads)
        t.join();
    churn(16);
    const double held = test::ResidentMb();
    ReturnFreedMemory();
    EXPECT_GT(held - before, 30) << "held while not given back";
    EXPECT_LT(test::ResidentMb() - before, 4) << before << " MB before, " << held << " MB held";
}
