/*
 * Both calls open the path read-only, fsync it and close it; O_DIRECTORY makes SyncFolder fail on
 * a plain file.
 */
#include "core/FileSync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace ms {

namespace {

bool syncPath(const QString& path, int flags)
{
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool SyncFile(const QString& path) { return syncPath(path, O_RDONLY); }

bool SyncFolder(const QString& folder) { return syncPath(folder, O_RDONLY | O_DIRECTORY); }

}  // namespace ms
