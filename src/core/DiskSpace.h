#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ms {

// The bytes free for the user on the volume that holds the folder; nothing when the system
// gives no answer for it (a folder that does not exist, a volume not ready).
std::optional<long long> FreeSpace(const QString& folder);

// Test seam: a function that answers FreeSpace; an empty one restores the system's answer.
void SetFreeSpaceHandler(std::function<std::optional<long long>(const QString& folder)> handler);

}  // namespace ms
