#pragma once

#include "core/RuntimeError.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace ms::test {

// Keeps every address the program hands to the system shell instead of opening it.
class ShellOpenRecorder
{
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    // Whether the next addresses "open" (what OpenMailTo returns).
    void setSucceeds(bool succeeds) { succeeds_ = succeeds; }
    // The next addresses fail while they are handed over, with this error; none for no failure.
    void setFailure(std::optional<RuntimeError> failure) { failure_ = std::move(failure); }

    const std::vector<QUrl>& urls() const { return urls_; }
    int count() const { return static_cast<int>(urls_.size()); }
    bool empty() const { return urls_.empty(); }
    QUrl last() const { return urls_.empty() ? QUrl() : urls_.back(); }
    void clear() { urls_.clear(); }

private:
    std::vector<QUrl> urls_;
    bool succeeds_ = true;
    std::optional<RuntimeError> failure_;
};

}  // namespace ms::test
