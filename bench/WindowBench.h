#pragma once

// What the window benches share: a generated folder (query_bench --folder DIR) taken as the
// program's drives, converted as a start-up converts it; the main window with an administrator
// logged in; the statement of a window on a raw connection opened as the layer opens one; the
// process's memory.

#include "BenchSupport.h"
#include "app/MdiFkvhy.h"
#include "core/Clock.h"
#include "core/FreedMemory.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Database.h"
#include "store/dao/KeyDerivation.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"
#include "widgets/Fonts.h"
#include "widgets/FrameStyle.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// The drives of a generated folder, its file converted when an earlier build made it.
inline void useGeneratedFolder(const QString& folder)
{
    if (!QFileInfo::exists(folder + QStringLiteral("/c/kvdata/tolv6.mdb"))) {
        std::fprintf(stderr, "no generated file in %s (make one with query_bench --folder)\n", qPrintable(folder));
        std::exit(2);
    }
    QDir(folder).mkpath(QStringLiteral("d"));
    qputenv("MEMBERSTORE_DRIVE_C", QFile::encodeName(folder + QStringLiteral("/c")));
    qputenv("MEMBERSTORE_DRIVE_D", QFile::encodeName(folder + QStringLiteral("/d")));
    qputenv("MEMBERSTORE_DB_KEY", "BenchKey0123456789ab");
    ms::TakeDatabaseKeyFromEnvironment();
    QElapsedTimer t;
    t.start();
    ms::UpgradeDb();
    if (t.elapsed() > 1000)
        std::printf("converted the file of an earlier build in %.1f s\n", double(t.elapsed()) / 1000);
}

// An offscreen application for a window bench, with its arguments, over the generated folder
// that --folder names.
class WindowBenchApp
{
public:
    WindowBenchApp(int& argc, char** argv) : app_(offscreen(argc), argv), args_(QApplication::arguments())
    {
        // As the program's start-up does.
        ms::InstallFontSubstitutes();
        ms::InstallFrameStyle();
        useGeneratedFolder(argument(QStringLiteral("--folder")));
    }

    QString argument(const QString& name, const QString& fallback = {}) const
    {
        const auto i = args_.indexOf(name);
        return i >= 0 && i + 1 < args_.size() ? args_[i + 1] : fallback;
    }
    bool has(const QString& flag) const { return args_.contains(flag); }

private:
    // Before the application, as the program's start-up: offscreen, the freed memory held.
    static int& offscreen(int& argc)
    {
        ms::HoldFreedMemory();
        return bench::offscreen(argc);
    }

    QApplication app_;
    QStringList args_;
};

// The generated movements end on this day.
inline QDateTime benchNow() { return QDateTime(QDate(2024, 12, 31), QTime(12, 0)); }

// The main window as the start-up leaves it for an administrator; every box answered with its
// first button.
struct MainWindow
{
    ms::MdiFkvhy* window = nullptr;

    MainWindow()
    {
        ms::SetClock([] { return benchNow(); });
        ms::SetMsgBoxHandler([](const ms::MsgBoxCall&) { return ms::mb::Ok; });
        ms::Moduqarnix::ResetState();
        window = new ms::MdiFkvhy();
        window->resize(1280, 900);
        window->show();
        ms::Moduqarnix::UserLevel = 1;
        ms::Moduqarnix::MenuByLevel();
        QApplication::processEvents();
    }
    ~MainWindow() { delete window; }
};

// Pending events, deferred deletions and paints, until none are left; and whatever was handed
// over to be let go.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    ms::WaitForDisposals();
}

// ---- memory ---------------------------------------------------------------------------------

inline double rssMb()
{
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

inline double peakMb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Resets the peak resident size to the present one.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Bytes the program holds from the allocator (live objects, freed memory not counted).
inline double heapInUseMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

// ---- the raw engine --------------------------------------------------------------------------

// The statement the layer runs for a saved query's text and values, stepped to its end on a
// fresh raw connection opened as the layer opens one (the derived key, the page size, the page
// cache, the collator and functions), every column of every row touched. Returns the rows.
class RawStatement
{
public:
    RawStatement()
    {
        QFile f(ms::DbFilePath());
        if (!f.open(QIODevice::ReadOnly))
            std::exit(2);
        const QByteArray salt = f.read(ms::dao::SaltSize);
        material_ = "x'" + ms::dao::DeriveRawKey(ms::DatabaseKey(), salt).toHex() + "'";
    }

    long long run(const QString& statement, const ms::dao::Params& values) const
    {
        ms::dao::FileStatement fs;
        {
            ms::dao::Database db = ms::OpenDb();
            fs = db.fileStatement(statement, values);
        }
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(QFile::encodeName(ms::DbFilePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              db, "open");
        check(sqlite3_key(db, material_.constData(), int(material_.size())), db, "key");
        check(sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr), db, "page size");
        check(sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr), db, "cache size");
        ms::dao::RegisterZhCollation(db);
        ms::dao::RegisterSqlFunctions(db);
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, fs.sql.constData(), int(fs.sql.size()), &s, nullptr), db, "prepare");
        for (std::size_t i = 0; i < fs.values.size(); ++i) {
            const ms::dao::Value& v = fs.values[i];
            if (v.isNull())
                sqlite3_bind_null(s, int(i) + 1);
            else if (v.kind() == ms::dao::Value::Kind::Long || v.kind() == ms::dao::Value::Kind::Integer)
                sqlite3_bind_int64(s, int(i) + 1, v.toLong());
            else {
                const QByteArray t = v.toText().toUtf8();
                sqlite3_bind_text(s, int(i) + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        const int columns = sqlite3_column_count(s);
        long long rows = 0, bytes = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c)
                bytes += sqlite3_column_type(s, c) == SQLITE_INTEGER ? 8 : sqlite3_column_bytes(s, c);
        }
        check(rc, db, "step");
        sqlite3_finalize(s);
        sqlite3_close(db);
        return bytes < 0 ? -1 : rows;
    }

private:
    QByteArray material_;
};

}  // namespace bench
