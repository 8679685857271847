#pragma once

#include <chrono>

namespace ms {

// Lets pending window events run (timers, paints, queued calls), then returns.
void DoEvents();
// The same but for the user's input (keys, clicks, drags), which waits for the next DoEvents: the
// turns of a piece of work that holds the data file, so that no window starts on it meanwhile.
void DoEventsHoldingInput();

// Lets window events run until the monotonic clock (core/Clock) shows that `duration` has
// passed since the call. A timer may fire early; this never returns before the time is up, nor
// while the time of day is set back. Returns early only when the application is quitting.
void WaitElapsed(std::chrono::milliseconds duration);

}  // namespace ms
