// Fills the result grid as the query windows do (Rows once, then every row 380 twips high and
// its eight cells through TextMatrix) with 100 000 rows, without and with merging of two columns,
// until the grid is painted. The base is a QTableView over a QStandardItemModel given the same
// texts item by item, filled before the view is attached. The last line lets the event loop run
// after every row, as some windows do, with merging switched off until the rows are written
// (each row costs a turn of the event loop there, so no target applies). Usage:
// grid_fill_bench [rows]

#include "BenchSupport.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

int Rows = 100000;
constexpr int Cols = 8;
constexpr int Runs = 3;

using Table = std::vector<QStringList>;

// Stock-in lines: a goods code and name repeat over a few adjacent rows, as the merge columns do.
Table makeData()
{
    Table table;
    table.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        const int goods = r / 4;
        table.push_back({QStringLiteral("2024-%1-%2").arg(1 + r % 12).arg(1 + r % 28),
                         QStringLiteral("CG%1").arg(r / 3, 6, 10, QLatin1Char('0')),
                         QStringLiteral("HW%1").arg(goods, 6, 10, QLatin1Char('0')),
                         QStringLiteral("货物名称%1").arg(goods),
                         QStringLiteral("%1.00").arg(1 + r % 50),
                         QStringLiteral("%1.50").arg(100 + r % 1000),
                         QStringLiteral("YW%1").arg(r % 20, 3, 10, QLatin1Char('0')),
                         QStringLiteral("经办%1").arg(r % 20)});
    }
    return table;
}

void settle(QWidget& widget)
{
    widget.resize(1000, 700);
    widget.show();
    QApplication::processEvents();
}

double fillFlexGrid(const Table& data, bool merge, bool pump = false)
{
    ms::FlexGrid grid;
    grid.setFormatString(QStringLiteral(
        "<入库时间|<订单号码|<货物编码|<货物名称|>入库数量|>入库金额|<业务人员编码|<业务人员姓名"));
    if (merge)
        grid.setMergeCells(ms::FlexGrid::Merge::Free);
    settle(grid);

    QElapsedTimer timer;
    timer.start();
    grid.setRows(1);
    grid.setRows(Rows + 1);
    // As the windows do when they let events run between rows: merging off while they write.
    if (merge && pump) {
        grid.setMergeCol(2, false);
        grid.setMergeCol(3, false);
    } else if (merge) {
        grid.setMergeCol(2, true);
        grid.setMergeCol(3, true);
    }
    for (int r = 1; r <= Rows; ++r) {
        grid.setRowHeight(r, 380);
        const QStringList& line = data[static_cast<std::size_t>(r - 1)];
        for (int c = 0; c < Cols; ++c)
            grid.setTextMatrix(r, c, line[c]);
        if (pump)
            QApplication::processEvents();
    }
    if (merge) {
        grid.setMergeCol(2, true);
        grid.setMergeCol(3, true);
    }
    grid.refresh();
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The model is filled before the view sees it: item by item under a view it grows quadratically
// (about 100 s for 100 000 rows), which would be no fair base.
double fillStandardModel(const Table& data)
{
    QTableView view;
    view.verticalHeader()->setDefaultSectionSize(25);  // the 380 twips of the grid's rows
    settle(view);

    QElapsedTimer timer;
    timer.start();
    QStandardItemModel model(Rows, Cols);
    for (int r = 0; r < Rows; ++r) {
        const QStringList& line = data[static_cast<std::size_t>(r)];
        for (int c = 0; c < Cols; ++c)
            model.setItem(r, c, new QStandardItem(line[c]));
    }
    view.setModel(&model);
    QApplication::processEvents();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    view.setModel(nullptr);
    return seconds;
}

double best(const std::function<double()>& run)
{
    double t = run();
    for (int i = 1; i < Runs; ++i)
        t = std::min(t, run());
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    if (argc > 1)
        Rows = std::max(1, std::atoi(argv[1]));
    const Table data = makeData();

    const double base = best([&] { return fillStandardModel(data); });
    const double plain = best([&] { return fillFlexGrid(data, false); });
    const double merged = best([&] { return fillFlexGrid(data, true); });
    const double pumped = fillFlexGrid(data, true, true);  // seconds: one run

    std::printf("%d rows x %d columns, best of %d (target for the grid fills: under 0.300 s)\n", Rows, Cols,
                Runs);
    std::printf("  QStandardItemModel + QTableView  %.3f s  (base)\n", base);
    std::printf("  FlexGrid                         %.3f s  ratio %.3f\n", plain, plain / base);
    std::printf("  FlexGrid, merging 2 columns      %.3f s  ratio %.3f\n", merged, merged / base);
    std::printf("  the same, events after each row  %.3f s  ratio %.3f  (one run)\n", pumped, pumped / base);
    return 0;
}
