#include "support/ClipboardRecorder.h"

#include "platform/Clipboard.h"

namespace ms::test {

ClipboardRecorder::ClipboardRecorder()
{
    SetClearClipboardHandler([this] { ++clears_; });
}

ClipboardRecorder::~ClipboardRecorder() { SetClearClipboardHandler({}); }

}  // namespace ms::test
