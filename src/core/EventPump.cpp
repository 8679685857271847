/*
 * Turns are throttled by the monotonic clock, and runBeside moves work to an async thread, pumping
 * while it polls the future.
 */
#include "core/EventPump.h"

#include "core/Clock.h"

#include <future>

namespace ms {

EventPump::EventPump(std::function<void()> turn) : turn_(std::move(turn)), last_(MonotonicNow()) {}

void EventPump::operator()()
{
    if (!turn_ || MonotonicNow() - last_ < kPumpInterval)
        return;
    turn_();
    // Read after the turn, so a turn's own running time never counts toward the next interval.
    last_ = MonotonicNow();
}

void EventPump::runBeside(const std::function<void()>& work)
{
    if (!turn_) {
        work();
        return;
    }
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        (*this)();
    done.get();
}

}  // namespace ms
