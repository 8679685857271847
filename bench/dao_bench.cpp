// Timings of the database layer, each against the raw SQLCipher C API on the same file:
// 1. an action's open plus its first query (the key derived once per run) against an open that
//    derives the key from the passphrase every time;
// 2. a GROUP BY with sums over a date range of 1 000 000 movement rows, through the layer and as
//    the same statement on the C API (with the same "ZH" collation, which is part of the schema).
// A plain timed program: run it from the build folder, it works in a temporary folder.

#include "BenchSupport.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::check;
using bench::dateText;
using bench::median;
using bench::rawOpen;
using bench::timeMs;
using ms::dao::Database;
using ms::dao::Params;
using ms::dao::Recordset;
using ms::dao::Value;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchFile file;
    const QByteArray passphrase = file.passphrase;
    const QString path = file.path;

    {
        Database db = ms::OpenDb();
        ms::dao::Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"),
                       {QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i)});
        t.commit();
    }

    // 1. Open plus first query of an action.
    const Params key = {QStringLiteral("M00123")};
    const QString query = QStringLiteral("select khmc from kh00 where khbm = ?");
    std::vector<double> layer, passphraseOpen;
    for (int i = 0; i < 201; ++i)
        layer.push_back(timeMs([&] {
            Database db = ms::OpenDb();
            Recordset rs = db.openRecordset(query, key);
            if (rs.value(0).toText().isEmpty())
                std::exit(1);
            db.close();
        }));
    layer.erase(layer.begin());  // the run's one derivation
    for (int i = 0; i < 11; ++i)
        passphraseOpen.push_back(timeMs([&] {
            sqlite3* db = rawOpen(path, passphrase);
            sqlite3_stmt* s = nullptr;
            check(sqlite3_prepare_v2(db, "SELECT khmc FROM kh00 WHERE khbm = 'M00123'", -1, &s, nullptr), db, "prepare");
            check(sqlite3_step(s), db, "step");
            sqlite3_finalize(s);
            sqlite3_close(db);
        }));
    const double open = median(layer), slow = median(passphraseOpen);
    std::printf("open + first query of an action (key derived once per run): median %.3f ms over %zu runs (target < 2 ms)\n",
                open, layer.size());
    std::printf("open + first query deriving the key from the passphrase:    median %.3f ms over %zu runs\n", slow,
                passphraseOpen.size());
    std::printf("  -> %.1f times faster\n", slow / open);

    // 2. GROUP BY with sums over a date range of 1 000 000 movements.
    const int rows = 1000000;
    sqlite3* raw = rawOpen(path, passphrase);
    bench::fillMovements(raw, rows);
    const QDate from(2023, 4, 1), to(2024, 3, 31);
    const QString layerSql = QStringLiteral(
        "select hwbm, sum(cksl) as cksl, sum(xsje) as xsje, count(*) from hw01 where hwsj between ? and ? group by hwbm");
    const char* rawSql = "SELECT hwbm, sum(cksl), sum(xsje), count(*) FROM hw01 WHERE hwsj BETWEEN ?1 AND ?2 GROUP BY hwbm";
    long long checkLayer = 0, checkRaw = 0;
    Database db = ms::OpenDb();
    auto viaLayer = [&] {
        Recordset rs = db.openRecordset(layerSql, {from, to});
        long long n = 0;
        for (; !rs.eof(); rs.moveNext())
            n += rs.value(2).toCurrency().raw() + rs.value(0).toText().size();
        checkLayer = n;
    };
    auto viaRaw = [&] {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(raw, rawSql, -1, &s, nullptr), raw, "prepare group by");
        const QByteArray a = dateText(from), b = dateText(to);
        sqlite3_bind_text(s, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        long long n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            n += sqlite3_column_int64(s, 2) + code.size();
        }
        sqlite3_finalize(s);
        checkRaw = n;
    };
    viaLayer();  // warm the page cache of both connections alike
    viaRaw();
    std::vector<double> tLayer, tRaw;
    for (int i = 0; i < 7; ++i) {
        tLayer.push_back(timeMs(viaLayer));
        tRaw.push_back(timeMs(viaRaw));
    }
    if (checkLayer != checkRaw) {
        std::fprintf(stderr, "the two results differ\n");
        return 1;
    }
    const double a = median(tLayer), b = median(tRaw);
    std::printf("GROUP BY with sums over a date range of %d hw01 rows: layer median %.1f ms, raw API median %.1f ms\n",
                rows, a, b);
    std::printf("  -> ratio layer / raw = %.3f (target <= 1.2)\n", a / b);
    sqlite3_close(raw);
    return 0;
}
