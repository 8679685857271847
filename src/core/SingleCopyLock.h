#pragma once

#include <QString>

namespace ms {

// Takes the program's single-copy lock (an advisory lock on a file in the user's runtime folder)
// and keeps it until the process ends. Returns false only when another process holds it, that
// is when a copy of the program is already running. Calling it again in the same process
// returns true. Where no lock file can be set up safely the check is skipped with a warning and
// the result is true: a broken runtime folder must not keep the shop out of its program.
bool AcquireSingleCopy();

// The lock file: $XDG_RUNTIME_DIR/memberstore.lock, else memberstore.lock in a folder of this
// user's own (mode 0700) under the temporary folder.
QString SingleCopyLockPath();

// Takes the lock of a data folder (an advisory lock on the folder itself) and keeps it until the
// process ends, so that one data file is used by one copy of the program at a time, whatever
// runtime folder or session each copy has. False only when another process holds it. The
// system lets go of the lock when its holder ends in any way, so a copy that was killed never
// keeps the next one out. A folder that does not exist, or cannot be locked for another reason,
// is passed with a warning.
bool AcquireDataFolderLock(const QString& folder);

// Test seam: puts the lock file elsewhere (an empty path restores the default) and lets go of
// the locks this process holds.
void SetSingleCopyLockPath(const QString& path);

}  // namespace ms
