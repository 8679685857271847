#pragma once

#include <functional>

namespace ms {

// The one mouse pointer of the program: the arrow; the arrow with hourglass while a long action
// runs (Hourglass); or the plain hourglass, which a few windows show instead (PlainHourglass).
enum class Pointer { Arrow, Hourglass, PlainHourglass };
void SetPointer(Pointer pointer);
Pointer CurrentPointer();

// Test seam: hears every change of the pointer, in order (null: nobody listens).
void ObservePointer(std::function<void(Pointer)> observer);

}  // namespace ms
