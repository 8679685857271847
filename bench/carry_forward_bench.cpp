// Timing of the cost carry-forward over 5 000 goods and 1 000 000 movements (two years of them,
// the last carry-forward a month ago), through the program's own procedure against the same end
// state reached on the raw SQLCipher C API with the best plain statements (one pass over hw01, one
// over hw02), on identical copies of the file. A second figure: a file whose movements were never
// costed. Then, for both files, the program's carry-forward by turns on the file as the program
// makes it and on the same file without the indexes the catalogue does not list: what the read
// indexes cost the write. A plain timed program: run it from the build folder, it works in a
// temporary folder.
// Usage: carry_forward_bench [--prep SQL]... [--only period|never]
//   --prep runs the statement on both prepared files first (another index, say);
//   --only measures one of the two files.

#include "BenchSupport.h"
#include "sales/CostCarryForward.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"

#include <QCoreApplication>

#include <ctime>

namespace {

constexpr int Goods = 5000;
constexpr int Movements = 1000000;
constexpr long long Scale = 10000;
QByteArray passphrase;

sqlite3* rawOpen(const QString& path) { return bench::rawOpen(path, passphrase); }

void exec(sqlite3* db, const char* sql)
{
    bench::check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

long long scalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    bench::check(sqlite3_step(s), db, sql);
    const long long v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

QByteArray code(int goods) { return QStringLiteral("G%1").arg(goods, 5, 10, QLatin1Char('0')).toLatin1(); }

// Two years of movements in date order: a tenth stock-ins, the rest sales and a few other issues,
// of one to five units; those before the last carry-forward carry their cost. Every goods item's
// costing base is 2 000 units at its price; what was issued since the last carry-forward is its
// cksl. `costed` false: no movement has a cost yet and the whole two years count as issued.
void fill(const QString& path, bool costed)
{
    sqlite3* db = rawOpen(path);
    exec(db, "BEGIN");
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw01 VALUES (?1, ?2, ' ', ' ', 'S0001', 'x', ?3, ?4, ?5, ?6, ?7, ?8)", -1, &s,
                             nullptr),
          db, "prepare");
    const QDate first(2023, 1, 1);
    const int days = 730, lastCarryForward = 700;
    std::vector<long long> issued(Goods, 0);
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    auto price = [](int g) { return (100 + g % 900) * Scale / 7; };  // units with four decimals
    for (int i = 0; i < Movements; ++i) {
        const int day = int((long long)i * days / Movements);
        const int g = int(next() % Goods);
        const long long q = (1 + next() % 5) * Scale;
        const unsigned kind = next() % 20;
        const bool in = kind < 2, sale = kind >= 3;
        const bool open = !costed || day >= lastCarryForward;
        const QByteArray date = bench::dateText(first.addDays(day));
        const QByteArray goods = code(g);
        sqlite3_bind_text(s, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, in ? q : 0);
        sqlite3_bind_int64(s, 4, in ? q / Scale * price(g) : 0);
        sqlite3_bind_int64(s, 5, in ? 0 : q);
        sqlite3_bind_int64(s, 6, in || open ? 0 : q / Scale * price(g) / 100 * 100);
        sqlite3_bind_int64(s, 7, sale ? q / Scale * price(g) * 2 : 0);
        sqlite3_bind_text(s, 8, in ? "2" : sale ? "4" : "3", 1, SQLITE_STATIC);
        bench::check(sqlite3_step(s), db, "insert movement");
        sqlite3_reset(s);
        if (!in && open)
            issued[g] += q;
    }
    sqlite3_finalize(s);
    bench::check(sqlite3_prepare_v2(db, "INSERT INTO hw02 VALUES (?1, ?2, ?3, ?4, ?5)", -1, &s, nullptr), db, "prepare");
    for (int g = 0; g < Goods; ++g) {
        const long long base = std::max<long long>(2000, issued[g] / Scale + 1) * Scale;
        const QByteArray goods = code(g);
        sqlite3_bind_text(s, 1, goods.constData(), int(goods.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, base);
        sqlite3_bind_int64(s, 3, base / Scale * price(g));
        sqlite3_bind_int64(s, 4, issued[g]);
        sqlite3_bind_int64(s, 5, base - issued[g]);
        bench::check(sqlite3_step(s), db, "insert balance");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The same end state by plain statements: the unit cost floored to the cent in integers (every
// value here is positive), each product rounded as Currency rounds it (half to even).
void rawCarryForward(const QString& path)
{
    sqlite3* db = rawOpen(path);
    if (scalar(db, "SELECT count(*) FROM hw02 WHERE ccjy < 0") != 0)
        std::exit(1);
    exec(db, "BEGIN");
    const char* unit = "(rkje * 100 / rksl * 100)";
    const QByteArray costs = QStringLiteral(
        "UPDATE hw01 NOT INDEXED SET ckje = (SELECT ((hw01.cksl * %1) / 10000) + (((hw01.cksl * %1) % 10000) * 2 > 10000 OR "
        "(((hw01.cksl * %1) % 10000) * 2 = 10000 AND ((hw01.cksl * %1) / 10000) % 2 = 1)) FROM hw02 WHERE hw02.hwbm = hw01.hwbm) "
        "WHERE ckje = 0 AND cksl <> 0 AND hwbm IN (SELECT hwbm FROM hw02 WHERE cksl <> 0 AND rkje <> 0 AND rksl <> 0)")
                                 .arg(QString::fromLatin1(unit))
                                 .toLatin1();
    exec(db, costs.constData());
    const QByteArray bases =
        QStringLiteral("UPDATE hw02 SET rkje = ccjy * %1 / 10000, rksl = ccjy, cksl = 0 WHERE cksl <> 0 AND rkje <> 0 AND rksl <> 0")
            .arg(QString::fromLatin1(unit))
            .toLatin1();
    exec(db, bases.constData());
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// What the two ways must agree on.
QString fingerprint(const QString& path)
{
    sqlite3* db = rawOpen(path);
    const QString f = QStringLiteral("%1/%2/%3/%4")
                          .arg(scalar(db, "SELECT sum(ckje) FROM hw01"))
                          .arg(scalar(db, "SELECT count(*) FROM hw01 WHERE ckje = 0"))
                          .arg(scalar(db, "SELECT sum(rkje) + sum(rksl) FROM hw02"))
                          .arg(scalar(db, "SELECT sum(cksl) FROM hw02"));
    sqlite3_close(db);
    return f;
}

struct Timing
{
    double wall = 0;  // ms
    double cpu = 0;   // ms of this process, which a busy machine does not inflate
    bool operator<(const Timing& o) const { return wall < o.wall; }
};

Timing timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    const std::clock_t c = std::clock();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e6, double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC};
}

void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        std::exit(1);
}

void measure(const char* title, const QString& original, const QString& work)
{
    std::vector<Timing> layer, raw;
    QString layerResult, rawResult;
    for (int run = 0; run < 3; ++run) {
        copyFile(original, work);
        layer.push_back(timeMs([] {
            ms::dao::Database db = ms::OpenCleared();
            if (!ms::CostCarryForward::CarryForward(db))
                std::exit(1);
            db.close();
        }));
        layerResult = fingerprint(work);
        copyFile(original, work);
        raw.push_back(timeMs([&] { rawCarryForward(work); }));
        rawResult = fingerprint(work);
    }
    if (layerResult != rawResult) {
        std::fprintf(stderr, "%s: the two end states differ (%s, %s)\n", title, qPrintable(layerResult), qPrintable(rawResult));
        std::exit(1);
    }
    std::sort(layer.begin(), layer.end());
    std::sort(raw.begin(), raw.end());
    std::printf("%s:\n  carry-forward median %.0f ms (CPU %.0f ms), raw API median %.0f ms (CPU %.0f ms) -> ratio %.2f (CPU %.2f)\n",
                title, layer[1].wall, layer[1].cpu, raw[1].wall, raw[1].cpu, layer[1].wall / raw[1].wall, layer[1].cpu / raw[1].cpu);
}

// The program's carry-forward on the file as it is and on a copy without the unlisted indexes, by
// turns, medians of five.
void compareIndexes(const char* title, const QString& original, const QString& work)
{
    const QString bare = original + QStringLiteral(".bare");
    copyFile(original, bare);
    {
        sqlite3* db = rawOpen(bare);
        for (const ms::UnlistedIndex& ix : ms::SchemaUnlistedIndexes())
            exec(db, ("DROP INDEX IF EXISTS \"" + ix.table + u'.' + ix.name + "\"").toUtf8().constData());
        sqlite3_close(db);
    }
    std::vector<Timing> with, without;
    for (int run = 0; run < 5; ++run) {
        for (const bool indexed : {true, false}) {
            copyFile(indexed ? original : bare, work);
            (indexed ? with : without).push_back(timeMs([] {
                ms::dao::Database db = ms::OpenCleared();
                if (!ms::CostCarryForward::CarryForward(db))
                    std::exit(1);
                db.close();
            }));
        }
    }
    QFile::remove(bare);
    auto medianOf = [](std::vector<Timing> v, bool cpu) {
        std::sort(v.begin(), v.end(), [cpu](const Timing& a, const Timing& b) { return cpu ? a.cpu < b.cpu : a.wall < b.wall; });
        return cpu ? v[v.size() / 2].cpu : v[v.size() / 2].wall;
    };
    const double w = medianOf(with, false), wo = medianOf(without, false);
    const double wc = medianOf(with, true), woc = medianOf(without, true);
    std::printf("%s, with and without the unlisted indexes (target <= 1.3):\n  with %.0f ms (CPU %.0f), without %.0f ms "
                "(CPU %.0f) -> ratio %.2f (CPU %.2f)\n",
                title, w, wc, wo, woc, w / wo, wc / woc);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList prep;
    QString only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--prep")
            prep << QString::fromUtf8(argv[i + 1]);
        if (QByteArray(argv[i]) == "--only")
            only = QString::fromUtf8(argv[i + 1]);
    }
    bench::BenchFile file;
    passphrase = file.passphrase;
    const QString work = file.path;
    const QString period = file.dir.path() + QStringLiteral("/period.mdb");
    const QString never = file.dir.path() + QStringLiteral("/never.mdb");
    for (const auto& [copy, costed] : {std::pair{period, true}, std::pair{never, false}}) {
        if (!QFile::exists(work))
            ms::CreateDb();
        fill(work, costed);
        {
            sqlite3* db = rawOpen(work);
            for (const QString& p : prep)
                exec(db, p.toUtf8().constData());
            sqlite3_close(db);
        }
        copyFile(work, copy);
        QFile::remove(work);
    }
    const bool periodToo = only.isEmpty() || only == QLatin1String("period");
    const bool neverToo = only.isEmpty() || only == QLatin1String("never");
    if (periodToo)
        measure("5 000 goods, 1 000 000 movements, a month since the last carry-forward (target <= 1 s)", period, work);
    if (neverToo)
        measure("the same movements, none ever costed", never, work);
    if (periodToo)
        compareIndexes("a month since the last carry-forward", period, work);
    if (neverToo)
        compareIndexes("none ever costed", never, work);
    return 0;
}
