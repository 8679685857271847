// Timing of one counter-sale posting of a 20-line bill, half of its lines settling pre-sale order
// lines, committed durably (the file's rollback journal synced at commit), through the sale's own
// posting (open, clear the saved queries, the member check, the stock re-check, then order lines,
// balances, movements, the points row and the funds row in one transaction) on a file of
// 1 000 000 movements, 5 000 stock balances, 2 000 members and 5 000 open pre-sale lines; against
// the same member check and writes in one transaction on the raw SQLCipher C API on the same file.
// Target: median <= 50 ms. A plain timed program: run it from the build folder, it works in a
// temporary folder.

#include "BenchSupport.h"
#include "sales/SalePosting.h"

#include <QCoreApplication>

namespace {

constexpr int Goods = 5000;
constexpr int Members = 2000;
constexpr int Lines = 20;
constexpr int Postings = 41;

QByteArray code(const char* prefix, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n, 5, 10, QLatin1Char('0')).toLatin1();
}

void exec(sqlite3* db, const char* sql) { bench::check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    bench::check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    return s;
}

void bind(sqlite3_stmt* s, int i, const QByteArray& text) { sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT); }

void step(sqlite3* db, sqlite3_stmt* s, const char* what)
{
    bench::check(sqlite3_step(s), db, what);
    sqlite3_reset(s);
}

void fillShop(sqlite3* db)
{
    exec(db, "BEGIN");
    sqlite3_stmt* goods = prepare(db, "INSERT INTO hw00 VALUES (?1, '矿泉水', '饮料', '550ml', '杭州', '瓶', 30000, 5000, '饮用')");
    sqlite3_stmt* balance = prepare(db, "INSERT INTO hw02 VALUES (?1, 1000000000, 10000000000, 0, 1000000000)");
    sqlite3_stmt* line = prepare(db, "INSERT INTO hw04 VALUES (?1, '张三', ?2, '2026-12-01 00:00:00', "
                                     "'2026-12-01 00:00:00', 'S0001', 1000000000, 0, 'B', 'A', '  ')");
    for (int g = 0; g < Goods; ++g) {
        const QByteArray goodsCode = code("G", g), order = code("Y", g);
        bind(goods, 1, goodsCode);
        step(db, goods, "goods");
        bind(balance, 1, goodsCode);
        step(db, balance, "balance");
        bind(line, 1, order);
        bind(line, 2, goodsCode);
        step(db, line, "order line");
    }
    sqlite3_stmt* member = prepare(db, "INSERT INTO kh00 VALUES (?1, '张三', 'ZS', '男', '1990-05-06 00:00:00', "
                                       "'110101199005060011', ' ', '北京市', '010', ' ', '2020-01-02 00:00:00', "
                                       "'100010', ' ', '1')");
    sqlite3_stmt* points = prepare(db, "INSERT INTO kh02 VALUES (?1, 1000000, NULL)");
    sqlite3_stmt* funds = prepare(db, "INSERT INTO kh03 VALUES (?1, '2026-01-02 00:00:00', '存款', 100000000, 0)");
    for (int m = 0; m < Members; ++m) {
        const QByteArray memberCode = code("M", m);
        for (sqlite3_stmt* s : {member, points, funds}) {
            bind(s, 1, memberCode);
            step(db, s, "member");
        }
    }
    for (sqlite3_stmt* s : {goods, balance, line, member, points, funds})
        sqlite3_finalize(s);
    exec(db, "COMMIT");
}

// The goods of the n-th bill's k-th line: every bill takes other goods.
int goodsOf(int bill, int k) { return (bill * Lines + k) % Goods; }

ms::SalePosting::Bill bill(int n)
{
    ms::SalePosting::Bill b;
    b.member = b.foundCode = QString::fromLatin1(code("M", n % Members));
    b.memberName = QStringLiteral("张三");
    b.date = QDate(2026, 12, 10);
    for (int k = 0; k < Lines; ++k) {
        const int g = goodsOf(n, k);
        b.lines.append({k % 2 ? QString() : QString::fromLatin1(code("Y", g)), QString::fromLatin1(code("G", g)),
                        QStringLiteral("矿泉水"), ms::Currency::fromInt(2), ms::Currency::fromInt(6), QStringLiteral("S0001")});
        b.total += ms::Currency::fromInt(6);
    }
    b.points = ms::Currency::fromInt(120);
    b.balance = ms::Currency::fromInt(10000);
    return b;
}

// The same work by hand: the member check, then per line the order line, the balance and the
// movement, then the points and the funds row, in one transaction.
void rawPosting(sqlite3* db, int n)
{
    const QByteArray member = code("M", n % Members);
    sqlite3_stmt* check = prepare(db, "SELECT * FROM kh00 WHERE khbm = ?1 AND khmc = '张三'");
    bind(check, 1, member);
    if (sqlite3_step(check) != SQLITE_ROW)
        std::exit(1);
    sqlite3_finalize(check);
    exec(db, "BEGIN");
    sqlite3_stmt* order = prepare(db, "UPDATE hw04 SET jhsj = '2026-12-10 00:00:00', jhsl = jhsl + 20000, czbz = 'B' "
                                      "WHERE ddhm = ?1 AND hwbm = ?2");
    sqlite3_stmt* balance = prepare(db, "UPDATE hw02 SET cksl = cksl + 20000, ccjy = ccjy - 20000 WHERE hwbm = ?1");
    sqlite3_stmt* movement = prepare(db, "INSERT INTO hw01 VALUES ('2026-12-10 00:00:00', ?1, ?2, ?3, 'S0001', '销售', "
                                         "0, 0, 20000, 0, 60000, '4')");
    for (int k = 0; k < Lines; ++k) {
        const int g = goodsOf(n, k);
        const QByteArray goods = code("G", g), orderNumber = k % 2 ? QByteArray("  ") : code("Y", g);
        if (k % 2 == 0) {
            bind(order, 1, orderNumber);
            bind(order, 2, goods);
            step(db, order, "order line");
        }
        bind(balance, 1, goods);
        step(db, balance, "balance");
        bind(movement, 1, goods);
        bind(movement, 2, member);
        bind(movement, 3, orderNumber);
        step(db, movement, "movement");
    }
    sqlite3_stmt* points = prepare(db, "UPDATE kh02 SET dslj = 1200000 WHERE khbm = ?1");
    bind(points, 1, member);
    step(db, points, "points");
    sqlite3_stmt* funds = prepare(db, "INSERT INTO kh03 VALUES (?1, '2026-12-10 00:00:00', '消费', 0, 1200000)");
    bind(funds, 1, member);
    step(db, funds, "funds");
    for (sqlite3_stmt* s : {order, balance, movement, points, funds})
        sqlite3_finalize(s);
    exec(db, "COMMIT");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchFile file;
    sqlite3* raw = bench::rawOpen(file.path, file.passphrase);
    bench::fillMovements(raw, 1000000);
    fillShop(raw);
    const int synchronous = bench::synchronousSetting(raw);
    const bench::Medians m = bench::timeByTurns(
        Postings,
        [](int i) {
            if (ms::SalePosting::Post(bill(i)).outcome != ms::SalePosting::Outcome::Posted)
                std::exit(1);
        },
        [raw](int i) { rawPosting(raw, Postings + i); });
    sqlite3_close(raw);
    const double a = m.layer, b = m.raw;
    std::printf("one counter-sale posting of a %d-line bill, committed durably (synchronous=%d, journal synced at "
                "commit), 1 000 000 movements:\n"
                "  posting median %.2f ms over %d (target <= 50 ms), raw API median %.2f ms -> ratio %.2f\n",
                Lines, synchronous, a, Postings, b, a / b);
    return 0;
}
