#include "platform/OwnFiles.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace ms {

namespace {

// The file system stamps files from the coarse clock: every file this run writes is stamped at
// or after this moment, taken before main() runs.
timespec coarseNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

const timespec g_processStart = coarseNow();

bool before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

void KeepPrivate(const QString& path)
{
    // Checked and changed on one open file, so a name swapped in between is not touched.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(fd, st.st_mode & 07777 & ~(S_IRWXG | S_IRWXO));
    ::close(fd);
}

QRegularExpression TemporaryNames(const QString& fileTemplate)
{
    QString pattern = QRegularExpression::escape(fileTemplate);
    pattern.replace(QRegularExpression::escape(QStringLiteral("XXXXXX")), QStringLiteral("[A-Za-z0-9]{6}"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

void RemoveStaleTemporaries(const QString& folder, const QRegularExpression& names)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!names.match(name).hasMatch())
            continue;
        struct stat st{};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != me || !before(st.st_mtim, g_processStart))
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace ms
