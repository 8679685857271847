/*
 * Installs a handler that counts clipboard clears while the recorder lives, and removes it when
 * the recorder goes.
 */
#include "support/ClipboardRecorder.h"

#include "widgets/Clipboard.h"

namespace ms::test {

ClipboardRecorder::ClipboardRecorder()
{
    SetClearClipboardHandler([this] { ++clears_; });
}

ClipboardRecorder::~ClipboardRecorder() { SetClearClipboardHandler({}); }

}  // namespace ms::test
