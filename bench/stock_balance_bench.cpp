// The stock balance list of 5 000 goods as the window runs it for each key in each direction:
// open the file, clear the saved queries, store "000", open it, read the rows, fill the grid and
// paint it, started by a click on an option of the real window. The base is the same statement
// on the raw C API over the same file (read every row), so each figure is also a ratio. Target:
// median <= 50 ms for each key. The clearing and storing of the saved query wait for the disk to
// sync the file twice, which nothing in the window shortens; the first line says what that costs
// here. A plain timed program: run it from the build folder under
// QT_QPA_PLATFORM=offscreen; it works in a temporary folder.

#include "BenchSupport.h"
#include "forms/Form.h"
#include "queries/goods/FrmFdjy.h"
#include "queries/goods/StockBalanceQuery.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "widgets/FlexGrid.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QRadioButton>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Goods = 5000;
constexpr int Runs = 9;

void fillGoods(sqlite3* db)
{
    bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* goods = nullptr;
    sqlite3_stmt* balance = nullptr;
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw00 VALUES (?1, ?2, '饮料', '550ml', '杭州', '瓶', 30000, 10000, '饮用')",
                                    -1, &goods, nullptr),
                 db, "prepare goods");
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw02 VALUES (?1, 0, 0, 0, ?2)", -1, &balance, nullptr), db,
                 "prepare balance");
    unsigned seed = 777;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < Goods; ++i) {
        const QByteArray code = QStringLiteral("G%1").arg(next() % 1000000, 6, 10, QLatin1Char('0')).toUtf8()
                                + QByteArray::number(i);
        const QByteArray name = QStringLiteral("商品%1号").arg(next() % 100000).toUtf8();
        sqlite3_bind_text(goods, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(goods, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        bench::check(sqlite3_step(goods), db, "goods");
        sqlite3_reset(goods);
        sqlite3_bind_text(balance, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(balance, 2, (long long)(next() % 2000000) - 100000);
        bench::check(sqlite3_step(balance), db, "balance");
        sqlite3_reset(balance);
    }
    sqlite3_finalize(goods);
    sqlite3_finalize(balance);
    bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bench::BenchFile file;
    sqlite3* raw = bench::rawOpen(file.path, file.passphrase);
    fillGoods(raw);
    ms::SetMsgBoxHandler([](const ms::MsgBoxCall&) { return ms::mb::Ok; });

    auto* f = ms::Form::open<ms::FrmFdjy>();
    f->resize(800, 600);
    QApplication::processEvents();
    if (f->MSFGrid->rows() != Goods + 1) {
        std::fprintf(stderr, "the list holds %d rows\n", f->MSFGrid->rows() - 1);
        return 1;
    }

    // One click each, so that every key is run in both directions once a round.
    const std::pair<QRadioButton*, const char*> clicks[] = {
        {f->OptPljs, "code desc"}, {f->OptSpmc, "name desc"}, {f->OptPlss, "name asc"}, {f->OptRksl, "quantity asc"},
        {f->OptPljs, "quantity desc"}, {f->OptSpbm, "code desc"}, {f->OptPlss, "code asc"}};
    std::map<std::string, std::vector<double>> times;
    for (int run = 0; run < Runs; ++run)
        for (const auto& [option, what] : clicks)
            times[what].push_back(bench::timeMs([&, option = option] {
                option->setChecked(true);
                f->MSFGrid->refresh();
                QApplication::processEvents();
            }));

    const QByteArray rawSql = ms::StockBalanceQuery::statement(QStringLiteral("order by d.hwbm")).toUtf8();
    std::vector<double> base;
    for (int run = 0; run < Runs; ++run)
        base.push_back(bench::timeMs([&] {
            sqlite3_stmt* s = nullptr;
            bench::check(sqlite3_prepare_v2(raw, rawSql.constData(), -1, &s, nullptr), raw, "prepare list");
            long long n = 0;
            while (sqlite3_step(s) == SQLITE_ROW)
                n += sqlite3_column_bytes(s, 0) + sqlite3_column_bytes(s, 1) + sqlite3_column_int64(s, 2);
            sqlite3_finalize(s);
            if (n == 0)
                std::exit(1);
        }));
    // What of it is the file's sync: the clearing and storing of the saved query alone.
    std::vector<double> writes;
    for (int run = 0; run < Runs; ++run)
        writes.push_back(bench::timeMs([&] {
            ms::dao::Database db = ms::OpenDb();
            ms::PurgeQueryDefs(db);
            db.createQueryDef(QStringLiteral("000"), QString::fromUtf8(rawSql));
        }));
    const double b = bench::median(base);
    std::printf("stock balance list of %d goods, click to painted grid (target <= 50 ms each); raw read %.2f ms; "
                "the open, purge and store alone %.2f ms\n",
                Goods, b, bench::median(writes));
    for (const auto& [what, t] : times)
        std::printf("  %-14s median %6.2f ms  ratio to the raw read %.1f\n", what.c_str(), bench::median(t),
                    bench::median(t) / b);
    f->Unload();
    sqlite3_close(raw);
    return 0;
}
