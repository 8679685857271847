/*
 * Runs handed-over work on one background thread, owned by a function-local static Disposer, and
 * asks the C allocator to give freed memory back. DisposeLater queues a task.
 * ReturnFreedMemoryLater queues a trim once pending events have run, so the trim comes after
 * disposals queued by then. WaitForDisposals blocks until every task counted so far has finished,
 * and g_returns counts the trims.
 */
#include "platform/FreedMemory.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ms {

namespace {

std::atomic<int> g_returns{0};

// One thread that runs what it is handed, in order.
class Disposer
{
public:
    // The thread drains the tasks still queued before it ends, since run returns only on an empty
    // queue.
    ~Disposer()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void hand(std::function<void()> task)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
            tasks_.push_back(std::move(task));
            ++handed_;
        }
        wake_.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        const long long until = handed_;
        // Waits for the count at entry only; tasks handed over later do not hold the caller.
        done_.wait(lock, [&] { return finished_ >= until; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // The queue is only found empty here once stopping is set.
            if (tasks_.empty())
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            // Unlocked while the task runs, so hand can queue more meanwhile.
            lock.unlock();
            try {
                task();
            } catch (...) {
            }
            task = nullptr;  // what it held goes here, off the caller's thread
            lock.lock();
            ++finished_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> tasks_;
    long long handed_ = 0;
    long long finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

Disposer& disposer()
{
    static Disposer d;
    return d;
}

}  // namespace

void HoldFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks of a megabyte and more still come from the system and go back to it when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // Up to a gigabyte freed at the heap's top is kept rather than handed back.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

void DisposeLater(std::function<void()> drop) { disposer().hand(std::move(drop)); }

void ReturnFreedMemory()
{
    ++g_returns;
#if defined(__GLIBC__)
    // Zero asks to keep no padding: as much as can be returned goes back.
    malloc_trim(0);
#endif
}

void ReturnFreedMemoryLater()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no event loop, so the trim is queued at once.
    if (!app) {
        disposer().hand([] { ReturnFreedMemory(); });
        return;
    }
    // Queued, so it runs after the events pending now and then waits its turn behind the disposals
    // handed over before.
    QMetaObject::invokeMethod(app, [] { disposer().hand([] { ReturnFreedMemory(); }); }, Qt::QueuedConnection);
}

void WaitForDisposals() { disposer().wait(); }

int FreedMemoryReturns() { return g_returns.load(); }

}  // namespace ms
