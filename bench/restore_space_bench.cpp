// What a restore needs on the data drive besides its copy: the most that the re-key of a copy
// (a backup of another PC) and the conversion of a copy (a backup of an earlier build) add to the
// drive while they run, the file's growth and the engine's journal together, as a share of the
// copy's size. Watched from a second thread that sums the sizes of the file and its journal.
// Usage: restore_space_bench [--movements N] [--members N]

#include "BenchSupport.h"

#include "maintenance/DataFileCopy.h"

#include "store/dao/Database.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace {

long long sizeOf(const QByteArray& path)
{
    struct stat st{};
    return ::stat(path.constData(), &st) == 0 ? (long long)st.st_blocks * 512 : 0;
}

// The most the file and its journal held on the disk beyond the file's size before the work.
long long peakBeyond(const QString& path, const std::function<void()>& work)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray journal = file + "-journal";
    const long long before = sizeOf(file);
    std::atomic<bool> done{false};
    std::atomic<long long> peak{0};
    std::thread watch([&] {
        while (!done) {
            peak = std::max(peak.load(), sizeOf(file) + sizeOf(journal));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    work();
    done = true;
    watch.join();
    return std::max(peak.load(), sizeOf(file)) - before;
}

void exec(sqlite3* db, const char* sql) { bench::check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int movements = bench::intOption(args, "--movements", 300000);
    const int members = bench::intOption(args, "--members", 50000);
    bench::BenchFile file;
    bench::fillShop(file, movements, members);
    const QString key = QString::fromLatin1(file.passphrase);
    const QString copy = file.path + QStringLiteral(".bench");
    const auto fresh = [&] {
        QFile::remove(copy);
        QFile::copy(file.path, copy);
    };
    std::printf("%d movements, %d members: %.1f MB\n", movements, members, double(QFileInfo(file.path).size()) / 1e6);

    // A backup of another PC: the whole copy written again under this PC's key.
    fresh();
    const double size = double(QFileInfo(copy).size());
    const long long rekey = peakBeyond(copy, [&] {
        ms::dao::Database db = ms::dao::Database::open(copy, key);
        db.changeKey(QStringLiteral("AnotherPCsKey0123456"));
        db.close();
    });
    std::printf("re-key:                           %6.3f x the copy (counted %.3f)\n", double(rekey) / size,
                double(ms::DataFileCopy::roomToFinish((long long)size, false, true)) / size);

    // A backup of an earlier build: every table made again, and the indexes for speed it lacked;
    // of another PC too, then made over to this PC's key as well.
    struct Case
    {
        const char* what;
        bool formatChange, rekey;
    };
    for (const Case& c : {Case{"conversion of an earlier format:", true, false},
                          Case{"indexes for speed made:         ", false, false},
                          Case{"the re-key, then the conversion:", true, true}}) {
        fresh();
        {
            sqlite3* raw = bench::rawOpen(copy, file.passphrase);
            for (const ms::UnlistedIndex& ix : ms::SchemaUnlistedIndexes())
                exec(raw, QStringLiteral("DROP INDEX \"%1.%2\"").arg(ix.table, ix.name).toUtf8().constData());
            if (c.formatChange)
                exec(raw, "DELETE FROM MSysInfo WHERE name = 'format'");
            exec(raw, "VACUUM");
            sqlite3_close(raw);
        }
        const long long before = QFileInfo(copy).size();
        const long long peak = peakBeyond(copy, [&] {
            ms::dao::Database db = ms::dao::Database::open(copy, key);
            if (c.rekey) {
                db.changeKey(QStringLiteral("AnotherPCsKey0123456"));
                db.close();
                db = ms::dao::Database::open(copy, QStringLiteral("AnotherPCsKey0123456"));
            }
            ms::UpgradeDb(db);
            db.close();
        });
        std::printf("%s %6.3f x the copy (counted %.3f)\n", c.what, double(peak) / double(before),
                    double(ms::DataFileCopy::roomToFinish(before, true, c.rekey)) / double(before));
    }
    QFile::remove(copy);
    return 0;
}
