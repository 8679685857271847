/*
 * Collects every pointer change reported by an observer installed for the recorder's lifetime. The
 * arrow is set before observing starts, so the record begins from a known pointer.
 */
#include "support/PointerRecorder.h"

#include <algorithm>

namespace ms::test {

PointerRecorder::PointerRecorder()
{
    SetPointer(Pointer::Arrow);
    ObservePointer([this](Pointer p) { changes_.push_back(p); });
}

PointerRecorder::~PointerRecorder() { ObservePointer({}); }

bool PointerRecorder::sawHourglass() const
{
    return std::find(changes_.begin(), changes_.end(), Pointer::Hourglass) != changes_.end();
}

}  // namespace ms::test
