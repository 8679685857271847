// Timing of one stock-in posting against a purchase-order line, committed durably (the file's
// rollback journal synced at every commit), through the window's own posting on a file of
// 1 000 000 movements, 5 000 stock balances and 5 000 open purchase lines, against the same three
// writes in one transaction on the raw SQLCipher C API on the same file. A plain timed program: run
// it from the build folder, it works in a temporary folder.

#include "BenchSupport.h"
#include "sales/FrmHwrk.h"
#include "store/dao/Database.h"

#include <QCoreApplication>

namespace {

// One balance row and one purchase line per goods code, so postings numbered up to 4999 each find
// their own pair; the bench uses only the first 82.
constexpr int Goods = 5000;
constexpr int Postings = 41;

// Prefix followed by n padded with zeros to five digits, e.g. code("D", 7) gives "D00007"; a
// larger n only widens the number.
QByteArray code(const char* prefix, int n) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n, 5, 10, QLatin1Char('0')).toLatin1(); }

// Any result other than what bench::check accepts stops the bench with the statement's text as its
// label.
void exec(sqlite3* db, const char* sql) { bench::check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

// All 10 000 inserts sit in one transaction, so the journal is synced once at COMMIT instead of
// once per row.
void fillBalancesAndLines(sqlite3* db)
{
    exec(db, "BEGIN");
    sqlite3_stmt* balance = nullptr;
    sqlite3_stmt* line = nullptr;
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw02 VALUES (?1, 1000000, 10000000, 0, 1000000)", -1, &balance, nullptr), db,
                 "prepare balance");
    // Line g carries order D<g> for goods G<g>, the same pair both postings later look up by ddhm
    // and hwbm.
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw04 VALUES (?1, 'supplier', ?2, '2026-12-01 00:00:00', "
                                        "'2026-12-01 00:00:00', 'S0001', 1000000000, 0, 'A', 'A', '  ')",
                                    -1, &line, nullptr),
                 db, "prepare line");
    // Each statement is reset after its step so it can be bound and run again on the next goods.
    for (int g = 0; g < Goods; ++g) {
        const QByteArray goods = code("G", g), order = code("D", g);
        sqlite3_bind_text(balance, 1, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
        bench::check(sqlite3_step(balance), db, "insert balance");
        sqlite3_reset(balance);
        sqlite3_bind_text(line, 1, order.constData(), int(order.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 2, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
        bench::check(sqlite3_step(line), db, "insert line");
        sqlite3_reset(line);
    }
    sqlite3_finalize(balance);
    sqlite3_finalize(line);
    exec(db, "COMMIT");
}

// The same three writes by hand: the movement, the balance, the arrival on the line.
void rawPosting(sqlite3* db, int g)
{
    // Goods and order come from the same number, so the update on the line below matches only the
    // line filled for that goods.
    const QByteArray goods = code("G", g), order = code("D", g);
    exec(db, "BEGIN");
    // The one handle is prepared, stepped and finalized three times in turn, so preparing all
    // three statements is part of the timed work, as it is for each posting through the window.
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw01 VALUES ('2026-12-10 00:00:00', ?1, ' ', ?2, 'S0001', '进货', "
                                        "50000, 500000, 0, 0, 0, '2')",
                                    -1, &s, nullptr),
                 db, "prepare movement");
    sqlite3_bind_text(s, 1, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, order.constData(), int(order.size()), SQLITE_TRANSIENT);
    bench::check(sqlite3_step(s), db, "movement");
    sqlite3_finalize(s);
    bench::check(sqlite3_prepare_v2(db, "UPDATE hw02 SET rksl = rksl + 50000, rkje = rkje + 500000, ccjy = ccjy + 50000 "
                                        "WHERE hwbm = ?1",
                                    -1, &s, nullptr),
                 db, "prepare balance");
    sqlite3_bind_text(s, 1, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
    bench::check(sqlite3_step(s), db, "balance");
    sqlite3_finalize(s);
    bench::check(sqlite3_prepare_v2(db, "UPDATE hw04 SET jhsj = '2026-12-10 00:00:00', jhsl = jhsl + 50000, czbz = 'B' "
                                        "WHERE ddhm = ?1 AND hwbm = ?2",
                                    -1, &s, nullptr),
                 db, "prepare line");
    sqlite3_bind_text(s, 1, order.constData(), int(order.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
    bench::check(sqlite3_step(s), db, "line");
    sqlite3_finalize(s);
    // The commit is where the durable sync happens, so it dominates each raw posting.
    exec(db, "COMMIT");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchFile file;
    sqlite3* raw = bench::rawOpen(file.path, file.passphrase);
    bench::fillMovements(raw, 1000000);
    fillBalancesAndLines(raw);
    // Read back only to be printed, so the figures show which sync mode they were taken under.
    const int synchronous = bench::synchronousSetting(raw);
    // The window posts goods 0 to 40 and the raw path goods 41 to 81 (Postings + i), so neither
    // path adds to a balance or order line the other has already changed.
    const bench::Medians m = bench::timeByTurns(
        Postings,
        [](int i) {
            ms::FrmHwrk::Post({.date = QDate(2026, 12, 10),
                               .order = QString::fromLatin1(code("D", i)),
                               .goods = QString::fromLatin1(code("G", i)),
                               .staff = QStringLiteral("S0001"),
                               .source = QStringLiteral("进货"),
                               .quantity = ms::Currency::fromInt(5),
                               .amount = ms::Currency::fromInt(50)});
        },
        [raw](int i) { rawPosting(raw, Postings + i); });
    sqlite3_close(raw);
    // Ratio of the two medians, e.g. 12 ms through the window against 4 ms raw prints 3.00.
    const double a = m.layer, b = m.raw;
    std::printf("one stock-in posting, committed durably (synchronous=%d, journal synced at commit), 1 000 000 movements:\n"
                "  posting median %.2f ms over %d (target <= 20 ms), raw API median %.2f ms -> ratio %.2f\n",
                synchronous, a, Postings, b, a / b);
    return 0;
}
