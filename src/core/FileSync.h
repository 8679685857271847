#pragma once

#include <QString>

namespace ms {

// Flushing to the disk: a file's bytes, and a folder's entries (a new or renamed name reaches
// the disk only with its folder). False when the system refuses.
bool SyncFile(const QString& path);
bool SyncFolder(const QString& folder);

}  // namespace ms
