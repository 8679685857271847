// The ledger of one goods item among 1 000 000 movements, as the ledger window's query runs it:
// 1. the whole action: open the file, clear the saved queries, store "000", open it, read every
//    row and sum the four amounts;
// 2. its read alone (open the file, the statement with its values, read and sum), through the
//    index that leads with the goods code and, after that index is dropped, without it;
// 3. the same statement on the raw C API over the same file, the base of the ratios.
// Target: median <= 20 ms through the index. The two saved-query writes of step 1 each wait for
// the disk to sync the file, which no index shortens; the line says what they cost here.
// A plain timed program: run it from the build folder, it works in a temporary folder.

#include "BenchSupport.h"
#include "queries/goods/GoodsLedgerQuery.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/Database.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const QString Code = QStringLiteral("G00123");
const QDate From(2023, 4, 1), To(2024, 3, 31);

long long sumRows(ms::dao::Recordset& rs)
{
    long long n = 0;
    for (; !rs.eof(); rs.moveNext())
        for (int c = ms::GoodsLedgerQuery::InQuantity; c <= ms::GoodsLedgerQuery::OutAmount; ++c)
            n += rs.value(c).toCurrency().raw();
    return n;
}

// The read of an action on a file opened as given.
long long readLedger(ms::dao::Database db)
{
    ms::dao::Recordset rs =
        db.openRecordset(ms::GoodsLedgerQuery::statement(), ms::GoodsLedgerQuery::params(Code, From, To));
    return sumRows(rs);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchFile file;
    const int rows = 1000000;
    sqlite3* raw = bench::rawOpen(file.path, file.passphrase);
    bench::fillMovements(raw, rows);

    long long listed = 0, action = 0;
    auto wholeAction = [&] {
        ms::dao::Database db = ms::OpenDb();
        ms::PurgeQueryDefs(db);
        db.createQueryDef(QStringLiteral("000"), ms::GoodsLedgerQuery::statement(),
                          ms::GoodsLedgerQuery::params(Code, From, To));
        ms::dao::Recordset rs = db.openRecordset(QStringLiteral("000"));
        listed = rs.recordCount();
        action = sumRows(rs);
        db.close();
    };
    long long read = 0;
    auto readOnly = [&] { read = readLedger(ms::dao::Database::open(file.path, ms::DatabaseKey())); };
    long long rawSum = 0;
    auto viaRaw = [&] {
        sqlite3_stmt* s = nullptr;
        bench::check(sqlite3_prepare_v2(raw,
                                        "SELECT hwsj, rkjy, rksl, rkje, cksl, ckje FROM hw01 WHERE hwbm = ?1 "
                                        "AND hwsj BETWEEN ?2 AND ?3 ORDER BY hwsj, rkjy",
                                        -1, &s, nullptr),
                     raw, "prepare ledger");
        const QByteArray c = Code.toLatin1(), a = bench::dateText(From), b = bench::dateText(To);
        sqlite3_bind_text(s, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        long long n = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int col = 2; col < 6; ++col)
                n += sqlite3_column_int64(s, col);
        sqlite3_finalize(s);
        rawSum = n;
    };
    auto medianOf = [](int runs, const std::function<void()>& f) {
        f();  // warms the page caches alike (and the file's first open gives it its indexes)
        std::vector<double> t;
        for (int i = 0; i < runs; ++i)
            t.push_back(bench::timeMs(f));
        return bench::median(t);
    };

    const double tAction = medianOf(21, wholeAction);
    const double tRead = medianOf(21, readOnly);
    const double tRaw = medianOf(21, viaRaw);
    if (action != rawSum || read != rawSum) {
        std::fprintf(stderr, "the results differ\n");
        return 1;
    }
    bench::check(sqlite3_exec(raw, "DROP INDEX \"hw01.hwbmsj\"", nullptr, nullptr, nullptr), raw, "drop index");
    const double tNoIndex = medianOf(5, readOnly);
    const double tRawNoIndex = medianOf(5, viaRaw);

    std::printf("ledger of one goods item (%lld rows) among %d hw01 rows\n", listed, rows);
    std::printf("  whole action (open, purge, store, open, read): median %.2f ms, of which the two saved-query "
                "writes %.2f ms (target <= 20 ms)\n",
                tAction, tAction - tRead);
    std::printf("  read through the index: median %.2f ms; raw API %.2f ms -> ratio %.2f\n", tRead, tRaw, tRead / tRaw);
    std::printf("  read without it: median %.2f ms; raw API %.2f ms -> the index is %.0f times faster\n", tNoIndex,
                tRawNoIndex, tNoIndex / tRead);
    sqlite3_close(raw);
    return 0;
}
