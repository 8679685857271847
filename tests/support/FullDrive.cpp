#include "support/FullDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>

namespace ms::test {

namespace {

struct Drive
{
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    QByteArrayList folders;  // as given and as the system names it
    bool full = false;
    long long room = 0;  // what is left once full
    int refused = 0;
    QHash<QString, long long> shmTaken;  // what each -shm took from the room
};
Drive g_drive;

// The engine's file, and the real one behind it in the same block.
struct File
{
    sqlite3_file file;
    bool watched;
    const char* name;  // the engine's, valid while the file is open
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    File* file = of(f);
    if (file->watched && g_drive.full) {
        sqlite3_int64 size = 0;
        file->real()->pMethods->xFileSize(file->real(), &size);
        const long long growth = offset + amount - size;
        if (growth > g_drive.room) {
            ++g_drive.refused;
            return SQLITE_FULL;
        }
        if (growth > 0)
            g_drive.room -= growth;
    }
    return file->real()->pMethods->xWrite(file->real(), data, amount, offset);
}

int truncate(sqlite3_file* f, sqlite3_int64 length)
{
    File* file = of(f);
    if (file->watched && g_drive.full) {
        sqlite3_int64 size = 0;
        file->real()->pMethods->xFileSize(file->real(), &size);
        if (length < size)
            g_drive.room += size - length;
    }
    return file->real()->pMethods->xTruncate(file->real(), length);
}

// The shared memory of a file in WAL mode is its -shm, which the engine makes, grows, empties and
// deletes itself, past the drive's way to the files: the room follows the -shm's length at each of
// the engine's steps with it. Its growth fails as the engine's growth on a full drive does, an I/O
// error with the system's "no space".
QString shmOf(File* file) { return QFile::decodeName(QByteArray(file->name) + "-shm"); }

// Gives back what a -shm emptied or deleted since it was last looked at took from the room.
long long settleShm(const QString& shm)
{
    const long long length = QFileInfo(shm).size();
    long long& taken = g_drive.shmTaken[shm];
    if (length < taken) {
        g_drive.room += taken - length;
        taken = length;
    }
    return length;
}

int shmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** memory)
{
    File* file = of(f);
    if (file->watched && g_drive.full && extend) {
        const QString shm = shmOf(file);
        const long long growth = (long long)(region + 1) * regionSize - settleShm(shm);
        if (growth > g_drive.room) {
            ++g_drive.refused;
            errno = ENOSPC;
            return SQLITE_IOERR_SHMSIZE;
        }
        if (growth > 0) {
            g_drive.room -= growth;
            g_drive.shmTaken[shm] += growth;
        }
    }
    return file->real()->pMethods->xShmMap(file->real(), region, regionSize, extend, memory);
}

int shmUnmap(sqlite3_file* f, int deleteFlag)
{
    File* file = of(f);
    const int rc = file->real()->pMethods->xShmUnmap(file->real(), deleteFlag);
    if (file->watched && g_drive.full)
        settleShm(shmOf(file));
    return rc;
}

bool watched(const char* name)
{
    return name && std::any_of(g_drive.folders.begin(), g_drive.folders.end(),
                               [&](const QByteArray& folder) { return QByteArray(name).startsWith(folder); });
}

// A file deleted gives its room back.
int remove(sqlite3_vfs*, const char* name, int syncDir)
{
    if (g_drive.full && watched(name))
        g_drive.room += QFileInfo(QFile::decodeName(name)).size();
    return g_drive.base->xDelete(g_drive.base, name, syncDir);
}

int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = of(f);
    file->file.pMethods = nullptr;
    file->watched = watched(name);
    file->name = name;
    const int rc = g_drive.base->xOpen(g_drive.base, name, file->real(), flags, outFlags);
    if (rc == SQLITE_OK && file->real()->pMethods)
        file->file.pMethods = &g_drive.methods;
    return rc;
}

}  // namespace

FullDrive::FullDrive(const QString& folder)
{
    if (g_drive.base)
        throw std::logic_error("one full drive at a time");
    sqlite3_initialize();
    g_drive.base = sqlite3_vfs_find(nullptr);
    g_drive.folders = {QFile::encodeName(QDir(folder).absolutePath() + u'/'),
                       QFile::encodeName(QDir(folder).canonicalPath() + u'/')};
    g_drive.full = false;
    g_drive.refused = 0;
    g_drive.vfs = *g_drive.base;
    g_drive.vfs.zName = "fulldrive";
    g_drive.vfs.szOsFile = int(sizeof(File)) + g_drive.base->szOsFile;
    g_drive.vfs.xOpen = open;
    g_drive.vfs.xDelete = remove;
    g_drive.vfs.pNext = nullptr;
    // Shared memory, but no mapping of the files themselves.
    auto& m = g_drive.methods;
    m = sqlite3_io_methods{};
    m.iVersion = 2;
    m.xClose = [](sqlite3_file* f) { return of(f)->real()->pMethods->xClose(of(f)->real()); };
    m.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return of(f)->real()->pMethods->xRead(of(f)->real(), d, n, o); };
    m.xWrite = write;
    m.xTruncate = truncate;
    m.xSync = [](sqlite3_file* f, int fl) { return of(f)->real()->pMethods->xSync(of(f)->real(), fl); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return of(f)->real()->pMethods->xFileSize(of(f)->real(), s); };
    m.xLock = [](sqlite3_file* f, int l) { return of(f)->real()->pMethods->xLock(of(f)->real(), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), r); };
    m.xFileControl = [](sqlite3_file* f, int op, void* a) { return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, a); };
    m.xSectorSize = [](sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real()); };
    m.xShmMap = shmMap;
    m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return of(f)->real()->pMethods->xShmLock(of(f)->real(), o, n, fl); };
    m.xShmBarrier = [](sqlite3_file* f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); };
    m.xShmUnmap = shmUnmap;
    sqlite3_vfs_register(&g_drive.vfs, 1);
}

FullDrive::~FullDrive()
{
    sqlite3_vfs_unregister(&g_drive.vfs);
    g_drive.base = nullptr;
}

void FullDrive::fill(long long room)
{
    g_drive.room = room;
    g_drive.full = true;
    g_drive.shmTaken.clear();
}

int FullDrive::refused() const { return g_drive.refused; }

long long FullDrive::room() const { return g_drive.full ? g_drive.room : std::numeric_limits<long long>::max(); }

}  // namespace ms::test
