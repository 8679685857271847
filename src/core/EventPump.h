#pragma once

#include <chrono>
#include <functional>

namespace ms {

// How long a long piece of work goes on before it lets the windows' events run.
inline constexpr std::chrono::milliseconds kPumpInterval{100};

// The turns of the events a long piece of work takes: asked as often as the work likes (at each
// row), `turn` runs when kPumpInterval has passed on the monotonic clock (core/Clock) since
// it last ran or since the pump was made. An empty turn never runs.
class EventPump
{
public:
    explicit EventPump(std::function<void()> turn);

    void operator()();

    // Runs `work` on a thread of its own while the turns go on here (asked every 10 ms), for a
    // step of the work that cannot stop between rows (a commit waiting for the disk). Nothing else
    // may use what the work uses meanwhile. The work's failure is raised here. Without a turn the
    // work simply runs.
    void runBeside(const std::function<void()>& work);

private:
    std::function<void()> turn_;
    std::chrono::nanoseconds last_;
};

}  // namespace ms
