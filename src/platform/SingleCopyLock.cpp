/*
 * Keeps one running copy per user by holding an exclusive flock on a lock file for the rest of the
 * process. The path comes from a test override, else XDG_RUNTIME_DIR, else a per-user folder in
 * the temporary folder that must first prove private. AcquireSingleCopy answers false only when
 * another process holds the lock; when the check cannot be made it warns and answers true, so the
 * program still starts.
 */
#include "platform/SingleCopyLock.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ms {

namespace {

QString g_overridePath;
QString g_heldPath;
// Descriptor of the held lock, -1 when none; closing it drops the lock.
int g_fd = -1;

void release()
{
    if (g_fd >= 0)
        ::close(g_fd);
    g_fd = -1;
    g_heldPath.clear();
}

// A folder only this user can reach: made with mode 0700, or found as a real folder (no link)
// owned by the user with nothing granted to others.
bool privateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) ? runtime : QString();
}

QString fallbackFolder()
{
    return QDir::tempPath() + QStringLiteral("/memberstore-%1").arg(::getuid());
}

}  // namespace

// Example: with no override and no runtime folder, user 1000 gets
// <temp>/memberstore-1000/memberstore.lock.
QString SingleCopyLockPath()
{
    if (!g_overridePath.isEmpty())
        return g_overridePath;
    const QString runtime = runtimeFolder();
    const QString folder = runtime.isEmpty() ? fallbackFolder() : runtime;
    return QDir(folder).filePath(QStringLiteral("memberstore.lock"));
}

void SetSingleCopyLockPath(const QString& path)
{
    release();
    g_overridePath = path;
}

bool AcquireSingleCopy()
{
    const QString path = SingleCopyLockPath();
    // A repeated call for the same path keeps the lock already held.
    if (g_fd >= 0 && g_heldPath == path)
        return true;
    release();

    // The shared temporary folder is anyone's: use it only through a folder of our own.
    if (g_overridePath.isEmpty() && runtimeFolder().isEmpty()) {
        const QString folder = fallbackFolder();
        if (!privateFolder(folder)) {
            qWarning("single-copy check skipped: %s is not a private folder", qPrintable(folder));
            return true;
        }
    }

    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning("single-copy check skipped: %s: %s", qPrintable(path), std::strerror(errno));
        return true;
    }
    // Non-blocking, so a held lock answers at once; only EWOULDBLOCK means another copy is
    // running.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK)
            return false;
        qWarning("single-copy check skipped: %s: %s", qPrintable(path), std::strerror(e));
        return true;
    }
    g_fd = fd;
    g_heldPath = path;
    return true;
}

}  // namespace ms
