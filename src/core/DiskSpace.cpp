/*
 * FreeSpace asks the handler set through SetFreeSpaceHandler first, and QStorageInfo only when
 * none is set.
 */
#include "core/DiskSpace.h"

#include <QStorageInfo>

namespace ms {

namespace {

std::function<std::optional<long long>(const QString&)>& handler()
{
    static std::function<std::optional<long long>(const QString&)> h;
    return h;
}

}  // namespace

std::optional<long long> FreeSpace(const QString& folder)
{
    if (handler())
        return handler()(folder);
    const QStorageInfo info(folder);
    // An invalid or unready volume gives no answer rather than zero, so a full disk stays distinct
    // from an unknown one.
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    return info.bytesAvailable();
}

void SetFreeSpaceHandler(std::function<std::optional<long long>(const QString&)> h) { handler() = std::move(h); }

}  // namespace ms
