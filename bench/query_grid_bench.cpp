// A query window's search of 100 000 rows, from the statement to the filled grid: the saved query
// stored and opened, the rows read into memory, the file closed, the grid filled once (six
// columns of trimmed text, rows 380 twips) and painted. The base is the statement alone through
// the layer on the same file (open, read every value, close), so the figure is a ratio; the
// target is 0.5 s. A plain timed program: run it from the build folder (under
// QT_QPA_PLATFORM=offscreen), it works in a temporary folder. Usage: query_grid_bench [rows]

#include "BenchSupport.h"
#include "forms/query/QueryResult.h"
#include "forms/query/ResultGrid.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"
#include "widgets/FlexGrid.h"

#include <QApplication>

namespace {

constexpr int Runs = 5;

const QString Statement = QStringLiteral(
    "select khbm, khmc, khxb, khdz, khdh, khma from kh00 where khmc like ? and khrh between ? and ? "
    "and trim(khzt) = '1' order by khmc, khxb");
const ms::dao::Params Values = {QStringLiteral("**"), QDate(2000, 1, 1), QDate(2030, 1, 1)};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    bench::BenchFile file;
    {
        ms::dao::Database db = ms::OpenDb();
        ms::dao::Transaction t(db);
        for (int i = 0; i < rows; ++i)
            db.execute(QStringLiteral("insert into kh00 values (?, ?, 'A', ?, ?, ' ', ' ', ?, ?, ?, ?, ' ', ' ', '1')"),
                       {QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i % 9973),
                        i % 2 ? QStringLiteral("男") : QStringLiteral("女"), QDate(1980, 1, 1).addDays(i % 9000),
                        QStringLiteral("上海市浦东新区%1号").arg(i), QStringLiteral("0101234%1").arg(i % 10000),
                        QStringLiteral("m%1@example.com").arg(i), QDate(2020, 1, 1).addDays(i % 2000)});
        t.commit();
    }

    std::vector<double> base, search;
    for (int run = 0; run < Runs; ++run) {
        base.push_back(bench::timeMs([&] {
            ms::dao::Database db = ms::OpenDb();
            ms::dao::Recordset rs = db.openRecordset(Statement, Values);
            long long n = 0;
            for (; !rs.eof(); rs.moveNext())
                for (int f = 0; f < 6; ++f)
                    n += rs.value(f).toText().size();
            db.close();
            if (n == 0)
                std::exit(1);
        }));
        ms::FlexGrid grid;
        ms::ResultGrid results(&grid, {{QStringLiteral("会员编码"), 1000, '<', 0},
                                       {QStringLiteral("会员名称"), 1000, '<', 1},
                                       {QStringLiteral("会员性别"), 1000, '<', 2},
                                       {QStringLiteral("会员地址"), 2000, '<', 3},
                                       {QStringLiteral("联系电话"), 1500, '<', 4},
                                       {QStringLiteral("电子邮箱"), 1500, '<', 5}});
        results.setUp();
        grid.resize(1000, 700);
        grid.show();
        QApplication::processEvents();
        search.push_back(bench::timeMs([&] {
            ms::dao::Recordset rs = ms::RunSavedQuery({Statement, Values});
            results.fill(ms::QueryResult::read(rs));
            grid.refresh();
            QApplication::processEvents();
        }));
        if (grid.rows() != rows + 1)
            std::exit(1);
    }
    const double b = bench::median(base), s = bench::median(search);
    std::printf("query of %d rows, statement to filled grid: %.0f ms (target 500 ms); the statement alone %.0f ms; "
                "ratio %.2f\n",
                rows, s, b, s / b);
    return 0;
}
