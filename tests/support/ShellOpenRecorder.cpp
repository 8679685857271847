/*
 * Installs a handler that records each URL, then throws the set failure or returns the set result.
 * The destructor removes the handler.
 */
#include "support/ShellOpenRecorder.h"

#include "core/ShellOpen.h"

namespace ms::test {

ShellOpenRecorder::ShellOpenRecorder()
{
    SetShellOpenHandler([this](const QUrl& url) {
        urls_.push_back(url);
        if (failure_)
            throw *failure_;
        return succeeds_;
    });
}

ShellOpenRecorder::~ShellOpenRecorder() { SetShellOpenHandler({}); }

}  // namespace ms::test
