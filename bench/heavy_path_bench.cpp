// The movement list window (FrmFdrc) on a generated file: a year of outgoing movements (2023, about
// 266 000 rows at 1 000 000 movements), from the click to the painted grid, by turns with the same
// statement stepped on a fresh raw connection; a sort option (goods code, then time again) the same
// way; the grid's memory per row; the export of those rows; the window closed. Then the kit alone,
// phase by phase (statement, rows taken, fill, paint, clear of the filled grid, the rows let go
// and the memory given back once the window is idle).
// Targets: click → painted ≤ 1.3 × raw, the same for a sort option, every clear ≤ 20 ms (the
// worst of the turns, beside the median: run it beside a CPU hog too), ≤ 400 bytes a row,
// export ≤ 3 s and ≤ 100 MB above the rows, resident size after the close within 50 MB of
// before the open. Each export is followed by its base: the workbook library alone writing the
// same cells (ExportBound.h), and the deflate alone of the same sheet.
// Usage: heavy_path_bench --folder DIR [--runs N] [--no-export | --exports N] [--no-window] [--no-phases]
//        [--shots DIR (pictures of the filled window, top and bottom)]

#include "ExportBound.h"
#include "WindowBench.h"

#include "core/Events.h"
#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "forms/query/QueryResult.h"
#include "forms/query/ResultGrid.h"
#include "queries/movements/FrmFdrc.h"
#include "queries/movements/MovementQuery.h"
#include "queries/movements/MovementSheets.h"
#include "store/SavedQuery.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

using namespace ms;

namespace {

double msOf(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(2);
    }
    return c;
}

const QDate From(2023, 1, 1), To(2023, 12, 31);

SavedQuery listQuery(const QString& key, SortCaller caller)
{
    const QString orderBy =
        MovementQuery::listFragments().orderBy({MovementQuery::Sale, key, SortDirection::Ascending, caller});
    return MovementQuery::list(MovementQuery::Sale, {QString(), QString(), QString(), QString(), From, To}, orderBy);
}

// A column for each field of the list, shown by its type (dates, amounts, texts), two of them
// summed in a totals row as the window sums its quantity and amount.
ResultColumns columnsOf(const dao::Recordset& rs)
{
    ResultColumns columns;
    for (int f = 0; f < rs.fieldCount(); ++f) {
        ResultColumn c{.header = rs.fieldName(f), .widthTwips = 1300, .field = f, .format = CellFormat::Text};
        if (rs.fieldType(f) == dao::FieldType::Date)
            c.format = CellFormat::Date;
        if (rs.fieldType(f) == dao::FieldType::Currency) {
            c.alignment = '>';
            c.format = CellFormat::Money;
            c.total = ColumnTotal::SumStored;
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

struct Samples
{
    std::vector<double> raw, window, cpu;
    void print(const char* what) const
    {
        const double r = bench::median(raw), w = bench::median(window);
        std::printf("  %-34s raw %7.0f ms | window %7.0f ms (CPU %6.0f) | window/raw %.2f  (turns:", what, r, w,
                    bench::median(cpu), w / r);
        for (std::size_t i = 0; i < raw.size(); ++i)
            std::printf(" %.2f", window[i] / raw[i]);
        std::printf(")\n");
    }
};

// Times a click from the press to the painted grid.
double clickToPainted(QAbstractButton* button, FlexGrid* grid, double* cpu)
{
    const double c0 = cpuMs();
    QElapsedTimer t;
    t.start();
    button->click();
    grid->refresh();
    grid->view()->viewport()->repaint();
    QApplication::processEvents();
    const double ms = msOf(t);
    *cpu = cpuMs() - c0;
    return ms;
}

void windowPath(int runs, int exports, const QString& shots)
{
    bench::MainWindow main;
    bench::RawStatement raw;
    bench::settle();
    malloc_trim(0);
    const double rssBeforeOpen = bench::rssMb();

    Moduqarnix::OpenWindow([] { Form::open<FrmFdrc>(); });
    bench::settle();
    FrmFdrc* w = Form::instance<FrmFdrc>();
    auto* grid = child<FlexGrid>(w, "MSFGrid");
    auto* find = child<QAbstractButton>(w, "CmdFind");
    auto* spck = child<QAbstractButton>(w, "OptSpck");
    auto* byCode = child<QAbstractButton>(w, "OptSpbm");
    auto* byTime = child<QAbstractButton>(w, "OptRksj");
    auto* print = child<QAbstractButton>(w, "CmdPint");
    auto* qcls = child<QAbstractButton>(w, "CmdQcls");
    auto* from = child<DatePicker>(w, "TxtCksj1");
    auto* to = child<DatePicker>(w, "TxtCksj2");
    spck->click();
    from->SetValue(From);
    to->SetValue(To);
    bench::settle();
    const double heapOpen = bench::heapInUseMb();
    const double rssOpen = bench::rssMb();

    const SavedQuery findQuery = listQuery(QStringLiteral("OptRksj"), SortCaller::Search);
    const SavedQuery codeQuery = listQuery(QStringLiteral("OptSpbm"), SortCaller::KeyOption);
    const SavedQuery timeQuery = listQuery(QStringLiteral("OptRksj"), SortCaller::KeyOption);
    Samples findS, codeS, timeS;
    long long rows = 0;
    double heapFilled = 0, rssFilled = 0, peakFind = 0;
    for (int run = 0; run < runs; ++run) {
        double cpu = 0;
        QElapsedTimer t;
        t.start();
        rows = raw.run(findQuery.statement, findQuery.values);
        findS.raw.push_back(msOf(t));
        bench::resetPeak();
        findS.window.push_back(clickToPainted(find, grid, &cpu));
        findS.cpu.push_back(cpu);
        peakFind = std::max(peakFind, bench::peakMb());
        if (grid->rows() - 2 != rows)
            std::printf("  !! the grid shows %d rows, the raw statement %lld\n", grid->rows() - 2, rows);
        bench::settle();
        heapFilled = bench::heapInUseMb();
        rssFilled = bench::rssMb();

        t.restart();
        raw.run(codeQuery.statement, codeQuery.values);
        codeS.raw.push_back(msOf(t));
        codeS.window.push_back(clickToPainted(byCode, grid, &cpu));
        codeS.cpu.push_back(cpu);

        t.restart();
        raw.run(timeQuery.statement, timeQuery.values);
        timeS.raw.push_back(msOf(t));
        timeS.window.push_back(clickToPainted(byTime, grid, &cpu));
        timeS.cpu.push_back(cpu);
    }
    std::printf("FrmFdrc, %lld rows, medians of %d turns (raw: fresh raw connection, rows stepped)\n", rows, runs);
    findS.print("查询 (order by time)");
    codeS.print("sort option 商品编码");
    timeS.print("sort option 时间");
    std::printf("  memory of the shown rows: heap in use +%.0f MB = %.0f B/row; resident +%.0f MB = %.0f B/row; "
                "peak while 查询 replaces them %.0f MB above the open window\n",
                heapFilled - heapOpen, (heapFilled - heapOpen) * 1048576.0 / double(rows), rssFilled - rssOpen,
                (rssFilled - rssOpen) * 1048576.0 / double(rows), peakFind - rssOpen);

    if (exports > 0) {
        double cpu = 0;
        clickToPainted(find, grid, &cpu);
        bench::settle();
        const double rssRows = bench::rssMb();
        // By turns with the library on its own writing the same cells, and deflating the same
        // sheet (read back from the first export, after its peak is taken).
        std::optional<bench::ExportBound> bound;
        std::vector<double> wall, cpuTimes, boundCells, boundClose, deflates, ratios;
        double peak = 0;
        qint64 plain = 0, packed = 0;
        for (int e = 0; e < exports; ++e) {
            bench::resetPeak();
            QElapsedTimer t;
            t.start();
            const double c0 = cpuMs();
            print->click();
            wall.push_back(msOf(t) / 1000);
            cpuTimes.push_back((cpuMs() - c0) / 1000);
            if (!bound) {
                peak = bench::peakMb() - rssRows;
                QString report;
                QDateTime newest;
                for (QDirIterator it(ReportFolder(), {QStringLiteral("*.xls")}, QDir::Files); it.hasNext();) {
                    const QFileInfo f(it.nextFileInfo());
                    if (f.lastModified() > newest)
                        newest = f.lastModified(), report = f.filePath();
                }
                bound.emplace(report, MovementSheets::movementList(QStringLiteral("出库"))
                                          .layout(Format(From, u"yyyy-m-d"), Format(To, u"yyyy-m-d"), int(rows)));
            }
            const bench::ExportBound::Figures f = bound->write();
            boundCells.push_back(f.cells);
            boundClose.push_back(f.close);
            ratios.push_back(wall.back() / f.total());
            deflates.push_back(bound->deflateSheet(&plain, &packed));
        }
        using bench::median;
        std::printf("  export of the rows, median of %d: %.2f s (CPU %.2f s), peak %.0f MB above the filled window "
                    "(first turn)\n",
                    exports, median(wall), median(cpuTimes), peak);
        std::printf("    library alone on the same %zu cells: %.2f s = cells %.2f + close %.2f | export / library alone "
                    "%.2f (turns:",
                    bound->cellCount(), median(boundCells) + median(boundClose), median(boundCells),
                    median(boundClose), median(ratios));
        for (double r : ratios)
            std::printf(" %.2f", r);
        std::printf(")\n    deflate alone of the sheet's XML (%.0f MB to %.1f MB): %.2f s\n", double(plain) / 1048576.0,
                    double(packed) / 1048576.0, median(deflates));
        bound.reset();
        malloc_trim(0);
    }

    if (!shots.isEmpty()) {
        double cpu = 0;
        clickToPainted(find, grid, &cpu);
        w->frameWidget()->grab().save(shots + QStringLiteral("/FrmFdrc-top.png"));
        grid->view()->scrollToBottom();
        QApplication::processEvents();
        w->frameWidget()->grab().save(shots + QStringLiteral("/FrmFdrc-bottom.png"));
    }

    double cpu = 0;
    QElapsedTimer t;
    t.start();
    clickToPainted(qcls, grid, &cpu);
    std::printf("  清屏 (lists read again, grid cleared, painted): %.1f ms\n", msOf(t));
    const double rssBeforeClose = bench::rssMb();
    Form::unloadForm<FrmFdrc>();
    bench::settle();
    const double rssClosed = bench::rssMb();
    std::printf("  resident: before open %.0f MB, open %.0f, filled %.0f, before close %.0f, after close %.0f "
                "(%+.0f MB against before open)\n",
                rssBeforeOpen, rssOpen, rssFilled, rssBeforeClose, rssClosed, rssClosed - rssBeforeOpen);
    std::fflush(stdout);
}

// The kit without the window: the saved query, the rows, the fill, the paint, the clear.
void phases(int runs)
{
    const SavedQuery q = listQuery(QStringLiteral("OptRksj"), SortCaller::Search);
    bench::RawStatement raw;
    ResultColumns columns;
    {
        OpenedQuery first = OpenSavedQuery(q);
        columns = columnsOf(first.rs);
    }
    std::vector<double> rawMs, statement, read, fill, paint, clear, idle, all, cut, letGo;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        raw.run(q.statement, q.values);
        rawMs.push_back(msOf(t));

        FlexGrid grid;
        ResultGrid results(&grid, columns);
        results.setUp(2);
        grid.resize(1200, 800);
        grid.show();
        bench::settle();

        QElapsedTimer total;
        total.start();
        t.restart();
        OpenedQuery opened = OpenSavedQuery(q);
        statement.push_back(msOf(t));
        t.restart();
        QueryResult result = QueryResult::take(opened.rs);
        opened.db.close();
        read.push_back(msOf(t));
        t.restart();
        results.fill(std::move(result), {.totalsRow = true});
        fill.push_back(msOf(t));
        t.restart();
        grid.refresh();
        grid.view()->viewport()->repaint();
        QApplication::processEvents();
        paint.push_back(msOf(t));
        all.push_back(msOf(total));

        t.restart();
        results.clear();
        grid.refresh();
        grid.view()->viewport()->repaint();
        QApplication::processEvents();
        clear.push_back(msOf(t));

        // The window left alone: the rows go and the memory is given back (this fill's and the
        // clear's, once) off its thread; the time from the clear until that is done.
        const int returns = FreedMemoryReturns();
        while (FreedMemoryReturns() == returns && t.elapsed() < 60000)
            WaitElapsed(std::chrono::milliseconds(10));
        idle.push_back(msOf(t));

        // The same clear in two parts: the grid cut to its header, then the rows let go.
        results.fill(QueryResult::of(int(columns.size()), {}), {});
        {
            OpenedQuery again = OpenSavedQuery(q);
            results.fill(QueryResult::take(again.rs), {.totalsRow = true});
        }
        grid.refresh();
        QApplication::processEvents();
        t.restart();
        grid.setRows(1);
        grid.refresh();
        grid.view()->viewport()->repaint();
        QApplication::processEvents();
        cut.push_back(msOf(t));
        t.restart();
        results.clear();
        letGo.push_back(msOf(t));
        WaitForDisposals();
    }
    using bench::median;
    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("kit phases, medians of %d: raw %.0f ms | statement %.0f, rows read %.1f, fill %.1f, paint %.1f; "
                "total %.0f = %.2f x raw | clear of the filled grid %.1f ms (grid cut %.1f, rows let go %.1f)\n",
                runs, median(rawMs), median(statement), median(read), median(fill), median(paint), median(all),
                median(all) / median(rawMs), median(clear), median(cut), median(letGo));
    std::printf("  clear of the filled grid, cleared to painted: median %.1f ms, worst %.1f ms, target 20 (turns:",
                median(clear), worst(clear));
    for (double c : clear)
        std::printf(" %.1f", c);
    std::printf(")\n  rows let go and memory given back once the window is idle: median %.0f ms after the clear, "
                "worst %.0f ms (off the window's thread)\n",
                median(idle), worst(idle));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WindowBenchApp app(argc, argv);
    const int runs = app.argument(QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    try {
        if (!app.has(QStringLiteral("--no-window")))
            windowPath(runs, app.has(QStringLiteral("--no-export"))
                                 ? 0
                                 : app.argument(QStringLiteral("--exports"), QStringLiteral("1")).toInt(),
                       app.argument(QStringLiteral("--shots")));
        if (!app.has(QStringLiteral("--no-phases")))
            phases(runs);
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
