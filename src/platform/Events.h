#pragma once

#include <functional>

namespace ms {

// Lets pending window events run (timers, paints, queued calls), then returns.
void DoEvents();

// The one mouse pointer of the program: the arrow, or the arrow with hourglass while a long
// action runs.
enum class Pointer { Arrow, Hourglass };
void SetPointer(Pointer pointer);
Pointer CurrentPointer();

// Test seam: hears every change of the pointer, in order (null: nobody listens).
void ObservePointer(std::function<void(Pointer)> observer);

}  // namespace ms
