#pragma once

#include "widgets/MsgBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace ms::test {

// Keeps every message box the program asks for and answers it without showing anything.
// Answers come from the queue first; without one a Yes/No box is answered Yes, an OK/Cancel box
// OK, and any other box OK.
class MsgBoxRecorder
{
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    // Answers for the next boxes, in order (mb::Yes, mb::No, mb::Ok, mb::Cancel).
    void answer(std::initializer_list<int> buttons);
    // Runs while a box is "shown", before it is answered (to look at the windows behind it).
    void onShow(std::function<void(const MsgBoxCall&)> f) { onShow_ = std::move(f); }

    const std::vector<MsgBoxCall>& calls() const { return calls_; }
    int count() const { return static_cast<int>(calls_.size()); }
    bool empty() const { return calls_.empty(); }
    // The last box; an empty call when there was none.
    MsgBoxCall last() const { return calls_.empty() ? MsgBoxCall{} : calls_.back(); }
    void clear() { calls_.clear(); }

private:
    int handle(const MsgBoxCall& call);

    std::vector<MsgBoxCall> calls_;
    std::deque<int> answers_;
    std::function<void(const MsgBoxCall&)> onShow_;
};

}  // namespace ms::test
