#include "maintenance/DataFileCopy.h"

#include "core/DiskSpace.h"
#include "core/EventPump.h"
#include "core/FileSync.h"
#include "core/OwnFiles.h"
#include "core/RegularFile.h"
#include "core/RuntimeError.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/Findings.h"
#include "store/dao/KeyDerivation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ms {

namespace {

// A piece of a copy: what the slowest stick reads well within a turn of the window's events.
constexpr qint64 kPiece = 512 << 10;

// The temporary file of a copy: a dot, the target's name (here a pattern of names), ".copying-"
// and six letters or digits (mkostemp's); the engine's journal beside it while a restore
// converts it, or its -wal and -shm while it looks into a copy in WAL mode.
QRegularExpression copyingNames(const QString& namePattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.%1\\.copying-[A-Za-z0-9]{6}(-journal|-wal|-shm)?").arg(namePattern)));
}

// The engine's files beside a database file: its journal, and its -wal and -shm in WAL mode.
constexpr const char* kBeside[] = {"-journal", "-wal", "-shm"};

bool g_rowPass = true;

// The most the engine may hold while it checks a copy: the page cache of 64 MB every connection has,
// which a pass over a large file fills (a connection opened to check takes four fifths of the bound
// for it), and 16 MB for the rest, far more than a sound file of a shop's size needs beside the
// cache (no row is read whole past a megabyte), so that the engine's memory stays bounded whatever
// the file declares: its schema too, which the engine parses whole as it first reads the file.
// 0: the program's own.
constexpr long long kCheckMemory = 80LL << 20;
long long g_checkMemory = 0;

long long checkMemory() { return g_checkMemory > 0 ? g_checkMemory : kCheckMemory; }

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
    default: raisePathFileAccess();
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
    ~Temporary() { remove(); }
    int fd() const { return fd_->get(); }
    const QByteArray& path() const { return path_; }
    QString name() const { return QFile::decodeName(path_); }
    void close() { fd_->reset(); }
    // The file took its final name.
    void kept() { path_.clear(); }
    // The file and what the engine made beside it go now.
    void remove()
    {
        fd_.reset();
        if (path_.isEmpty())
            return;
        ::unlink(path_.constData());
        for (const char* beside : kBeside)
            ::unlink((path_ + beside).constData());
        path_.clear();
    }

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

// Copies the source into the temporary file and brings it to the disk; checks the length. The pump
// has its turn after each piece, and while the copy goes to the disk.
void copyInto(const QString& source, Temporary& temporary, EventPump& pump)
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
        pump();
    }
    pump.runBeside([&] {
        if (::fsync(temporary.fd()) != 0)
            raiseFileError(errno);
    });
    struct stat written{};
    if (::fstat(temporary.fd(), &written) != 0)
        raiseFileError(errno);
    if (written.st_size != copied || copied != st.st_size)
        raisePathFileAccess();
    temporary.close();
}

// What the check finds in a copy: a sound data file of this program (Restored), or why not, with
// what it found first where it is not one; and whether it is in today's form.
struct Examined
{
    RestoreResult result = RestoreResult::NotADataFile;
    bool upToDate = false;
    QString finding = {};
};

Examined notADataFile(const QString& finding) { return {RestoreResult::NotADataFile, false, finding}; }

// The engine's integrity check looks into the rows only for a Null in a column declared NOT NULL:
// where that is all it finds, the pages are sound and the row pass says where the row is.
QString integrityFinding(dao::Database& db, const QStringList& faults)
{
    if (std::all_of(faults.begin(), faults.end(), [](const QString& f) { return f.startsWith(QLatin1String("NULL value in ")); })) {
        const dao::Verdict rows = HasOwnRows(db);
        if (!rows)
            return rows.finding();
    }
    return dao::found::damaged();
}

// The first look reads every row too; a look again after the copy was made over to the key or
// converted finds the rows as they were (a conversion writes them under today's checks) and asks
// that it is in today's form.
enum class Look { First, Again };

// Every row of the program's tables, which a copy's pages that the engine cannot read fail: its
// own check then says so.
dao::Verdict rowsOf(dao::Database& db)
{
    try {
        return HasOwnRows(db);
    } catch (const RuntimeError& e) {
        const bool ofTheFile = e.number() != dao::err::DiskFull && e.number() != dao::err::OutOfMemory;
        if (ofTheFile && !db.integrityFaults().isEmpty())
            return dao::Verdict::refused(dao::found::damaged());
        throw;
    }
}

// No value larger than its field takes is read whole, whatever the copy holds.
Examined examineWithin(const QString& path, const QString& key, Look look)
{
    try {
        dao::Database db = dao::Database::openToCheck(path, key);
        // Before anything reads the layer's tables or the engine's.
        if (const dao::Verdict own = db.hasSmallOwnRows(); !own)
            return notADataFile(own.finding());
        if (db.isLaterFormat())
            return {RestoreResult::LaterFormat};
        // Anything else in it would act on the shop's data: a trigger, a table without its
        // checks, a unique index of its own.
        if (const dao::Verdict schema = HasOwnSchema(db); !schema)
            return notADataFile(schema.finding());
        const bool current = IsUpToDate(db);
        if (look == Look::Again && !current)
            return notADataFile(dao::found::notConverted());
        // Rows that their checks refuse (the engine's integrity check looks at no check), each
        // judged before the engine's check reads whole the values its indexes hold.
        if (look == Look::First && g_rowPass)
            if (const dao::Verdict rows = rowsOf(db); !rows)
                return notADataFile(rows.finding());
        if (const QStringList faults = db.integrityFaults(); !faults.isEmpty())
            return notADataFile(integrityFinding(db, faults));
        return {RestoreResult::Restored, current};
    } catch (const RuntimeError& e) {
        // Too full even to look into the copy (one in WAL mode needs room for its shared memory).
        if (e.number() == dao::err::DiskFull)
            raiseFileError(ENOSPC);
        // Under another key a data file looks like any bytes, but it is a whole number of pages.
        const qint64 size = QFileInfo(path).size();
        if (e.number() == dao::err::WrongPassword && size > 0 && size % dao::PageSize == 0)
            return {RestoreResult::NotReadableWithKey};
        return notADataFile(dao::found::notOpened());
    }
}

// The check within the memory the program lets the engine take for it. Where the engine ran short,
// what the check found may be its want of memory (a statement that failed, a schema not read), so
// that is what it says; a file it found sound all the same is sound.
Examined examine(const QString& path, const QString& key, Look look)
{
    const long long bound = checkMemory();
    const dao::EngineMemoryBound engine(bound);
    Examined found = examineWithin(path, key, look);
    if (found.result != RestoreResult::Restored && engine.reached())
        return notADataFile(dao::found::beyondMemory((bound + (1 << 20) - 1) >> 20));
    return found;
}

// Runs work on the copy opened for writing and gives its answer. A full drive is told as one, not as
// a file that cannot be converted.
bool onCopy(const QString& path, const QString& key, const std::function<bool(dao::Database&)>& work)
{
    try {
        dao::Database db = dao::Database::open(path, key);
        const bool changed = work(db);
        db.close();
        return changed;
    } catch (const RuntimeError& e) {
        if (e.number() == dao::err::DiskFull)
            raiseFileError(ENOSPC);
        throw;
    }
}

// Brings a copy made by an earlier build to today's format; true when it changed it.
bool convert(const QString& path, const QString& key)
{
    return onCopy(path, key, [](dao::Database& db) { return UpgradeDb(db); });
}

// Makes a copy under another key over to this PC's key. The engine answers success even where it
// could not write every page and rolled back, so the copy must be found to open with the new key
// and no longer with the old one.
void rekey(const QString& path, const QString& from, const QString& to)
{
    const long long bytes = QFileInfo(path).size();
    {
        dao::Database db = dao::Database::open(path, from);
        db.changeKey(to);
        db.close();
    }
    const auto opensWith = [&](const QString& key) {
        try {
            dao::Database::openReadOnly(path, key).close();
            return true;
        } catch (const RuntimeError&) {
            return false;
        }
    };
    if (opensWith(to) && !opensWith(from))
        return;
    const std::optional<long long> free = FreeSpace(QFileInfo(path).absolutePath());
    if (free && *free < DataFileCopy::roomToFinish(bytes, false, true))
        raiseFileError(ENOSPC);
    raisePathFileAccess();
}

// The temporary file takes the target's name, which the folder keeps once it reaches the disk.
void takeName(Temporary& temporary, const QString& target)
{
    if (std::rename(temporary.path().constData(), QFile::encodeName(target).constData()) != 0)
        raiseFileError(errno);
    temporary.kept();
}

void rename(Temporary& temporary, const QString& target)
{
    takeName(temporary, target);
    SyncFolder(QFileInfo(target).absolutePath());
}

}  // namespace

void SetCopyFaultHook(std::function<void(CopyStep)> h) { hook() = std::move(h); }

void DataFileCopy::backup(const QString& dataFile, const QString& target, const QString& key)
{
    {
        Temporary temporary(target);
        EventPump none({});
        copyInto(dataFile, temporary, none);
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

QString DataFileCopy::keyFileOf(const QString& backup) { return KeyFileBeside(backup); }

namespace {

// Everything a restore does with its copy before the copy takes the data file's name: the checks, the
// header, the room, the re-key and the conversion, and the checks again. The answer where the copy
// does not take the name; none where it is ready to.
std::optional<RestoreAnswer> readyCopy(const QString& copy, const QString& chosen, const QString& dataFile,
                                       const QString& key)
{
    step(CopyStep::Check);
    QString fileKey = key;
    Examined found = examine(copy, key, Look::First);
    if (found.result == RestoreResult::NotReadableWithKey) {
        // A backup of another PC, with that PC's key beside it.
        const QString beside = ReadDatabaseKeyFile(DataFileCopy::keyFileOf(chosen));
        if (!beside.isEmpty() && beside != key) {
            const Examined withBeside = examine(copy, beside, Look::First);
            if (withBeside.result != RestoreResult::NotReadableWithKey) {
                found = withBeside;
                fileKey = beside;
            }
        }
    }
    if (found.result != RestoreResult::Restored)
        return RestoreAnswer{found.result, found.finding};
    // The header as the program relies on it, asked of the copy opened for writing (only such a
    // connection knows whether the engine would write it). A copy in WAL mode goes back to the
    // rollback journal here: the data file never takes WAL mode from a backup, and the re-key and
    // the conversion write under the journal they count.
    bool changed = false;
    dao::Verdict header;
    onCopy(copy, fileKey, [&](dao::Database& db) {
        header = db.hasOwnHeader();
        changed = header && db.useRollbackJournal();
        // The restore takes back no statistics: the engine plans without them, as in a file the
        // program made.
        if (header)
            db.dropStatistics();
        return changed;
    });
    if (!header)
        return RestoreAnswer{RestoreResult::NotADataFile, header.finding()};
    // The room the rest takes, asked before any of it: a drive that fills midway says so all the
    // same, but a shop should not wait for that.
    const std::optional<long long> free = FreeSpace(QFileInfo(dataFile).absolutePath());
    if (free && *free < DataFileCopy::roomToFinish(QFileInfo(copy).size(), !found.upToDate, fileKey != key))
        return RestoreAnswer{RestoreResult::NoRoom};
    // Made over to this PC's key and converted here, the copy replaces the data file only in
    // today's format under this PC's key: a failure on the way leaves the data file as it was.
    // The re-key goes first, while the copy is no larger than the backup: the conversion leaves
    // the file larger, and a re-key writes every page of it again.
    if (fileKey != key) {
        step(CopyStep::Rekey);
        rekey(copy, fileKey, key);
        changed = true;
    }
    step(CopyStep::Convert);
    changed = convert(copy, key) || changed;
    if (changed) {
        const Examined again = examine(copy, key, Look::Again);
        if (again.result != RestoreResult::Restored)
            return RestoreAnswer{RestoreResult::NotADataFile, again.finding};
    }
    return std::nullopt;
}

}  // namespace

RestoreAnswer DataFileCopy::restore(const QString& chosen, const QString& dataFile, const QString& key,
                                    const std::function<void()>& between, const std::function<bool()>& inUse)
{
    // The window has its turns throughout: the work that cannot stop for them runs on a thread of
    // its own meanwhile, all but the look for connections and the rename, which no turn parts.
    EventPump pump(between);
    Temporary temporary(dataFile);
    std::optional<RestoreAnswer> answer;
    try {
        copyInto(chosen, temporary, pump);
        pump.runBeside([&] { answer = readyCopy(temporary.name(), chosen, dataFile, key); });
        if (!answer && inUse())
            answer = RestoreAnswer{RestoreResult::InUse};
        if (!answer) {
            step(CopyStep::Rename);
            // The replaced file's pages are freed as its last descriptor closes, beside.
            Fd replaced(::open(QFile::encodeName(dataFile).constData(), O_RDONLY | O_CLOEXEC));
            takeName(temporary, dataFile);
            // A journal or a -wal of the replaced file would be played into the restored one.
            for (const char* beside : kBeside)
                QFile::remove(dataFile + QLatin1String(beside));
            pump.runBeside([&] {
                replaced.reset();
                SyncFolder(QFileInfo(dataFile).absolutePath());
            });
            return {RestoreResult::Restored};
        }
    } catch (...) {
        try {
            pump.runBeside([&] { temporary.remove(); });
        } catch (...) {
        }
        throw;
    }
    pump.runBeside([&] { temporary.remove(); });
    return *answer;
}

long long DataFileCopy::roomToFinish(long long copyBytes, bool convert, bool rekey)
{
    // The engine's journal of every page of the copy once: a page and its number and checksum,
    // and a header each time the engine writes out its cache.
    const long long pages = (copyBytes + dao::PageSize - 1) / dao::PageSize;
    const long long journal = pages * (dao::PageSize + 8) + 64 * 1024;
    // A re-key writes every page again under the journal. A conversion drops every table once it
    // has made it again beside it, and the engine wipes each page it frees, under the journal:
    // the journal and a second copy of the largest table, never more than the copy itself (1.90
    // times the copy's size measured on a file of members alone, 1.60 on one of movements).
    return std::max(rekey ? journal : 0, convert ? 2 * journal : 0);
}

bool DataFileCopy::isDataFile(const QString& path, const QString& key)
{
    return examine(path, key, Look::First).result == RestoreResult::Restored;
}

// Declared for the benches and the tests alone (tests/support/LibrarySwitches.h).
void SetRestoreRowPass(bool on) { g_rowPass = on; }
void SetRestoreCheckMemory(long long bytes) { g_checkMemory = bytes; }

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
