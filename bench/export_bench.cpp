// Exports a movement list of 100 000 rows × 8 columns (date, five texts, quantity and amount as
// Currency) with the full layout of the movement-list workbook: title and row-2 merges, fonts,
// formats per column, a border block over every row, the selection and the window's top-left
// cell. Prints the time and the extra memory (peak resident size above the level before the
// export), for the snapshot of the grid taken at the click plus the export, and for the export
// alone. The base is the library on its own writing the same cells as plain strings and numbers
// in constant memory, with no layout; beside it the library alone on the cells of the finished
// workbook with its row height, widths and column formats (ExportBound.h), the floor of the
// export. Targets: 3 s and 50 MB. Usage: export_bench [rows]

#include "BenchSupport.h"
#include "ExportBound.h"

#include "workbook/SheetTable.h"
#include "workbook/WorkbookWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Rows = 100000;
constexpr int Cols = 8;

// What the grid holds: its texts, and the typed values the fill kept with them.
struct GridRow
{
    QDate date;
    QStringList texts;  // the five text columns
    ms::Currency quantity, amount;
};

std::vector<GridRow> makeGrid()
{
    std::vector<GridRow> grid;
    grid.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        grid.push_back({QDate(2024, 1 + r % 12, 1 + r % 28),
                        {QStringLiteral("销售"), QStringLiteral("HW%1").arg(r / 4, 6, 10, QLatin1Char('0')),
                         QStringLiteral("货物名称%1").arg(r / 4), QStringLiteral("YW%1").arg(r % 20, 3, 10, QLatin1Char('0')),
                         QStringLiteral("经办%1").arg(r % 20)},
                        ms::Currency::fromRaw(10000LL * (1 + r % 50)),
                        ms::Currency::fromRaw(1005000LL + 10000LL * (r % 1000))});
    }
    return grid;
}

ms::SheetTable snapshot(const std::vector<GridRow>& grid)
{
    ms::SheetTable table(Cols);
    table.reserve(static_cast<int>(grid.size()));
    for (const GridRow& g : grid) {
        const int row = table.appendRow();
        table.set(row, 0, ms::SheetValue::date(g.date));
        for (int k = 0; k < 5; ++k)
            table.set(row, k + 1, ms::SheetValue::text(g.texts[k]));
        table.set(row, 6, ms::SheetValue::money(g.quantity));
        table.set(row, 7, ms::SheetValue::money(g.amount));
    }
    return table;
}

ms::SheetLayout layout()
{
    using namespace ms;
    const int last = Rows + 3;
    SheetLayout l;
    l.file = {QStringLiteral(" "), QStringLiteral("货物"), QStringLiteral("2024-1-1 至 2024-12-31出库情况统计表.xls")};
    l.widths = {{1, 1, 12}, {2, 2, 20}, {3, 6, 12}, {7, 8, 17}};
    CellStyle date, text, amount, font, title, row2, header;
    date.numberFormat = QStringLiteral("yyyy-m-d");
    text.numberFormat = QStringLiteral("@");
    amount.numberFormat = QStringLiteral("#,##0.00_ ");
    font.fontName = QStringLiteral("宋体");
    font.fontSize = 10;
    title.horizontal = HAlign::Centre;
    title.vertical = VAlign::Bottom;
    title.fontSize = 12;
    title.bold = true;
    row2.horizontal = HAlign::Left;
    row2.vertical = VAlign::Bottom;
    header.horizontal = HAlign::Centre;
    header.vertical = VAlign::Bottom;
    header.bold = true;
    l.styles = {{SheetRange::columns(1, 1), date}, {SheetRange::columns(2, 6), text},
                {SheetRange::columns(7, 8), amount}, {SheetRange::columns(1, 8), font},
                {SheetRange::parse(u"A1:H1"), title}, {SheetRange::parse(u"A2:E2"), row2},
                {SheetRange::parse(u"A3:H3"), header}};
    l.defaultRowHeight = 20;
    l.merges = {{SheetRange::parse(u"A1:H1"), QStringLiteral("出库商品明细（帐）表")},
                {SheetRange::parse(u"A2:E2"), QStringLiteral("查询期间：2024-1-1/2024-12-31")}};
    l.texts = {{3, 1, {QStringLiteral("时间"), QStringLiteral("摘要"), QStringLiteral("商品编码"),
                       QStringLiteral("商品名称"), QStringLiteral("经办编码"), QStringLiteral("经办名称"),
                       QStringLiteral("出库数量"), QStringLiteral("出库金额")}}};
    l.borderBlocks = {SheetRange::cells(3, 1, last, 8)};
    l.selection = SheetRange::cells(3, 1, last, 8);
    l.topLeftCell = SheetRange::parse(u"F24");
    return l;
}

// Resets the peak resident size to the present one.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Figure
{
    double seconds;
    double extraMb;
};

template <typename F>
Figure measure(F&& run)
{
    resetPeak();
    const long before = bench::statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    run();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return {seconds, static_cast<double>(bench::statusKb("VmHWM") - before) / 1024.0};
}

void writeBase(const std::vector<GridRow>& grid, const QString& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < Rows; ++r) {
        const GridRow& g = grid[static_cast<std::size_t>(r)];
        worksheet_write_number(ws, r + 3, 0, static_cast<double>(g.date.toJulianDay() - 2415019), nullptr);
        for (int k = 0; k < 5; ++k)
            worksheet_write_string(ws, r + 3, k + 1, g.texts[k].toUtf8().constData(), nullptr);
        worksheet_write_number(ws, r + 3, 6, static_cast<double>(g.quantity.raw()) / 1e4, nullptr);
        worksheet_write_number(ws, r + 3, 7, static_cast<double>(g.amount.raw()) / 1e4, nullptr);
    }
    workbook_close(wb);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        Rows = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    qputenv("MEMBERSTORE_DRIVE_C", QFile::encodeName(dir.path()));

    const std::vector<GridRow> grid = makeGrid();
    const ms::SheetLayout sheet = layout();

    const Figure base = measure([&] { writeBase(grid, dir.filePath(QStringLiteral("base.xlsx"))); });
    QString path;
    const Figure whole = measure([&] {
        const ms::SheetTable table = snapshot(grid);
        path = ms::WorkbookWriter::write(sheet, table);
    });
    const ms::SheetTable table = snapshot(grid);
    const Figure alone = measure([&] { ms::WorkbookWriter::write(sheet, table); });

    std::printf("%d rows x %d columns (targets: 3 s and 50 MB of extra memory)\n", Rows, Cols);
    std::printf("  library alone, no layout         %.3f s  %6.1f MB  (base)\n", base.seconds, base.extraMb);
    std::printf("  snapshot + export                %.3f s  %6.1f MB  ratio %.2f\n", whole.seconds,
                whole.extraMb, whole.seconds / base.seconds);
    std::printf("  export of a snapshot             %.3f s  %6.1f MB  ratio %.2f\n", alone.seconds,
                alone.extraMb, alone.seconds / base.seconds);
    const bench::ExportBound bound(path, sheet);
    const bench::ExportBound::Figures floor = bound.write();
    std::printf("  library alone, same cells and layout %.3f s  (cells %.3f + close %.3f); export of a snapshot / it "
                "%.2f\n",
                floor.total(), floor.cells, floor.close, alone.seconds / floor.total());
    std::printf("  file %lld bytes\n", static_cast<long long>(QFile(path).size()));
    return 0;
}
