#pragma once

#include <chrono>

class QAbstractButton;

namespace ms {

// The last step of a printed document: holds the print button disabled for five seconds of
// elapsed time while the windows go on taking events, then enables it again. Returns after the
// wait; the caller's own busy scope stays on meanwhile.
void WaitCmd(QAbstractButton* button);

// Test seam: the length of the wait (five seconds unless set).
void SetWaitCmdDuration(std::chrono::milliseconds duration);
std::chrono::milliseconds WaitCmdDuration();

}  // namespace ms
