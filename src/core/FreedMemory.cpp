#include "core/FreedMemory.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ms {

namespace {

std::atomic<int> g_returns{0};

// How long the window must go without input or anything handed over before it counts as idle:
// long enough for the repaint of a cleared grid, short enough that a window left alone gives
// its memory back before the user looks at it again.
constexpr int IdleMs = 300;

// One thread that runs what it is handed, in order.
class Disposer
{
public:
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
        done_.wait(lock, [&] { return finished_ >= until; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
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

// What waits for the window to be idle, on the window's thread. It is handed to the disposer
// at the first turn of the event loop that is about to wait for the user (never from the
// DoEvents of a handler at work) once IdleMs have passed without input or anything new; what
// waits to be let go goes at the user's next click or key too.
class IdleRelease final : public QObject
{
public:
    explicit IdleRelease(QCoreApplication* app) : QObject(app)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(IdleMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            due_ = true;
            if (!dispatcher_)
                handOver();
        });
        dispatcher_ = QAbstractEventDispatcher::instance(app->thread());
        if (dispatcher_)
            connect(dispatcher_, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (due_)
                    handOver();
            });
    }

    // Nothing is lost with the application: what still waits goes now.
    ~IdleRelease() override { handOver(); }

    void add(std::function<void()> drop)
    {
        if (drop_)
            disposer().hand(std::move(drop_));
        drop_ = std::move(drop);
        wait();
    }

    void askReturn()
    {
        returnMemory_ = true;
        wait();
    }

    void handOver()
    {
        timer_.stop();
        due_ = false;
        if (filtering_) {
            // Gone with an application on its way out, which drops its filters itself.
            if (QCoreApplication* app = QCoreApplication::instance())
                app->removeEventFilter(this);
            filtering_ = false;
        }
        if (drop_)
            disposer().hand(std::move(drop_));
        drop_ = nullptr;
        if (returnMemory_) {
            returnMemory_ = false;
            disposer().hand([] { ReturnFreedMemory(); });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            // The user starts something new: what waits to be let go goes now, so that what the
            // new action reads can take its memory; giving memory back waits for the next pause.
            if (drop_)
                disposer().hand(std::exchange(drop_, nullptr));
            wait();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void wait()
    {
        due_ = false;
        timer_.start();
        if (!filtering_) {
            QCoreApplication::instance()->installEventFilter(this);
            filtering_ = true;
        }
    }

    QTimer timer_;
    QPointer<QAbstractEventDispatcher> dispatcher_;
    std::function<void()> drop_;
    bool returnMemory_ = false;
    bool due_ = false;
    bool filtering_ = false;
};

QPointer<IdleRelease> g_idle;

// The idle release of the application's thread, made at first use; null off that thread or
// without an application.
IdleRelease* idleRelease()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!g_idle)
        g_idle = new IdleRelease(app);
    return g_idle.data();
}

}  // namespace

void HoldFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks of a megabyte and more still come from the system and go back to it when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    // One heap for every thread. Giving memory back never shrinks the top of a thread's own heap
    // (only a free past the threshold above does), where a thread beside the window (a restore's
    // check, a commit) leaves what it freed; and every further heap a thread takes keeps as much
    // again.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void DisposeLater(std::function<void()> drop)
{
    if (IdleRelease* idle = idleRelease())
        idle->add(std::move(drop));
    else
        disposer().hand(std::move(drop));
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    ++g_returns;
}

void ReturnFreedMemoryLater()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        disposer().hand([] { ReturnFreedMemory(); });
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [] {
            if (IdleRelease* idle = idleRelease())
                idle->askReturn();
            else
                disposer().hand([] { ReturnFreedMemory(); });
        },
        Qt::QueuedConnection);
}

void WaitForDisposals()
{
    if (g_idle && QThread::currentThread() == g_idle->thread())
        g_idle->handOver();
    disposer().wait();
}

int FreedMemoryReturns() { return g_returns.load(); }

}  // namespace ms
