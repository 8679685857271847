/*
 * Helpers that make files look older than the current run. MakeStale sets a file's access and
 * modification times to an hour before now through utimensat. ClockSetBack moves the recorded
 * process start an hour ahead while it lives and clears it with an empty date when destroyed.
 */
#include "support/StaleFile.h"

#include "core/OwnFiles.h"

#include <QDateTime>
#include <QFile>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace ms::test {

bool MakeStale(const QString& path)
{
    const std::time_t hourAgo = std::time(nullptr) - 3600;
    const timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    // AT_SYMLINK_NOFOLLOW stamps a symbolic link itself; utimensat returns 0 on success, so any
    // refusal gives false.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

ClockSetBack::ClockSetBack() { SetProcessStartForTest(QDateTime::currentDateTime().addSecs(3600)); }

ClockSetBack::~ClockSetBack() { SetProcessStartForTest({}); }

}  // namespace ms::test
