#include "maintenance/DataFileCopy.h"

#include "platform/FileSync.h"
#include "platform/OwnFiles.h"
#include "platform/RegularFile.h"
#include "platform/RuntimeError.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/KeyDerivation.h"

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

// The temporary file of a copy: a dot, the target's name (here a pattern of names), ".copying-"
// and six letters or digits (mkostemp's); the engine's journal beside it while a restore
// converts it.
QRegularExpression copyingNames(const QString& namePattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.%1\\.copying-[A-Za-z0-9]{6}(-journal)?").arg(namePattern)));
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
        // Only what a copy to this very name left: the folder may be anyone's.
        RemoveStaleTemporaries(info.absolutePath(), copyingNames(QRegularExpression::escape(info.fileName())));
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
        if (db.isLaterFormat())
            return RestoreResult::LaterFormat;
        const QStringList tables = db.tableNames();
        for (const dao::TableDef& t : SchemaTables()) {
            if (!tables.contains(t.name, Qt::CaseInsensitive))
                return RestoreResult::NotADataFile;
            if (db.tableDef(t.name).fields.size() != t.fields.size())
                return RestoreResult::NotADataFile;
        }
        // Without its unique index a table may hold two members under one code.
        if (!HasListedIndexes(db))
            return RestoreResult::NotADataFile;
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

// Makes a copy under another key over to this PC's key.
void rekey(const QString& path, const QString& from, const QString& to)
{
    dao::Database db = dao::Database::open(path, from);
    db.changeKey(to);
    db.close();
}

void rename(Temporary& temporary, const QString& target)
{
    if (std::rename(temporary.path().constData(), QFile::encodeName(target).constData()) != 0)
        raiseFileError(errno);
    temporary.kept();
    SyncFolder(QFileInfo(target).absolutePath());
}

}  // namespace

void SetCopyFaultHook(std::function<void(CopyStep)> h) { hook() = std::move(h); }

void DataFileCopy::backup(const QString& dataFile, const QString& target, const QString& key)
{
    {
        Temporary temporary(target);
        copyInto(dataFile, temporary, {});
        step(CopyStep::Rename);
        rename(temporary, target);
    }
    if (key.isEmpty())
        return;
    // Written after the backup: a backup whole on the disk opens on this PC whatever becomes of
    // its key file.
    const QString keyFile = keyFileOf(target);
    QByteArray line = key.toUtf8() + '\n';
    try {
        step(CopyStep::KeyFile);
        Temporary temporary(keyFile);
        writeAll(temporary.fd(), line.constData(), line.size());
        if (::fsync(temporary.fd()) != 0)
            raiseFileError(errno);
        temporary.close();
        rename(temporary, keyFile);
    } catch (const RuntimeError& e) {
        dao::Wipe(line);
        throw RuntimeError(e.number(),
                           QStringLiteral("数据已经备份，但备份的密钥文件没有写成（%1）。没有它，这个备份只能在本机恢复。"
                                          "\r\n密钥文件：%2")
                               .arg(e.description(), QDir::toNativeSeparators(keyFile)));
    }
    dao::Wipe(line);
}

QString DataFileCopy::keyFileOf(const QString& backup) { return backup + QStringLiteral(".key"); }

RestoreResult DataFileCopy::restore(const QString& chosen, const QString& dataFile, const QString& key,
                                    const std::function<void()>& between, const std::function<bool()>& inUse)
{
    Temporary temporary(dataFile);
    copyInto(chosen, temporary, between);
    step(CopyStep::Check);
    QString fileKey = key;
    RestoreResult found = examine(temporary.name(), key, false);
    if (found == RestoreResult::NotReadableWithKey) {
        // A backup of another PC, with that PC's key beside it.
        const QString beside = ReadDatabaseKeyFile(keyFileOf(chosen));
        if (!beside.isEmpty() && beside != key) {
            const RestoreResult withBeside = examine(temporary.name(), beside, false);
            if (withBeside != RestoreResult::NotReadableWithKey) {
                found = withBeside;
                fileKey = beside;
            }
        }
    }
    if (found != RestoreResult::Restored)
        return found;
    // Converted and made over to this PC's key here, the copy replaces the data file only in
    // today's format under this PC's key: a failure on the way leaves the data file as it was.
    step(CopyStep::Convert);
    bool changed = convert(temporary.name(), fileKey);
    if (fileKey != key) {
        step(CopyStep::Rekey);
        rekey(temporary.name(), fileKey, key);
        changed = true;
    }
    if (changed && examine(temporary.name(), key, true) != RestoreResult::Restored)
        return RestoreResult::NotADataFile;
    if (inUse())
        return RestoreResult::InUse;
    step(CopyStep::Rename);
    rename(temporary, dataFile);
    // A journal of the replaced file would be played into the restored one.
    QFile::remove(dataFile + QStringLiteral("-journal"));
    return RestoreResult::Restored;
}

bool DataFileCopy::isDataFile(const QString& path, const QString& key)
{
    return examine(path, key, false) == RestoreResult::Restored;
}

void DataFileCopy::removeLeftovers(const QString& folder)
{
    RemoveStaleTemporaries(folder, copyingNames(QStringLiteral(".+")));
}

bool DataFileCopy::sameFile(const QString& a, const QString& b)
{
    struct stat sa{}, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace ms
