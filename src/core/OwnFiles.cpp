#include "core/OwnFiles.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <optional>
#include <vector>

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
std::optional<timespec> g_startForTest;

bool before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The temporaries this run made, known by their folder (device and inode, whatever the spelling
// of its path) and name: the wall clock can be set back past them, this list cannot.
struct OwnTemporary
{
    dev_t folderDevice;
    ino_t folderInode;
    QByteArray name;
    QByteArray path;
};

std::mutex g_ownMutex;
std::vector<OwnTemporary> g_own;

// Called with the mutex held: the notes of files that are gone (renamed into place, removed) go,
// so the list holds no more than the temporaries that exist.
void forgetGone()
{
    std::erase_if(g_own, [](const OwnTemporary& t) {
        struct stat st{};
        return ::lstat(t.path.constData(), &st) != 0;
    });
}

// The names this run's temporaries hold in the folder the descriptor is open on.
std::vector<QByteArray> ownNamesIn(int dirFd)
{
    std::vector<QByteArray> names;
    struct stat folder{};
    if (::fstat(dirFd, &folder) != 0)
        return names;
    const std::lock_guard lock(g_ownMutex);
    forgetGone();
    for (const OwnTemporary& t : g_own)
        if (t.folderDevice == folder.st_dev && t.folderInode == folder.st_ino)
            names.push_back(t.name);
    return names;
}

bool isOwn(const std::vector<QByteArray>& own, const char* name)
{
    const QByteArrayView entry(name);
    for (const QByteArray& o : own)
        if (entry.startsWith(o))
            return true;
    return false;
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

void NoteOwnTemporary(const QString& path)
{
    const QFileInfo info(path);
    struct stat folder{};
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) != 0)
        return;
    const std::lock_guard lock(g_ownMutex);
    forgetGone();
    g_own.push_back({folder.st_dev, folder.st_ino, QFile::encodeName(info.fileName()),
                     QFile::encodeName(info.absoluteFilePath())});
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
    const timespec start = g_startForTest.value_or(g_processStart);
    const std::vector<QByteArray> own = ownNamesIn(dirFd);
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!names.match(name).hasMatch() || isOwn(own, entry->d_name))
            continue;
        struct stat st{};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != me || !before(st.st_mtim, start))
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void SetProcessStartForTest(const QDateTime& start)
{
    if (!start.isValid()) {
        g_startForTest.reset();
        return;
    }
    const qint64 ms = start.toMSecsSinceEpoch();
    g_startForTest = timespec{time_t(ms / 1000), long(ms % 1000) * 1000000};
}

}  // namespace ms
