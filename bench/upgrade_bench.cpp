// The start-up's one-time conversion of an earlier build's file (UpgradeDb) on a copy of a large
// file: its time, and how often it reported its progress (the longest stretch without a report
// is the longest the conversion window goes unpainted).
// Usage: upgrade_bench --source FILE [--runs N]
//   FILE: a file an earlier build made with the bench key (query_bench's, kept before it converted
//   it), copied afresh for each run.

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString source;
    int runs = 3;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--source"))
            source = args[i + 1];
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    if (!QFile::exists(source)) {
        std::fprintf(stderr, "usage: upgrade_bench --source FILE [--runs N]\n");
        return 1;
    }
    bench::BenchFile file;
    std::vector<double> wall, cpu, gaps;
    std::vector<int> reports;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(file.path);
        if (!QFile::copy(source, file.path))
            return 1;
        {
            ms::dao::Database db = ms::OpenDb();
            if (ms::IsUpToDate(db)) {
                std::fprintf(stderr, "the file needs no conversion\n");
                return 1;
            }
        }
        QElapsedTimer t, sinceReport;
        int count = 0;
        double longest = 0;
        ms::SetUpgradeProgress([&](int) {
            if (count++ > 0)
                longest = std::max(longest, double(sinceReport.nsecsElapsed()) / 1e6);
            sinceReport.start();
        });
        const std::clock_t c = std::clock();
        t.start();
        ms::UpgradeDb();
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC);
        ms::SetUpgradeProgress({});
        gaps.push_back(longest);
        reports.push_back(count);
        std::printf("run %d: %.1f s (CPU %.1f s), %d progress reports, longest stretch without one %.0f ms\n", run,
                    wall.back() / 1000, cpu.back() / 1000, count, longest);
        std::fflush(stdout);
    }
    std::printf("UpgradeDb median %.1f s (CPU %.1f s), longest stretch without a report %.0f ms (median)\n",
                bench::median(wall) / 1000, bench::median(cpu) / 1000, bench::median(gaps));
    return 0;
}
