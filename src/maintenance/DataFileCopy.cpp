#include "maintenance/DataFileCopy.h"

#include "platform/FileSync.h"
#include "platform/OwnFiles.h"
#include "platform/RegularFile.h"
#include "platform/RuntimeError.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ms {

namespace {

constexpr qint64 kPiece = 4 << 20;

// The temporary file of a copy: a dot, the target's name, ".copying-" and six letters or digits
// (mkostemp's); the engine's journal beside it while a restore converts it.
const QRegularExpression& copyingNames()
{
    static const QRegularExpression names(QStringLiteral("^\\..+\\.copying-[A-Za-z0-9]{6}(-journal)?$"));
    return names;
}

std::function<void(CopyStep)>& hook()
{
    static std::function<void(CopyStep)> h;
    return h;
}

void step(CopyStep s)
{
    if (hook())
        hook()(s);
}

// A failure of the system as the window reports it.
[[noreturn]] void raiseFileError(int error)
{
    switch (error) {
    case ENOENT: throw RuntimeError(53, QStringLiteral("文件未找到"));
    case ENOSPC:
    case EDQUOT:
    case EFBIG: throw RuntimeError(61, QStringLiteral("磁盘已满"));
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: throw RuntimeError(70, QStringLiteral("没有访问这个文件或文件夹的权限"));
    default: throw RuntimeError(75, QStringLiteral("路径/文件访问错误"));
    }
}

[[noreturn]] void raiseFolderError(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        throw RuntimeError(76, QStringLiteral("路径未找到"));
    raiseFileError(error);
}

class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A temporary file beside the target, removed unless it took the target's name.
class Temporary
{
public:
    explicit Temporary(const QString& target)
    {
        const QFileInfo info(target);
        DataFileCopy::removeLeftovers(info.absolutePath());
        QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                               + QStringLiteral(".copying-XXXXXX"));
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            raiseFolderError(errno);
        fd_ = std::make_unique<Fd>(fd);
        path_ = pattern;
        NoteOwnTemporary(name());
    }
    ~Temporary()
    {
        fd_.reset();
        if (!path_.isEmpty()) {
            ::unlink(path_.constData());
            ::unlink((path_ + "-journal").constData());
        }
    }
    int fd() const { return fd_->get(); }
    const QByteArray& path() const { return path_; }
    QString name() const { return QFile::decodeName(path_); }
    void close() { fd_->reset(); }
    // The file took its final name.
    void kept() { path_.clear(); }

private:
    std::unique_ptr<Fd> fd_;
    QByteArray path_;
};

void writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno);
        }
        data += n;
        size -= n;
    }
}

// Copies the source into the temporary file and brings it to the disk; checks the length.
void copyInto(const QString& source, Temporary& temporary, const std::function<void()>& between)
{
    // A pipe or a device would hold the window in its open or its reads for ever.
    Fd in(OpenRegularFile(source));
    if (in.get() < 0)
        raiseFileError(errno);
    struct stat st{};
    if (::fstat(in.get(), &st) != 0)
        raiseFileError(errno);
    // The kernel copies without passing the bytes through the program where it can; read and
    // write where it cannot (another file system, an old kernel).
    bool kernelCopy = true;
    std::unique_ptr<char[]> buffer;
    qint64 copied = 0;
    for (;;) {
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(in.get(), nullptr, temporary.fd(), nullptr, size_t(kPiece), 0);
            if (n < 0 && copied == 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            if (!buffer)
                buffer.reset(new char[kPiece]);
            n = ::read(in.get(), buffer.get(), size_t(kPiece));
            if (n > 0)
                writeAll(temporary.fd(), buffer.get(), n);
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno);
        }
        if (n == 0)
            break;
        copied += n;
        step(CopyStep::Copy);
        if (between)
            between();
    }
    if (::fsync(temporary.fd()) != 0)
        raiseFileError(errno);
    struct stat written{};
    if (::fstat(temporary.fd(), &written) != 0)
        raiseFileError(errno);
    if (written.st_size != copied || copied != st.st_size)
        throw RuntimeError(75, QStringLiteral("路径/文件访问错误"));
    temporary.close();
}

// What the check finds in a copy: a sound data file of this program (Restored), or why not.
RestoreResult examine(const QString& path, const QString& key, bool upToDate)
{
    try {
        dao::Database db = dao::Database::openReadOnly(path, key);
        const QStringList tables = db.tableNames();
        for (const dao::TableDef& t : SchemaTables()) {
            if (!tables.contains(t.name, Qt::CaseInsensitive))
                return RestoreResult::NotADataFile;
            if (db.tableDef(t.name).fields.size() != t.fields.size())
                return RestoreResult::NotADataFile;
        }
        if (upToDate && !IsUpToDate(db))
            return RestoreResult::NotADataFile;
        return db.integrityCheck() ? RestoreResult::Restored : RestoreResult::NotADataFile;
    } catch (const RuntimeError& e) {
        // Under another key a data file looks like any bytes, but it is a whole number of pages.
        const qint64 size = QFileInfo(path).size();
        if (e.number() == dao::err::WrongPassword && size > 0 && size % dao::PageSize == 0)
            return RestoreResult::NotReadableWithKey;
        return RestoreResult::NotADataFile;
    }
}

// Brings a copy made by an earlier build to today's format; true when it changed it.
bool convert(const QString& path, const QString& key)
{
    dao::Database db = dao::Database::open(path, key);
    const bool converted = UpgradeDb(db);
    db.close();
    return converted;
}

void rename(Temporary& temporary, const QString& target)
{
    step(CopyStep::Rename);
    if (std::rename(temporary.path().constData(), QFile::encodeName(target).constData()) != 0)
        raiseFileError(errno);
    temporary.kept();
    SyncFolder(QFileInfo(target).absolutePath());
}

}  // namespace

void SetCopyFaultHook(std::function<void(CopyStep)> h) { hook() = std::move(h); }

void DataFileCopy::backup(const QString& dataFile, const QString& target)
{
    Temporary temporary(target);
    copyInto(dataFile, temporary, {});
    rename(temporary, target);
}

RestoreResult DataFileCopy::restore(const QString& chosen, const QString& dataFile, const QString& key,
                                    const std::function<void()>& between, const std::function<bool()>& inUse)
{
    Temporary temporary(dataFile);
    copyInto(chosen, temporary, between);
    step(CopyStep::Check);
    if (const RestoreResult found = examine(temporary.name(), key, false); found != RestoreResult::Restored)
        return found;
    // Converted here, the copy replaces the data file only in today's format: a conversion that
    // fails leaves the data file as it was.
    step(CopyStep::Convert);
    if (convert(temporary.name(), key) && examine(temporary.name(), key, true) != RestoreResult::Restored)
        return RestoreResult::NotADataFile;
    if (inUse())
        return RestoreResult::InUse;
    rename(temporary, dataFile);
    // A journal of the replaced file would be played into the restored one.
    QFile::remove(dataFile + QStringLiteral("-journal"));
    return RestoreResult::Restored;
}

bool DataFileCopy::isDataFile(const QString& path, const QString& key)
{
    return examine(path, key, false) == RestoreResult::Restored;
}

void DataFileCopy::removeLeftovers(const QString& folder) { RemoveStaleTemporaries(folder, copyingNames()); }

bool DataFileCopy::sameFile(const QString& a, const QString& b)
{
    struct stat sa{}, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace ms
