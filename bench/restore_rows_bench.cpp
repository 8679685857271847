// What the restore's pass over every row of a backup costs: the whole restore of a backup of a
// shop's size (copy, checks, the data file replaced), with that pass and without it, by turns in
// one run, and their ratio (bound: 1.5); then the pass alone, as the restore runs it (the backup
// opened to check it, within the restore's bound of the engine's memory). The funds ledger holds
// one member of 100 000 movements and the rest spread over the members: the rule over each
// member's ledger is summed once for the pass, never once a row.
// Usage: restore_rows_bench [--movements N] [--members N] [--funds N] [--turns N]

#include "BenchSupport.h"

#include "maintenance/DataFileCopy.h"
#include "store/Schema.h"
#include "store/dao/Database.h"
#include "support/LibrarySwitches.h"

#include <QCoreApplication>

namespace {

// Funds movements: half of them (at most 100 000) of the member HY00000000, the rest of the others
// in turn, deposits and spending as the funds window and the sale write them.
void fillFunds(sqlite3* db, int rows, int members)
{
    bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO kh03 VALUES (?1, ?2, ?3, ?4, ?5)", -1, &s, nullptr), db,
                 "prepare funds");
    const int ofOne = std::min(rows / 2, 100000);
    const QDate first(2023, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const int member = i < ofOne || members < 2 ? 0 : 1 + i % (members - 1);
        const QByteArray code = QStringLiteral("HY%1").arg(member, 8, 10, QLatin1Char('0')).toLatin1();
        const QByteArray day = bench::dateText(first.addDays(i % 730));
        const bool deposit = i % 3 == 0;
        const QByteArray kind = (deposit ? QStringLiteral("存款") : QStringLiteral("消费")).toUtf8();
        sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 4, deposit ? 1000000 : 0);
        sqlite3_bind_int64(s, 5, deposit ? 0 : 250000);
        bench::check(sqlite3_step(s), db, "insert funds");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int movements = bench::intOption(args, "--movements", 1000000);
    const int members = bench::intOption(args, "--members", 20000);
    const int funds = bench::intOption(args, "--funds", 200000);
    const int turns = bench::intOption(args, "--turns", 3);
    bench::BenchFile file;
    bench::fillShop(file, movements, members);
    {
        sqlite3* raw = bench::rawOpen(file.path, file.passphrase);
        fillFunds(raw, funds, members);
        sqlite3_close(raw);
    }
    const QString key = QString::fromLatin1(file.passphrase);
    const QString backup = file.dir.filePath(QStringLiteral("backup.mdb"));
    ms::DataFileCopy::backup(file.path, backup);
    std::printf("%d movements, %d members, %d funds movements: %.1f MB\n", movements, members, funds,
                double(QFileInfo(backup).size()) / 1e6);

    const auto restore = [&](bool rowPass) {
        ms::SetRestoreRowPass(rowPass);
        const ms::RestoreAnswer answer = ms::DataFileCopy::restore(backup, file.path, key, {}, [] { return false; });
        if (answer.result != ms::RestoreResult::Restored) {
            std::fprintf(stderr, "the backup was not restored (%d) %s\n", int(answer.result), qPrintable(answer.finding));
            std::exit(1);
        }
    };
    restore(true);  // the file's pages in the system's cache for both
    const bench::Medians m = bench::timeByTurns(
        turns, [&](int) { restore(true); }, [&](int) { restore(false); });
    ms::SetRestoreRowPass(true);
    std::printf("restore with the pass over every row:    %8.1f ms\n", m.layer);
    std::printf("restore without it:                      %8.1f ms\n", m.raw);
    std::printf("ratio:                                   %8.2f (bound 1.5)\n", m.layer / m.raw);

    std::vector<double> pass;
    bool sound = true, bounded = true;
    for (int i = 0; i < turns; ++i)
        pass.push_back(bench::timeMs([&] {
            const ms::dao::EngineMemoryBound engine(80LL << 20);
            ms::dao::Database db = ms::dao::Database::openToCheck(backup, key);
            sound = sound && ms::HasOwnRows(db);
            bounded = bounded && !engine.reached();
        }));
    std::printf("the pass alone:                          %8.1f ms%s\n", bench::median(pass),
                sound && bounded ? "" : " (not sound, or past the bound)");
    return m.layer / m.raw <= 1.5 && sound && bounded ? 0 : 2;
}
