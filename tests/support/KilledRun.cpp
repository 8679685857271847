/*
 * Reruns a test in a child process and kills that process with SIGKILL at a chosen disk change.
 * The child registers a wrapping VFS as the default. Every file it opens keeps the real engine
 * file just after the counting header, and each write, truncate, sync or delete bumps a shared
 * counter before passing on. The parent builds KilledRun(n), which passes n through an environment
 * variable. The child must call countFromHere before opening the connection it wants counted.
 */
#include "support/KilledRun.h"

#include "support/FreshProcess.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace ms::test {

namespace {

// The name under which the parent passes n to the child; a value of 0 or below means an ordinary
// run.
constexpr char kKillAt[] = "MEMBERSTORE_TEST_KILL_AT_CHANGE";

// The engine's own files, each behind one of ours that counts its changes.
sqlite3_vfs* g_real = nullptr;
// The change to be killed at, 1-based; 0 means counting is off, so no change can match.
long g_killAt = 0;
// Not reset when countFromHere runs again, so changes keep counting from the first call.
long g_changes = 0;

// Before each change: the one to be killed at is never made.
void change()
{
    // With g_killAt = 3, the first two changes go through and the third kills the process before
    // its forwarding call, so that change never reaches the disk.
    if (++g_changes == g_killAt)
        ::kill(::getpid(), SIGKILL);
}

// The engine allocates szOsFile bytes per file and passes them as a sqlite3_file*. base must come
// first so that pointer can be cast back, and real points into the same allocation.
struct CountedFile
{
    sqlite3_file base;
    sqlite3_file* real;  // right after this struct, in the room the engine gives
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }

int xClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    // When the real open set no methods, there is nothing to close, and closing only reports
    // success.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), out, n, at); }
int xWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at)
{
    change();
    return realOf(f)->pMethods->xWrite(realOf(f), in, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    change();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    change();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int xUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1: no shared memory and no memory map, so the engine writes every page through xWrite.
const sqlite3_io_methods kMethods = {1,     xClose,       xRead,       xWrite,
                                     xTruncate, xSync,    xFileSize,   xLock,
                                     xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                     xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Lays out the engine's allocation as this header followed by the real file. The real file is
// zeroed and then opened by the real VFS.
int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* counted = reinterpret_cast<CountedFile*>(f);
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    std::memset(counted->real, 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, counted->real, flags, outFlags);
    // No methods are exposed when the real open left none, so the engine sees the file in the same
    // state the real VFS left it.
    counted->base.pMethods = counted->real->pMethods ? &kMethods : nullptr;
    return rc;
}
// Removing a file is a change too, because deleting a rollback journal commits its transaction.
int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    change();
    return g_real->xDelete(g_real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*xDlSym(sqlite3_vfs*, void* lib, const char* symbol))(void) { return g_real->xDlSym(g_real, lib, symbol); }
void xDlClose(sqlite3_vfs*, void* lib) { g_real->xDlClose(g_real, lib); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs*, int micro) { return g_real->xSleep(g_real, micro); }
int xCurrentTime(sqlite3_vfs*, double* now) { return g_real->xCurrentTime(g_real, now); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }

// szOsFile and mxPathname are filled from the real VFS in countFromHere before registration.
sqlite3_vfs g_counted = {1,       0,        0,       nullptr,    "killed-run", nullptr, xOpen,
                         xDelete, xAccess,  xFullPathname, xDlOpen, xDlError, xDlSym, xDlClose,
                         xRandomness, xSleep, xCurrentTime, xGetLastError, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Only the kill at the n-th change shows as a crash; a child that finishes sets killed false and
// reports whether its test passed.
KilledRun::KilledRun(int n)
{
    const AloneRun run = RunThisTestAlone({{QString::fromLatin1(kKillAt), QString::number(n)}});
    killed = run.crashed;
    passed = run.passed();
    output = run.output;
}

bool KilledRun::inThisProcess() { return std::atol(qgetenv(kKillAt).constData()) > 0; }

// Re-reads n on each call, but wraps the default VFS only once, so a second call never wraps the
// wrapper.
void KilledRun::countFromHere()
{
    g_killAt = std::atol(qgetenv(kKillAt).constData());
    if (g_killAt <= 0 || g_real)
        return;
    // The engine must be initialised before its default VFS can be looked up.
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    g_counted.szOsFile = int(sizeof(CountedFile)) + g_real->szOsFile;
    g_counted.mxPathname = g_real->mxPathname;
    // Registered as the default, so connections opened from now on are counted; any connection
    // opened earlier keeps the real VFS.
    sqlite3_vfs_register(&g_counted, 1);
}

}  // namespace ms::test
