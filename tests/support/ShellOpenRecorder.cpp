#include "support/ShellOpenRecorder.h"

#include "platform/ShellOpen.h"

namespace ms::test {

ShellOpenRecorder::ShellOpenRecorder()
{
    SetShellOpenHandler([this](const QUrl& url) {
        urls_.push_back(url);
        return succeeds_;
    });
}

ShellOpenRecorder::~ShellOpenRecorder() { SetShellOpenHandler({}); }

}  // namespace ms::test
