#pragma once

// What the timed programs of this folder share: medians, a stopwatch, a raw connection on the
// program's file and a large movement table written through it.

#include "store/DbKey.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/ZhCollation.h"
#include "support/PeakMemory.h"

#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

// The program's database file, freshly made in a temporary c:\ with a fixed key.
struct BenchFile
{
    QTemporaryDir dir;
    QByteArray passphrase = "BenchKey0123456789ab";
    QString path;

    BenchFile()
    {
        QDir(dir.path()).mkpath(QStringLiteral("c/kvdata"));
        qputenv("MEMBERSTORE_DRIVE_C", (dir.path() + QStringLiteral("/c")).toLocal8Bit());
        qputenv("MEMBERSTORE_DB_KEY", passphrase);
        ms::TakeDatabaseKeyFromEnvironment();
        ms::CreateDb();
        path = ms::DbFilePath();
    }
};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when there is none.
inline long statusKb(const char* key) { return ms::test::StatusKb(key); }

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The number after `name` among the program's arguments; `fallback` without one.
inline long long numberArgument(const QStringList& args, const char* name, long long fallback)
{
    const auto i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toLongLong() : fallback;
}

// Before the application of a bench that makes windows: the offscreen platform, unless the caller
// chose another. Returns argc for the application's constructor.
inline int& offscreen(int& argc)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return argc;
}

inline double timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

inline void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A raw connection as a program without the layer would make it, with the file's settings:
// passphrase, page size, page cache, the schema's collation and functions.
inline sqlite3* rawOpen(const QString& path, const QByteArray& passphrase)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    check(sqlite3_key(db, passphrase.constData(), int(passphrase.size())), db, "key");
    check(sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr), db, "page size");
    check(sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr), db, "cache size");
    ms::dao::RegisterZhCollation(db);
    // The file's checks count a text's characters with the layer's function.
    ms::dao::RegisterSqlFunctions(db);
    return db;
}

// The file's synchronous setting as a connection reads it (2: the journal synced at commit).
inline int synchronousSetting(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, "PRAGMA synchronous", -1, &s, nullptr), db, "synchronous");
    check(sqlite3_step(s), db, "synchronous");
    const int setting = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return setting;
}

// Runs the layer's work and the raw work by turns, `times` each (the run's number passed), and
// gives their medians in milliseconds.
struct Medians
{
    double layer;
    double raw;
};
inline Medians timeByTurns(int times, const std::function<void(int)>& layer, const std::function<void(int)>& raw)
{
    std::vector<double> a, b;
    for (int i = 0; i < times; ++i) {
        a.push_back(timeMs([&] { layer(i); }));
        b.push_back(timeMs([&] { raw(i); }));
    }
    return {median(a), median(b)};
}

inline QByteArray dateText(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1(); }

// Sales of 500 goods (G00000 to G00499) to 2000 members over the two years from 2023-1-1.
inline void fillMovements(sqlite3* db, int rows)
{
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO hw01 VALUES (?1, ?2, ?3, ' ', 'S0001', 'sale', 0, 0, ?4, 0, ?5, '4')",
                             -1, &s, nullptr),
          db, "prepare insert");
    const QDate first(2023, 1, 1);
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < rows; ++i) {
        const QByteArray day = dateText(first.addDays(int(next() % 730)));
        const QByteArray goods = QStringLiteral("G%1").arg(next() % 500, 5, 10, QLatin1Char('0')).toLatin1();
        const QByteArray member = QStringLiteral("M%1").arg(next() % 2000, 5, 10, QLatin1Char('0')).toLatin1();
        sqlite3_bind_text(s, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, member.constData(), int(member.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, (1 + next() % 10) * 10000);
        sqlite3_bind_int64(s, 5, (1 + next() % 100000) * 100);
        check(sqlite3_step(s), db, "insert");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// The number after "--name" among the program's arguments, or the fallback.
inline int intOption(const QStringList& args, const char* name, int fallback)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

// Members HY00000000 on, every column filled as the member window writes it.
inline void fillMembers(sqlite3* db, int rows)
{
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO kh00 VALUES (?1, ?2, 'JC', '男', '1980-02-29 00:00:00', '110101198002290011', "
                             "'某公司', '北京市东城区某街道', '13900000000', 'm@example.com', '2023-05-17 00:00:00', "
                             "'100010', ' ', '1')",
                             -1, &s, nullptr),
          db, "prepare members");
    for (int i = 0; i < rows; ++i) {
        const QByteArray code = QStringLiteral("HY%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1();
        const QByteArray name = QStringLiteral("会员%1").arg(i).toUtf8();
        sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(s), db, "insert member");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// A shop's movements and members in the file.
inline void fillShop(const BenchFile& file, int movements, int members)
{
    sqlite3* raw = rawOpen(file.path, file.passphrase);
    fillMovements(raw, movements);
    fillMembers(raw, members);
    sqlite3_close(raw);
}

}  // namespace bench
