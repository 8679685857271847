// The statements of the query windows at a million movements: each through the layer, on the raw
// C API (the layer's own SQL), and on a plain SQLite file with the same rows (as written and with
// the index use chosen by hand), with the ratios layer / best plain plan and layer / raw.
// A plain timed program, never run as a test (tests run the same comparison on a small file).
// Usage: query_bench [--small] [--movements N] [--repeats N] [--folder DIR] [--only TEXT]
//                    [--statements query|other|all] [--explain] [--as-is] [--pages] [--list]
//   --movements generates that many movements instead of a million (a kept folder holds its own);
//   --folder keeps the generated files in DIR and uses them again on the next run;
//   --only runs the statements whose name contains TEXT;
//   --statements: the query windows' (as in the table), the other windows' lists and
//     orders by a text, or both (the default);
//   --repeats 0 compares the rows only: the layer's with the raw engine's and the plain file's as
//     sets, and in the window's order, rows tied on every key in the order they were written;
//   --explain prints the layer's SQL and the plans on both files instead of running them;
//   --as-is uses a kept file as it is, without the start-up's conversion (another index, say);
//   --pages prints the pages each statement read from each file in a warmed run, and the cipher's
//     cost per page measured beside them;
//   --list prints the statements' names, one a line, and runs nothing (bench/query_bench_turns.sh
//     runs them one by one, by turns with another build's query_bench).

#include "QueryComparison.h"

#include "core/RuntimeError.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// In today's format with every index today's build gives a file.
bool upToDate()
{
    ms::dao::Database db = ms::OpenDb();
    return ms::IsUpToDate(db);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool small = args.contains(QStringLiteral("--small"));
    int repeats = small ? 3 : 5;
    QString folder, only, statements = QStringLiteral("all");
    int movements = 0;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--movements"))
            movements = args[i + 1].toInt();
        if (args[i] == QLatin1String("--statements"))
            statements = args[i + 1];
        if (args[i] == QLatin1String("--repeats"))
            repeats = args[i + 1].toInt();
        if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
        if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
    }
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    QDir(folder).mkpath(QStringLiteral("c/kvdata"));
    QDir(folder).mkpath(QStringLiteral("d"));
    qputenv("MEMBERSTORE_DRIVE_C", QFile::encodeName(folder + QStringLiteral("/c")));
    qputenv("MEMBERSTORE_DRIVE_D", QFile::encodeName(folder + QStringLiteral("/d")));
    qputenv("MEMBERSTORE_DB_KEY", "BenchKey0123456789ab");
    ms::TakeDatabaseKeyFromEnvironment();
    ms::bench::Sizes sizes = small ? ms::bench::SmallSizes : ms::bench::FullSizes;
    if (movements > 0)
        sizes.movements = movements;
    std::vector<ms::bench::Statements> sets;
    if (statements != QLatin1String("other"))
        sets.push_back(ms::bench::Statements::QueryWindows);
    if (statements != QLatin1String("query"))
        sets.push_back(ms::bench::Statements::OtherWindows);
    if (args.contains(QStringLiteral("--list"))) {
        for (const ms::bench::Statements set : sets)
            for (const QString& name : ms::bench::StatementNames(sizes, set))
                std::printf("%s\n", qPrintable(name));
        return 0;
    }
    const QString plain = folder + QStringLiteral("/plain.db");
    try {
        QElapsedTimer t;
        t.start();
        if (!QFileInfo::exists(ms::DbFilePath())) {
            ms::CreateDb();
            ms::bench::GenerateProgramFile(sizes);
            std::printf("generated the program's file through the layer in %.1f s\n", t.nsecsElapsed() / 1e9);
            QFile::remove(plain);
        } else if (!args.contains(QStringLiteral("--as-is")) && !upToDate()) {
            // A file an earlier build generated: converted as a start-up converts it.
            ms::UpgradeDb();
            std::printf("converted the program's file of an earlier build in %.1f s\n", t.nsecsElapsed() / 1e9);
            QFile::remove(plain);
        }
        if (!QFileInfo::exists(plain)) {
            t.restart();
            ms::bench::MakePlainCopy(plain);
            std::printf("made the plain file in %.1f s\n", t.nsecsElapsed() / 1e9);
        }
        std::printf("%d goods, %d members, %d staff, %d order lines, %d movements; medians of %d runs "
                    "after a first one, each way on one open connection\n",
                    sizes.goods, sizes.members, sizes.staff, sizes.orderLines, sizes.movements, repeats);
        std::fflush(stdout);
        bool equal = true;
        for (const ms::bench::Statements set : sets) {
            if (args.contains(QStringLiteral("--explain"))) {
                std::printf("%s", qPrintable(ms::bench::ExplainStatements(sizes, plain, only, set)));
                continue;
            }
            const auto outcomes = ms::bench::CompareStatements(sizes, plain, repeats, only, set);
            std::printf("%s", qPrintable(ms::bench::FormatOutcomes(outcomes)));
            if (args.contains(QStringLiteral("--pages")))
                std::printf("%s", qPrintable(ms::bench::FormatPages(outcomes, ms::bench::MeasurePageCost(plain))));
            std::fflush(stdout);
            for (const auto& o : outcomes)
                equal = equal && o.equal;
        }
        if (!equal)
            return 1;
    } catch (const ms::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
