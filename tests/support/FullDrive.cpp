#include "support/FullDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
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
};
Drive g_drive;

// The engine's file, and the real one behind it in the same block.
struct File
{
    sqlite3_file file;
    bool watched;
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
    // Rollback journals only: no shared memory, no mapping.
    auto& m = g_drive.methods;
    m = sqlite3_io_methods{};
    m.iVersion = 1;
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
}

int FullDrive::refused() const { return g_drive.refused; }

}  // namespace ms::test
