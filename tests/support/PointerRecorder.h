#pragma once

#include "widgets/MousePointer.h"

#include <vector>

namespace ms::test {

// Hears every change of the pointer while it lives (starting from the arrow).
class PointerRecorder
{
public:
    PointerRecorder();
    ~PointerRecorder();
    PointerRecorder(const PointerRecorder&) = delete;
    PointerRecorder& operator=(const PointerRecorder&) = delete;

    const std::vector<Pointer>& changes() const { return changes_; }
    bool sawHourglass() const;
    void clear() { changes_.clear(); }

private:
    std::vector<Pointer> changes_;
};

}  // namespace ms::test
