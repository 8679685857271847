#pragma once

#include <chrono>
#include <functional>

namespace ms::test {

// Lets events run as a handler at work does (DoEvents between its steps) for about `duration`:
// the event loop never waits for the user meanwhile.
void KeepWindowAtWork(std::chrono::milliseconds duration);

// Lets the event loop wait for the user, as a window left alone does, until `done` holds (30 s
// at most, then false).
bool LeaveWindowIdleUntil(const std::function<bool()>& done);

}  // namespace ms::test
