// What a restore costs the window: the check's peak memory above what the process held before the
// restore (VmHWM, reset through /proc/self/clear_refs), and the longest time the window goes
// without a turn of its events, from the call to its answer. Five backups: one of a shop's size
// (a million movements), one crafted with a text of 200 MB in a member's name (a field of 10
// characters), which the restore refuses, a sound one with a background picture as large as the
// picture window stores (32 MB), and two whose schema the engine parses whole as it first reads the
// file, which the restore refuses: 30 views and 10 triggers of about 1 MB of text each.
// Usage: restore_bounds_bench [--movements N] [--members N] [--text-mb N] [--picture-mb N]
//                             [--views N] [--triggers N]

#include "BenchSupport.h"

#include "maintenance/DataFileCopy.h"

#include <QCoreApplication>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void exec(sqlite3* db, const QByteArray& sql)
{
    bench::check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db, sql.left(60).constData());
}

// One value of a row set past the file's checks, as a tool can.
void setValue(const bench::BenchFile& file, const char* update, const QByteArray& value, bool text)
{
    sqlite3* db = bench::rawOpen(file.path, file.passphrase);
    exec(db, "PRAGMA ignore_check_constraints = 1");
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, update, -1, &s, nullptr), db, update);
    if (text)
        sqlite3_bind_text(s, 1, value.constData(), int(value.size()), SQLITE_STATIC);
    else
        sqlite3_bind_blob(s, 1, value.constData(), int(value.size()), SQLITE_STATIC);
    bench::check(sqlite3_step(s), db, update);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A statement of about a MB whose every byte the engine parses into its tree: a list of one-digit
// numbers.
QByteArray aMegabyteOfList()
{
    QByteArray list = "1";
    list.reserve(1000000);
    while (list.size() < 999000)
        list += ",1";
    return "SELECT 1 WHERE 1 IN (" + list + ")";
}

// A small shop's backup with `views` views and `triggers` triggers of about a MB each.
QString withSchema(const bench::BenchFile& file, int views, int triggers)
{
    bench::fillShop(file, 1000, 100);
    sqlite3* db = bench::rawOpen(file.path, file.passphrase);
    const QByteArray list = aMegabyteOfList();
    for (int i = 0; i < views; ++i)
        exec(db, "CREATE VIEW v" + QByteArray::number(i) + " AS " + list);
    for (int i = 0; i < triggers; ++i)
        exec(db, "CREATE TRIGGER t" + QByteArray::number(i) + " AFTER INSERT ON kh04 BEGIN " + list + "; END");
    sqlite3_close(db);
    const QString backup = file.dir.filePath(QStringLiteral("schema.mdb"));
    ms::DataFileCopy::backup(file.path, backup);
    return backup;
}

// Restores the backup over the bench's data file with a turn like the window's, and prints what it
// cost.
void measure(const char* what, const bench::BenchFile& file, const QString& backup)
{
    const QString key = QString::fromLatin1(file.passphrase);
    Clock::duration longest{};
    Clock::time_point last = Clock::now(), longestEnd{};
    int turns = 0;
    const auto turn = [&] {
        QCoreApplication::processEvents();
        const Clock::time_point now = Clock::now();
        if (now - last > longest) {
            longest = now - last;
            longestEnd = now;
        }
        last = now;
        ++turns;
    };
    Clock::time_point start, end;
    ms::RestoreAnswer answer;
    const long peak = ms::test::PeakKbDuring([&] {
        start = last = Clock::now();
        answer = ms::DataFileCopy::restore(backup, file.path, key, turn, [] { return false; });
        end = Clock::now();
    });
    if (end - last > longest) {
        longest = end - last;
        longestEnd = end;
    }
    const auto ms = [](Clock::duration d) { return double(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) / 1000; };
    std::printf("%s (%.1f MB):\n", what, double(QFileInfo(backup).size()) / 1e6);
    std::printf("  answer:                        %s\n",
                answer.result == ms::RestoreResult::Restored ? "restored" : qPrintable(answer.finding.isEmpty() ? QStringLiteral("refused") : answer.finding));
    std::printf("  restore:                       %8.1f ms, %d turns\n", ms(end - start), turns);
    std::printf("  longest time without a turn:   %8.1f ms (ending %.1f ms into the restore)\n", ms(longest),
                ms(longestEnd - start));
    std::printf("  peak memory above the process: %8.1f MB\n", double(peak) / 1024);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int movements = bench::intOption(args, "--movements", 1000000);
    const int members = bench::intOption(args, "--members", 20000);
    const int textMb = bench::intOption(args, "--text-mb", 200);
    const int pictureMb = bench::intOption(args, "--picture-mb", int(ms::LargestPictureBytes >> 20));
    const int views = bench::intOption(args, "--views", 30);
    const int triggers = bench::intOption(args, "--triggers", 10);

    {
        bench::BenchFile file;
        bench::fillShop(file, movements, members);
        const QString backup = file.dir.filePath(QStringLiteral("backup.mdb"));
        ms::DataFileCopy::backup(file.path, backup);
        measure("a shop's backup", file, backup);
    }
    {
        bench::BenchFile file;
        bench::fillShop(file, 1000, 100);
        setValue(file, "UPDATE kh00 SET khmc = ?1 WHERE rowid = 1", QByteArray(qsizetype(textMb) << 20, 'a'), true);
        const QString backup = file.dir.filePath(QStringLiteral("crafted.mdb"));
        ms::DataFileCopy::backup(file.path, backup);
        measure(qPrintable(QStringLiteral("a backup with a text of %1 MB in kh00.khmc").arg(textMb)), file, backup);
    }
    {
        bench::BenchFile file;
        bench::fillShop(file, 1000, 100);
        {
            sqlite3* db = bench::rawOpen(file.path, file.passphrase);
            exec(db, "INSERT INTO usezl (kv003) VALUES (x'00')");
            sqlite3_close(db);
        }
        setValue(file, "UPDATE usezl SET kv003 = ?1", QByteArray(qsizetype(pictureMb) << 20, '\x89'), false);
        const QString backup = file.dir.filePath(QStringLiteral("picture.mdb"));
        ms::DataFileCopy::backup(file.path, backup);
        measure(qPrintable(QStringLiteral("a backup with a picture of %1 MB").arg(pictureMb)), file, backup);
    }
    {
        bench::BenchFile file;
        const QString backup = withSchema(file, views, 0);
        measure(qPrintable(QStringLiteral("a backup with %1 views of about 1 MB").arg(views)), file, backup);
    }
    {
        bench::BenchFile file;
        const QString backup = withSchema(file, 0, triggers);
        measure(qPrintable(QStringLiteral("a backup with %1 triggers of about 1 MB").arg(triggers)), file, backup);
    }
    return 0;
}
