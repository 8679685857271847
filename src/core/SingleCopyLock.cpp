#include "core/SingleCopyLock.h"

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

// A lock this process holds until it ends.
struct HeldLock
{
    int fd = -1;
    QString path;

    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        path.clear();
    }
};

QString g_overridePath;
HeldLock g_copyLock;
HeldLock g_folderLock;

enum class LockResult { Taken, HeldElsewhere, Failed };

// An exclusive advisory lock on the open file, without waiting.
LockResult lockExclusive(int fd, const QString& path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return LockResult::Taken;
    const int e = errno;
    if (e == EWOULDBLOCK)
        return LockResult::HeldElsewhere;
    qWarning("single-copy check skipped: %s: %s", qPrintable(path), std::strerror(e));
    return LockResult::Failed;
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
    g_copyLock.release();
    g_folderLock.release();
    g_overridePath = path;
}

bool AcquireSingleCopy()
{
    const QString path = SingleCopyLockPath();
    if (g_copyLock.fd >= 0 && g_copyLock.path == path)
        return true;
    g_copyLock.release();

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
    const LockResult result = lockExclusive(fd, path);
    if (result != LockResult::Taken) {
        ::close(fd);
        return result != LockResult::HeldElsewhere;
    }
    g_copyLock.fd = fd;
    g_copyLock.path = path;
    return true;
}

bool AcquireDataFolderLock(const QString& folder)
{
    if (g_folderLock.fd >= 0 && g_folderLock.path == folder)
        return true;
    g_folderLock.release();
    // The folder itself carries the lock: no lock file is ever left behind in it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        qWarning("single-copy check skipped: %s: %s", qPrintable(folder), std::strerror(errno));
        return true;
    }
    const LockResult result = lockExclusive(fd, folder);
    if (result != LockResult::Taken) {
        ::close(fd);
        return result != LockResult::HeldElsewhere;
    }
    g_folderLock.fd = fd;
    g_folderLock.path = folder;
    return true;
}

}  // namespace ms
