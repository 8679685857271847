#pragma once

#include <functional>

namespace ms {

// Empties the system clipboard, so that nothing copied before can be pasted.
void ClearClipboard();

// Test seam: while a handler is installed, ClearClipboard calls it instead of emptying the
// system clipboard. Passing an empty function restores the system clipboard.
void SetClearClipboardHandler(std::function<void()> handler);

}  // namespace ms
