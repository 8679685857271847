// What the restore's pass over every row of a backup costs: the whole restore of a backup of a
// shop's size (copy, checks, the data file replaced), with that pass and without it, by turns in
// one run, and their ratio (bound: 1.5).
// Usage: restore_rows_bench [--movements N] [--members N] [--turns N]

#include "BenchSupport.h"

#include "maintenance/DataFileCopy.h"
#include "support/LibrarySwitches.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int movements = bench::intOption(args, "--movements", 1000000);
    const int members = bench::intOption(args, "--members", 20000);
    const int turns = bench::intOption(args, "--turns", 3);
    bench::BenchFile file;
    bench::fillShop(file, movements, members);
    const QString key = QString::fromLatin1(file.passphrase);
    const QString backup = file.dir.filePath(QStringLiteral("backup.mdb"));
    ms::DataFileCopy::backup(file.path, backup);
    std::printf("%d movements, %d members: %.1f MB\n", movements, members, double(QFileInfo(backup).size()) / 1e6);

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
    return m.layer / m.raw <= 1.5 ? 0 : 2;
}
