/*
 * Builds a shop database with seeded random data, makes an unkeyed copy of it, and compares the
 * program's window statements run three ways: through the layer's dynasets, as the layer's
 * translated SQL on the raw API over the program's file, and as a hand-written plain statement on
 * the copy, plus hand-chosen index variants of that statement. GenerateProgramFile must run before
 * MakePlainCopy, which reads the program's file through ATTACH, and both before CompareStatements,
 * ExplainStatements or MeasurePageCost. CompareStatements first runs each way once to collect
 * rows, checks them for equal contents and the window's order, then times repeated runs and keeps
 * medians and page reads. FormatOutcomes and FormatPages turn the results into fixed-width tables.
 */
#include "QueryComparison.h"

#include "BenchSupport.h"
#include "forms/query/Criteria.h"
#include "queries/movements/MovementQuery.h"
#include "queries/goods/GoodsSearchQuery.h"
#include "queries/goods/StockBalanceQuery.h"
#include "queries/orders/StockOutQuery.h"
#include "queries/sales/SalesListQuery.h"
#include "queries/sales/SalesTotalsQuery.h"

#include "core/Values.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/Database.h"
#include "store/dao/RecordsetImpl.h"
#include "store/dao/SqlFunctions.h"
#include "store/dao/Transaction.h"
#include "store/dao/ZhCollation.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>

namespace ms::bench {

namespace {

using dao::Database;
using dao::Params;
using dao::Recordset;
using dao::Value;

// ---------------------------------------------------------------- the raw engine

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    // The handle can be null when opening gave none, so the engine's message is only asked for
    // when there is a connection.
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

// Runs statements that return no rows; the engine's message is copied into a std::string before
// sqlite3_free releases it, then thrown together with the SQL text.
void exec(sqlite3* db, const QByteArray& sql)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        const std::string text = msg ? msg : "";
        sqlite3_free(msg);
        throw std::runtime_error(sql.toStdString() + ": " + text);
    }
}

// A connection closed when it goes out of scope.
struct Connection
{
    sqlite3* db = nullptr;
    // sqlite3_close_v2 accepts a null handle, so a Connection whose open never ran or failed still
    // destructs without harm.
    ~Connection() { sqlite3_close_v2(db); }
};

// The program's file on the raw API, as a program without the layer would open it.
void openProgramFile(Connection& c) { c.db = ::bench::rawOpen(DbFilePath(), DatabaseKey().toUtf8()); }

// Opens the copy with no key, no collation and no LIKE of the layer, only the currency functions
// that the carry-forward unit-cost statement calls (cdiv, cmul, cint). The negative cache size is
// in KiB, so 65 536 KiB (64 MiB), the same as rawOpen gives the program's file, which keeps the
// two page caches alike.
void openPlainFile(Connection& c, const QString& path)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(c.db, "open plain");
    exec(c.db, "PRAGMA cache_size = -65536");
    dao::RegisterCurrencyFunctions(c.db);
}

// Only Long and Integer bind as integers and Binary as a blob; every other kind, currency and
// dates included, binds as its text form. The plain values therefore pass currency through raw()
// and dates through stored() themselves. SQLITE_TRANSIENT is needed because each QByteArray dies
// at the end of its case.
void bindValue(sqlite3_stmt* s, int i, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(s, i); return;
    case Value::Kind::Long:
    case Value::Kind::Integer: sqlite3_bind_int64(s, i, v.toLong()); return;
    case Value::Kind::Binary: {
        const QByteArray b = v.toBinary();
        sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray t = v.toText().toUtf8();
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Runs a statement and reads every field of every row as values, held as the layer's dynaset
// holds them.
dao::RowStore runRaw(sqlite3* db, const QByteArray& sql, const Params& values, int& columns)
{
    // Rows come back flat, one value per field in row order, so the caller needs the column count
    // passed out through `columns` to cut them into rows.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        fail(db, sql.constData());
    for (size_t i = 0; i < values.size(); ++i)
        bindValue(s, int(i) + 1, values[i]);
    // The count is read from the prepared statement before stepping, so it is known even when no
    // row comes back.
    columns = sqlite3_column_count(s);
    dao::RowStore rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: rows.append(Value(static_cast<long long>(sqlite3_column_int64(s, i)))); break;
            case SQLITE_TEXT:
                rows.append(Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                    sqlite3_column_bytes(s, i))));
                break;
            case SQLITE_BLOB:
                rows.append(Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                             sqlite3_column_bytes(s, i))));
                break;
            case SQLITE_NULL: rows.append(Value()); break;
            // Floating values are kept as the text "real …", so a double never compares equal to
            // the layer's currency or integer in canonical().
            default: rows.append(Value(QStringLiteral("real %1").arg(sqlite3_column_double(s, i)))); break;
            }
        }
    }
    sqlite3_finalize(s);
    // The loop stops at the first code that is not SQLITE_ROW; only SQLITE_DONE counts as a normal
    // end, any other code throws after the statement is finalized.
    if (rc != SQLITE_DONE)
        fail(db, sql.constData());
    return rows;
}

// ---------------------------------------------------------------- the generator

class Generator
{
public:
    // The same sizes and seed give the same file, since every random choice draws from rng_ in a
    // fixed order.
    Generator(const Sizes& sizes, unsigned seed) : n_(sizes), rng_(seed) {}

    // Everything is written in one transaction committed at the end. The order of the steps is
    // needed: orders draw on staff codes and member names, movements on goods codes and prices,
    // order numbers and member codes, and balances on the stock that movements add up.
    void run()
    {
        Database db = OpenDb();
        dao::Transaction t(db);
        staff(db);
        members(db);
        goods(db);
        orders(db);
        movements(db);
        balances(db);
        t.commit();
    }

private:
    // Both bounds are included, as std::uniform_int_distribution draws from the closed range:
    // uniform(1, 5) gives any of 1 to 5.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // A text of lo to hi characters, each drawn from the fixed pool, so names and addresses are
    // random but repeatable for a seed.
    QString chinese(int lo, int hi)
    {
        static const QString pool = QStringLiteral(
            "阿安白百宝北贝本碧冰波博彩茶长晨成诚春纯翠达大丹德东冬多恩方芳飞丰凤福富刚高歌光广贵国海寒"
            "豪和红宏洪华欢辉惠吉佳家嘉建江杰金锦晶景静九俊凯康可兰乐丽利莲良林玲龙美梅明木娜宁诺鹏品平"
            "琪奇千强青清庆秋全群然荣瑞润森山善尚诗石世书舒顺思松涛天田婷彤万伟文雯武西希霞香祥小晓欣新"
            "星兴秀雪雅岩阳瑶叶一宜义艺英迎永勇友玉元远月云泽展振正志中忠州竹子紫");
        QString s;
        const int n = uniform(lo, hi);
        for (int i = 0; i < n; ++i)
            s += pool[uniform(0, int(pool.size()) - 1)];
        return s;
    }

    QDate day(int index) const { return QDate(FirstYear, 1, 1).addDays(index); }
    // Three whole calendar years from 1 January of FirstYear: 365 × 3 days plus one for each leap
    // year among them.
    int days() const { return int(QDate(FirstYear, 1, 1).daysTo(QDate(FirstYear + 3, 1, 1))); }
    // money(250) gives raw 25 000; units(n) gives n whole units at Currency::Scale.
    Currency money(int cents) { return Currency::fromRaw(std::int64_t(cents) * 100); }
    Currency units(int n) { return Currency::fromRaw(std::int64_t(n) * Currency::Scale); }

    // Codes YG0001 upward, kept in staffCodes_ for the orders and movements; the last field is "1"
    // for about 95 in 100 and "2" for the rest.
    void staff(Database& db)
    {
        for (int i = 1; i <= n_.staff; ++i) {
            const QString code = QStringLiteral("YG%1").arg(i, 4, 10, QLatin1Char('0'));
            staffCodes_ << code;
            db.execute(QStringLiteral("insert into xs00 (xsbm, xsmc, xsjc, xsxb, xsdz, khbc, khzt) "
                                      "values (?, ?, ?, ?, ' ', ' ', ?)"),
                       {code, chinese(2, 3), QStringLiteral("YG"), chance(0.5) ? "男" : "女",
                        chance(0.95) ? "1" : "2"},
                       dao::ExecOption::FailOnError);
        }
    }

    // Codes HY000001 upward; each name is kept in memberNames_ beside its code so that pre-sale
    // orders can name a member as their counterparty. Birthdays use only days 1 to 28, so every
    // month gives a valid date.
    void members(Database& db)
    {
        for (int i = 1; i <= n_.members; ++i) {
            const QString code = QStringLiteral("HY%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString name = chinese(2, 3);
            memberCodes_ << code;
            memberNames_ << name;
            db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khjc, khxb, khbd, khdz, khdh, khrh, khbc, khzt) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ' ', ?)"),
                       {code, name, QStringLiteral("HY"), chance(0.5) ? "男" : "女",
                        QDate(1950 + uniform(0, 50), uniform(1, 12), uniform(1, 28)), chinese(4, 8),
                        QStringLiteral("139%1").arg(uniform(10000000, 99999999)),
                        day(uniform(0, days() - 1)), chance(0.97) ? "1" : "2"},
                       dao::ExecOption::FailOnError);
        }
    }

    // goodsPrice_ holds each item's price at the same index as goodsCodes_, and movements later
    // derive amounts and costs from it. The 40 categories are drawn once and shared among all
    // goods.
    void goods(Database& db)
    {
        static const char* const unitNames[] = {"个", "件", "盒", "瓶", "袋", "箱", "千克", "包"};
        QStringList categories;
        for (int i = 0; i < 40; ++i)
            categories << chinese(2, 3);
        for (int i = 1; i <= n_.goods; ++i) {
            const QString code = QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0'));
            goodsCodes_ << code;
            goodsPrice_.push_back(uniform(100, 50000));
            db.execute(QStringLiteral("insert into hw00 values (?, ?, ?, ?, ?, ?, ?, ?, '  ')"),
                       {code, chinese(2, 5) + (chance(0.3) ? QStringLiteral("%1ML").arg(uniform(1, 9) * 100) : QString()),
                        categories[uniform(0, int(categories.size()) - 1)], QStringLiteral("%1G").arg(uniform(1, 50) * 10),
                        chinese(2, 4), QString::fromUtf8(unitNames[uniform(0, 7)]), money(goodsPrice_.back()),
                        units(uniform(0, 5))},
                       dao::ExecOption::FailOnError);
        }
    }

    // Orders take 1 to 5 lines each, the last one cut so that `made` reaches exactly orderLines.
    // Lines step through the goods by 7 from a random start, wrapping at the end of the list. Each
    // line adds the order number once more to its list, so an order with more lines is picked more
    // often by the movements.
    void orders(Database& db)
    {
        int made = 0;
        for (int order = 1; made < n_.orderLines; ++order) {
            const QString number = QStringLiteral("DD%1").arg(order, 7, 10, QLatin1Char('0'));
            const bool purchase = chance(0.6);
            const int date = uniform(0, days() - 1);
            const QString counterParty = purchase ? chinese(3, 6) + QStringLiteral("公司")
                                                  : memberNames_[uniform(0, int(memberNames_.size()) - 1)];
            const QString staff = staffCodes_[uniform(0, int(staffCodes_.size()) - 1)];
            const int lines = std::min(uniform(1, 5), n_.orderLines - made);
            const int first = uniform(0, int(goodsCodes_.size()) - 1);
            for (int k = 0; k < lines; ++k, ++made) {
                const int ordered = uniform(1, 100);
                const int state = uniform(0, 2);
                // State 0 has nothing delivered, state 1 a part (0 to ordered − 1) and state 2
                // all; the state is also written as the letter A, B or C.
                const int delivered = state == 0 ? 0 : state == 1 ? uniform(0, ordered - 1) : ordered;
                (purchase ? purchaseOrders_ : preSaleOrders_) << number;
                db.execute(QStringLiteral("insert into hw04 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ')"),
                           {number, counterParty, goodsCodes_[(first + k * 7) % goodsCodes_.size()], day(date),
                            day(std::min(days() - 1, date + uniform(0, 30))), staff, units(ordered), units(delivered),
                            purchase ? "A" : "B", QString(QChar(u'A' + state))},
                           dao::ExecOption::FailOnError);
            }
        }
    }

    // r of 0–14 makes a stock-in (15 in 100), 15–19 another stock-out (5 in 100) and the rest a
    // sale, each written as a movement row while the goods item's running stock is kept in stock_.
    void movements(Database& db)
    {
        static const char* const sources[] = {"采购入库", "供货商送货", "调拨入库", "退货入库"};
        static const char* const reasons[] = {"报损", "自用", "赠送", "样品", "盘亏"};
        stock_.assign(size_t(goodsCodes_.size()), {});
        const QString insert = QStringLiteral("insert into hw01 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < n_.movements; ++i) {
            // Day by day, as a shop records them.
            const QDate date = day(int(std::int64_t(i) * days() / n_.movements));
            // Raising the draw to the power 1.5 favours low indices: a draw of 0.5 lands at about
            // 35 % of the list. The min keeps the index inside the list even if rounding reaches
            // the count.
            const int g = std::min(int(goodsCodes_.size()) - 1,
                                   int(goodsCodes_.size() * std::pow(std::uniform_real_distribution<double>(0, 1)(rng_), 1.5)));
            const int r = uniform(0, 99);
            const QString staff = staffCodes_[uniform(0, int(staffCodes_.size()) - 1)];
            // Movements of the first year were costed by a carry-forward.
            const bool costed = date.year() == FirstYear;
            Stock& s = stock_[size_t(g)];
            if (r < 15) {
                const int qty = uniform(10, 100);
                // A stock-in is valued at 70 % of the price, in integer arithmetic: 12 units at
                // price 999 give 12 × 999 × 7 / 10 = 8 391.
                const int amount = qty * goodsPrice_[size_t(g)] * 7 / 10;
                s.in += qty;
                s.value += amount;
                const QString order = chance(0.3) ? purchaseOrders_[uniform(0, int(purchaseOrders_.size()) - 1)] : QStringLiteral(" ");
                db.execute(insert,
                           {date, goodsCodes_[g], " ", order, staff, QString::fromUtf8(sources[uniform(0, 3)]),
                            units(qty), money(amount), units(0), units(0), units(0), "2"},
                           dao::ExecOption::FailOnError);
            } else if (r < 20) {
                const int qty = uniform(1, 3);
                s.out += qty;
                db.execute(insert,
                           {date, goodsCodes_[g], " ", " ", " ", QString::fromUtf8(reasons[uniform(0, 4)]), units(0), units(0),
                            units(qty), money(costed ? qty * goodsPrice_[size_t(g)] * 7 / 10 : 0), units(0), "3"},
                           dao::ExecOption::FailOnError);
            } else {
                const int qty = uniform(1, 5);
                s.out += qty;
                const QString order = chance(0.05) ? preSaleOrders_[uniform(0, int(preSaleOrders_.size()) - 1)] : QStringLiteral("  ");
                db.execute(insert,
                           {date, goodsCodes_[g], memberCodes_[uniform(0, int(memberCodes_.size()) - 1)], order, staff,
                            QStringLiteral("销售"), units(0), units(0), units(qty),
                            money(costed ? qty * goodsPrice_[size_t(g)] * 7 / 10 : 0), money(qty * goodsPrice_[size_t(g)]),
                            "4"},
                           dao::ExecOption::FailOnError);
            }
        }
    }

    // Only goods with some stock-in get a balance row; the balance in − out can fall below zero,
    // which the "negative balances" case looks for.
    void balances(Database& db)
    {
        for (size_t g = 0; g < stock_.size(); ++g) {
            const Stock& s = stock_[g];
            if (s.in == 0)
                continue;
            db.execute(QStringLiteral("insert into hw02 values (?, ?, ?, ?, ?)"),
                       {goodsCodes_[int(g)], units(s.in), money(s.value), units(s.out), units(s.in - s.out)},
                       dao::ExecOption::FailOnError);
        }
    }

    struct Stock
    {
        // Counts in and out, and the summed stock-in amounts as passed to money().
        int in = 0, out = 0;
        long long value = 0;
    };

    Sizes n_;
    std::mt19937 rng_;
    QStringList staffCodes_, memberCodes_, memberNames_, goodsCodes_, purchaseOrders_, preSaleOrders_;
    std::vector<int> goodsPrice_;
    std::vector<Stock> stock_;
};

// Maps a declared column type of the program's file to a plain one, case-insensitively: CURRENCY
// and SMALLINT become INTEGER, LONGBINARY becomes BLOB, and every other type, dates included,
// becomes TEXT.
QString plainType(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("SMALLINT"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("LONGBINARY"))
        return QStringLiteral("BLOB");
    return QStringLiteral("TEXT");
}

// ---------------------------------------------------------------- the statements

struct Plan
{
    QString label;
    QByteArray sql;
};

// A key of a window's order: a result column, a text (in the collator's order) or not.
struct Key
{
    int column;
    bool text;
    bool descending = false;
};

struct Case
{
    QString name;
    QString statement;                 // the layer's dialect, as the window writes it
    std::vector<Params> layerValues;   // one set per run of the statement
    QByteArray plain;                  // the same statement for the plain file
    std::vector<Params> plainValues;   // the same values as the plain file holds them
    std::vector<Plan> plans;           // the plain statement with the index use chosen by hand
    std::vector<int> orderColumns;     // result columns whose order the plain file keeps too
    std::vector<Key> keys;             // the window's order, as result columns
};

// The date text the plain statements bind; it compares as text in date order because every field
// has a fixed width.
QString stored(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
// A period's last day as the windows bind it: whole, to its last second (EndOfDay).
QString storedEnd(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }

// Replaces every occurrence of the text, alias included, so "hw01 d" becomes "hw01 d NOT INDEXED"
// and the engine has to scan the table.
QByteArray noIndex(const QByteArray& sql, const char* table)
{
    QByteArray s = sql;
    s.replace(QByteArray(table), QByteArray(table) + " NOT INDEXED");
    return s;
}

// A unary + on the column keeps the engine from using an index on it for the BETWEEN, while the
// value stays the same.
QByteArray plusDate(const QByteArray& sql, const char* column)
{
    QByteArray s = sql;
    s.replace(QByteArray(column) + " BETWEEN", "+" + QByteArray(column) + " BETWEEN");
    return s;
}

// The index use a user of the plain engine could choose by hand.
void addPlans(std::vector<Case>& out)
{
    // The aliased form is tested first because "FROM hw01 d" also contains "FROM hw01 ".
    // Statements that write the table name before the column need "hw01.hwsj"; otherwise the
    // replacement would give "hw01.+hwsj".
    for (Case& c : out) {
        if (c.plain.contains("FROM hw01 d")) {
            c.plans.push_back({QStringLiteral("hw01 NOT INDEXED"), noIndex(c.plain, "hw01 d")});
            c.plans.push_back({QStringLiteral("+hwsj"), plusDate(c.plain, "d.hwsj")});
        } else if (c.plain.contains("FROM hw01 ")) {
            c.plans.push_back({QStringLiteral("hw01 NOT INDEXED"), noIndex(c.plain, "FROM hw01")});
            c.plans.push_back({QStringLiteral("+hwsj"), plusDate(c.plain, c.plain.contains("hw01.hwsj BETWEEN") ? "hw01.hwsj" : "hwsj")});
        } else if (c.plain.contains("FROM hw04 d")) {
            c.plans.push_back({QStringLiteral("hw04 NOT INDEXED"), noIndex(c.plain, "hw04 d")});
        }
        // A variant whose replacement found nothing equals the plain SQL and is dropped, so only
        // real alternatives are timed. For example, a statement with hwsj >= ? and no BETWEEN
        // loses its "+hwsj" plan.
        for (auto it = c.plans.begin(); it != c.plans.end();)
            it = it->sql == c.plain ? c.plans.erase(it) : it + 1;
    }
}
// Binds a currency as its raw integer, the same text that canonical() gives a currency from the
// layer, so the plain results compare equal to the layer's.
Value raw(Currency c) { return Value(static_cast<long long>(c.raw())); }

std::vector<Case> queryWindowCases(const Sizes& sizes)
{
    // The statements cover SelectedYear. big, 999 999 999 whole units, is an upper bound that
    // every HAVING range admits. The layer's dialect writes the wildcard as "**" where the plain
    // LIKE takes "%%".
    const QDate from(SelectedYear, 1, 1), to(SelectedYear, 12, 31);
    const Currency big = Currency::fromRaw(std::int64_t(999999999) * Currency::Scale);
    const Currency zero;
    const Value any = QStringLiteral("**"), anyPlain = QStringLiteral("%%");
    std::vector<Case> out;

    {
        // As the movement list window builds it: empty boxes, by date.
        const SavedQuery q = MovementQuery::list(
            MovementQuery::Sale, {QString(), QString(), QString(), QString(), from, to},
            MovementQuery::listFragments().orderBy({MovementQuery::Sale, MovementQuery::ListKeys[0],
                                                    SortDirection::Ascending, SortCaller::Search}));
        Case c{QStringLiteral("movement list of a year (outgoing)"),
               q.statement,
               {q.values},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.cksl,d.ckje FROM hw01 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND trim(d.kcbz)<>'2' AND x.xsbm=d.xsbm AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.hwsj BETWEEN ?5 AND ?6 ORDER BY d.hwsj",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to)}},
               {},
               {0},
               {}};
        // The date is compared as stored text, not through the collator.
        c.keys = {{0, false}};
        out.push_back(c);
    }
    {
        const SavedQuery q = MovementQuery::list(
            MovementQuery::Purchase, {QString(), QString(), QString(), QString(), from, to},
            MovementQuery::listFragments().orderBy({MovementQuery::Purchase, MovementQuery::ListKeys[0],
                                                    SortDirection::Ascending, SortCaller::Search}));
        Case c{QStringLiteral("movement list of a year (stock-in)"),
               q.statement,
               {q.values},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.rksl,d.rkje FROM hw01 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND trim(d.kcbz)='2' AND x.xsbm=d.xsbm AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.hwsj BETWEEN ?5 AND ?6 ORDER BY d.hwsj",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to)}},
               {},
               {0},
               {}};
        c.keys = {{0, false}};
        out.push_back(c);
    }
    {
        const SavedQuery q = MovementQuery::totals(MovementQuery::Sale,
                                                   {QString(), QString(), QString(), QString(), from, to},
                                                   {zero, big, zero, big});
        Case c{QStringLiteral("per-goods in/out totals with HAVING"),
               q.statement,
               {q.values},
               "SELECT d.hwbm,s.hwmc,sum(d.cksl) AS cksl,sum(d.ckje) AS ckje FROM hw01 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND x.xsbm=d.xsbm AND trim(d.kcbz)<>'2' AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.hwsj BETWEEN ?5 AND ?6 GROUP BY d.hwbm,s.hwmc "
               "HAVING sum(d.cksl) BETWEEN ?7 AND ?8 AND sum(d.ckje) BETWEEN ?9 AND ?10",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to), raw(zero), raw(big), raw(zero), raw(big)}},
               {},
               {},
               {}};
        // The plain statement has no ORDER BY, so orderColumns is empty and only the set of rows
        // is compared with it; the layer's rows are checked to run by code and then name under the
        // collator.
        c.keys = {{0, true}, {1, true}};
        out.push_back(c);
    }
    {
        // As the sales totals window stores it as "000": empty boxes, wide ranges.
        const SavedQuery q = SalesTotalsQuery::totals({.goodsCode = {}, .goodsName = {}, .staffCode = {},
                                                       .staffName = {}, .from = from, .to = to, .minQuantity = zero,
                                                       .maxQuantity = big, .minAmount = zero, .maxAmount = big});
        Case c{QStringLiteral("per-goods sales totals with HAVING"),
               q.statement,
               {q.values},
               "SELECT d.hwbm,s.hwmc,sum(d.cksl) AS cksl,sum(d.ckje) AS ckje,sum(d.xsje) AS xsje FROM hw01 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND trim(d.kcbz)='4' AND x.xsbm=d.xsbm AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.hwsj BETWEEN ?5 AND ?6 GROUP BY d.hwbm,s.hwmc "
               "HAVING sum(d.cksl) BETWEEN ?7 AND ?8 AND sum(d.xsje) BETWEEN ?9 AND ?10",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to), raw(zero), raw(big), raw(zero), raw(big)}},
               {},
               {},
               {}};
        c.keys = {{0, true}, {1, true}};
        out.push_back(c);
    }
    {
        // As the sales list window runs it: empty boxes, by date.
        const SavedQuery q = SalesListQuery::statement(
            {.goodsCode = {}, .goodsName = {}, .staffCode = {}, .staffName = {}, .from = from, .to = to},
            SalesListQuery::fragments().orderBy({QString(), SalesListQuery::Keys[0], SortDirection::Ascending,
                                                 SortCaller::Search}));
        Case c{QStringLiteral("sales list of a year"),
               q.statement,
               {q.values},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.cksl,d.ckje,d.xsje FROM hw01 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND trim(d.kcbz)='4' AND x.xsbm=d.xsbm AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.hwsj BETWEEN ?5 AND ?6 ORDER BY d.hwsj",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to)}},
               {},
               {0},
               {}};
        c.keys = {{0, false}};
        out.push_back(c);
    }
    {
        // Twenty goods items, one after the other, as a user would look them up.
        Case c{QStringLiteral("ledger of one goods item (x20)"),
               QStringLiteral("select hwsj,rkjy,rksl,rkje,cksl,ckje from hw01 where hwbm=? and hwsj between ? and ? "
                              "order by hwsj,rkjy"),
               {},
               "SELECT hwsj,rkjy,rksl,rkje,cksl,ckje FROM hw01 WHERE hwbm=?1 AND hwsj BETWEEN ?2 AND ?3 ORDER BY hwsj,rkjy",
               {},
               {},
               {0},
               {}};
        for (int i = 0; i < 20; ++i) {
            // Codes spread evenly over the goods: with 1 000 goods they are SP00001, SP00051, …
            // SP00951. The layer binds dates while the plain file binds their stored text, ending
            // at the last second of the year.
            const QString code = QStringLiteral("SP%1").arg(1 + i * sizes.goods / 20, 5, 10, QLatin1Char('0'));
            c.layerValues.push_back({code, from, EndOfDay(to)});
            c.plainValues.push_back({code, stored(from), storedEnd(to)});
        }
        // Rows of one date are further ordered by the second result column as text, matching the
        // statement's ",rkjy".
        c.keys = {{0, false}, {1, true}};
        out.push_back(c);
    }
    {
        // `{{}}` is one run with no values, so the statement runs once.
        Case c{QStringLiteral("stock balance list"),
               QStringLiteral("select d.hwbm,s.hwmc,d.ccjy from hw02 d,hw00 s where s.hwbm=d.hwbm order by d.hwbm"),
               {{}},
               "SELECT d.hwbm,s.hwmc,d.ccjy FROM hw02 d,hw00 s WHERE s.hwbm=d.hwbm ORDER BY d.hwbm",
               {{}},
               {},
               {},
               {}};
        c.keys = {{0, true}};
        out.push_back(c);
    }
    {
        Case c{QStringLiteral("member consumption totals"),
               QStringLiteral("select d.khbm,k.khmc,sum(d.xsje) as xsqk from hw01 d,kh00 k where d.khbm=k.khbm "
                              "and d.khbm like ? and k.khmc like ? and d.hwsj between ? and ? group by d.khbm,k.khmc "
                              "having sum(d.xsje) between ? and ? order by d.khbm"),
               {{any, any, from, EndOfDay(to), zero, big}},
               "SELECT d.khbm,k.khmc,sum(d.xsje) AS xsqk FROM hw01 d,kh00 k WHERE d.khbm=k.khbm "
               "AND d.khbm LIKE ?1 AND k.khmc LIKE ?2 AND d.hwsj BETWEEN ?3 AND ?4 GROUP BY d.khbm,k.khmc "
               "HAVING sum(d.xsje) BETWEEN ?5 AND ?6 ORDER BY d.khbm",
               {{anyPlain, anyPlain, stored(from), storedEnd(to), raw(zero), raw(big)}},
               {},
               {},
               {}};
        c.keys = {{0, true}};
        out.push_back(c);
    }
    {
        // The order-line statement reads hw04 and filters on trim(d.hwbz)='A', the mark the
        // generator writes for purchase orders.
        Case c{QStringLiteral("order-line list of a year"),
               QStringLiteral("select d.fssj,d.ddhm,d.khmc,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.spsl,d.jhsl,d.czbz from hw04 d,hw00 s,xs00 x "
                              "where d.hwbm=s.hwbm and trim(d.hwbz)='A' and x.xsbm=d.xsbm and d.hwbm like ? and s.hwmc like ? "
                              "and d.xsbm like ? and x.xsmc like ? and d.fssj Between ? and ? and d.khmc like ? order by d.fssj"),
               {{any, any, any, any, from, EndOfDay(to), any}},
               "SELECT d.fssj,d.ddhm,d.khmc,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.spsl,d.jhsl,d.czbz FROM hw04 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND trim(d.hwbz)='A' AND x.xsbm=d.xsbm AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.fssj BETWEEN ?5 AND ?6 AND d.khmc LIKE ?7 ORDER BY d.fssj",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to), anyPlain}},
               {},
               {0},
               {}};
        c.keys = {{0, false}};
        out.push_back(c);
    }
    {
        Case c{QStringLiteral("stock-out list of a year"),
               QStringLiteral("select d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.cksl,d.ckje from hw01 d,hw00 s where trim(d.kcbz)='3'  "
                              "and d.hwsj Between ? and ? and d.hwbm like ? and s.hwmc like ? and s.hwbm=d.hwbm "
                              "order by d.hwsj,d.hwbm"),
               {{from, EndOfDay(to), any, any}},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.cksl,d.ckje FROM hw01 d,hw00 s WHERE trim(d.kcbz)='3' "
               "AND d.hwsj BETWEEN ?1 AND ?2 AND d.hwbm LIKE ?3 AND s.hwmc LIKE ?4 AND s.hwbm=d.hwbm "
               "ORDER BY d.hwsj,d.hwbm",
               {{stored(from), storedEnd(to), anyPlain, anyPlain}},
               {},
               {0},
               {}};
        // Ties on the date are ordered by the goods code, result column 2, as text.
        c.keys = {{0, false}, {2, true}};
        out.push_back(c);
    }
    {
        // As the stock-out window runs it on opening: its two calendar years, empty boxes, by date.
        const StockOutQuery::Statement q = StockOutQuery::statement(
            {QString(), QString(), QDate(SelectedYear - 1, 1, 1), to},
            StockOutQuery::fragments().orderBy({QString(), StockOutQuery::Keys[0], SortDirection::Ascending,
                                                SortCaller::Search}));
        Case c{QStringLiteral("stock-out list of its two default years"),
               q.sql,
               {q.values},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.cksl,d.ckje FROM hw01 d,hw00 s WHERE trim(d.kcbz)='3' "
               "AND d.hwsj BETWEEN ?1 AND ?2 AND d.hwbm LIKE ?3 AND s.hwmc LIKE ?4 AND s.hwbm=d.hwbm "
               "ORDER BY d.hwsj,d.hwbm",
               {{stored(QDate(SelectedYear - 1, 1, 1)), storedEnd(to), anyPlain, anyPlain}},
               {},
               {0},
               {}};
        c.keys = {{0, false}, {2, true}};
        out.push_back(c);
    }
    {
        // No keys, so outOfOrder and outOfWrittenOrder check nothing for this case, and empty
        // orderColumns leave only set equality.
        Case c{QStringLiteral("carry-forward: negative balances"),
               QStringLiteral("select * from hw02 where ccjy<0"),
               {{}},
               "SELECT * FROM hw02 WHERE ccjy<0",
               {{}},
               {},
               {},
               {}};
        out.push_back(c);
    }
    {
        // The plain copy holds currency as integers, so the unit cost is written with the currency
        // functions that openPlainFile registers instead of the layer's int() and division.
        Case c{QStringLiteral("carry-forward: unit costs"),
               QStringLiteral("select hwbm,int(rkje/rksl*100)/100,ccjy*int(rkje/rksl*100)/100,ccjy from hw02 "
                              "where cksl<>0 and rkje<>0"),
               {{}},
               "SELECT hwbm,cdiv(cint(cmul(cdiv(rkje,rksl),1000000)),1000000),"
               "cdiv(cmul(ccjy,cint(cmul(cdiv(rkje,rksl),1000000))),1000000),ccjy FROM hw02 WHERE cksl<>0 AND rkje<>0",
               {{}},
               {},
               {},
               {}};
        out.push_back(c);
    }
    {
        // The rows the carry-forward costs, read for a hundred goods items.
        Case c{QStringLiteral("carry-forward: uncosted rows (x100)"),
               QStringLiteral("select hwsj,cksl from hw01 where hwbm=? and ckje=0"),
               {},
               "SELECT hwsj,cksl FROM hw01 WHERE hwbm=?1 AND ckje=0",
               {},
               {},
               {},
               {}};
        for (int i = 0; i < 100; ++i) {
            // Item codes step by 37 through the goods, wrapping at the count: SP00001, SP00038,
            // SP00075, …
            const QString code = QStringLiteral("SP%1").arg(1 + (i * 37) % sizes.goods, 5, 10, QLatin1Char('0'));
            c.layerValues.push_back({code});
            c.plainValues.push_back({code});
        }
        out.push_back(c);
    }

    addPlans(out);
    return out;
}

// The lists of the entry windows and the other orders of the query windows: texts first in the
// order, Chinese names, the kind of a movement as written.
std::vector<Case> otherWindowCases(const Sizes& sizes)
{
    const QDate from(SelectedYear, 1, 1), to(SelectedYear, 12, 31);
    // The last day that movements() can reach, since day indices stop one short of three years
    // from FirstYear.
    const QDate today(FirstYear + 2, 12, 31);  // the day of the last movements
    const Currency big = Currency::fromRaw(std::int64_t(999999999) * Currency::Scale);
    const Currency zero;
    const Value any = QStringLiteral("**"), anyPlain = QStringLiteral("%%");
    std::vector<Case> out;
    {
        // The non-sales stock-out window's list (FrmSpck), as it opens: seven months back.
        const QDate since = DateAddMonths(today, -7);
        Case c{QStringLiteral("non-sales stock-out window's list"),
               QStringLiteral("select hw01.hwsj, hw01.hwbm, hw00.hwmc, hw01.rkjy, hw01.cksl, hw01.ckje "
                              "from hw01 inner join hw00 on hw01.hwbm = hw00.hwbm where hw01.kcbz = '3' and hw01.hwsj >= ? "
                              "order by hw01.hwsj, hw01.hwbm"),
               {{since}},
               "SELECT hw01.hwsj, hw01.hwbm, hw00.hwmc, hw01.rkjy, hw01.cksl, hw01.ckje FROM hw01 INNER JOIN hw00 "
               "ON hw01.hwbm = hw00.hwbm WHERE hw01.kcbz = '3' AND hw01.hwsj >= ?1 ORDER BY hw01.hwsj, hw01.hwbm",
               {{stored(since)}},
               {},
               {0},
               {}};
        // An extra variant that adds the trimmed test beside the plain one; addPlans keeps it
        // because it always differs from the plain SQL. That function's "+hwsj" variant is dropped
        // here, since this statement has ">=" and no BETWEEN.
        c.plans.push_back({QStringLiteral("+trim(kcbz)='3'"),
                           QByteArray(c.plain).replace("WHERE hw01.kcbz = '3'", "WHERE hw01.kcbz = '3' AND trim(hw01.kcbz)='3'")});
        c.keys = {{0, false}, {1, true}};
        out.push_back(c);
    }
    {
        // The stock-in window's month (FrmHwrk).
        const QDate since(today.year(), today.month(), 1);
        Case c{QStringLiteral("stock-in window's month"),
               QStringLiteral("select hw01.hwsj, hw01.hwdd, hw01.hwbm, hw00.hwmc, hw01.rksl, hw01.rkje, hw01.xsbm, xs00.xsmc "
                              "from (hw01 inner join hw00 on hw01.hwbm = hw00.hwbm) inner join xs00 on hw01.xsbm = xs00.xsbm "
                              "where hw01.kcbz = '2' and hw01.hwsj >= ? order by hw01.hwsj, hw01.hwbm"),
               {{since}},
               "SELECT hw01.hwsj, hw01.hwdd, hw01.hwbm, hw00.hwmc, hw01.rksl, hw01.rkje, hw01.xsbm, xs00.xsmc "
               "FROM (hw01 INNER JOIN hw00 ON hw01.hwbm = hw00.hwbm) INNER JOIN xs00 ON hw01.xsbm = xs00.xsbm "
               "WHERE hw01.kcbz = '2' AND hw01.hwsj >= ?1 ORDER BY hw01.hwsj, hw01.hwbm",
               {{stored(since)}},
               {},
               {0},
               {}};
        c.keys = {{0, false}, {2, true}};
        out.push_back(c);
    }
    // One case per ordering. The layer's statement is given the order in its lower-case dialect
    // and the plain statement gets the same order appended.
    for (const auto& [label, order, plainOrder, key] :
         {std::tuple{"stock balance list by name", "order by s.hwmc", "ORDER BY s.hwmc", Key{1, true}},
          std::tuple{"stock balance list by code, descending", "order by d.hwbm desc", "ORDER BY d.hwbm DESC", Key{0, true, true}}}) {
        Case c{QString::fromUtf8(label),
               StockBalanceQuery::statement(QString::fromLatin1(order)),
               {{}},
               QByteArray("SELECT d.hwbm,s.hwmc,d.ccjy FROM hw02 d,hw00 s WHERE s.hwbm=d.hwbm ") + plainOrder,
               {{}},
               {},
               {},
               {}};
        c.keys = {key};
        out.push_back(c);
    }
    {
        const StockOutQuery::Statement q = StockOutQuery::statement(
            {QString(), QString(), from, to},
            StockOutQuery::fragments().orderBy({QString(), StockOutQuery::Keys[2], SortDirection::Ascending, SortCaller::Search}));
        Case c{QStringLiteral("stock-out list of a year by name"),
               q.sql,
               {q.values},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.cksl,d.ckje FROM hw01 d,hw00 s WHERE trim(d.kcbz)='3' "
               "AND d.hwsj BETWEEN ?1 AND ?2 AND d.hwbm LIKE ?3 AND s.hwmc LIKE ?4 AND s.hwbm=d.hwbm "
               "ORDER BY s.hwmc,d.hwsj",
               {{stored(from), storedEnd(to), anyPlain, anyPlain}},
               {},
               {},
               {}};
        // The plain copy has no collator and orders names by bytes, so orderColumns stay empty;
        // the window's order (name by the collator, then date) is checked through the keys.
        c.keys = {{3, true}, {0, false}};
        out.push_back(c);
    }
    {
        const SavedQuery q = MovementQuery::list(
            MovementQuery::Sale, {QString(), QString(), QString(), QString(), from, to},
            MovementQuery::listFragments().orderBy({MovementQuery::Sale, MovementQuery::ListKeys[2],
                                                    SortDirection::Ascending, SortCaller::KeyOption}));
        Case c{QStringLiteral("movement list of a year by name"),
               q.statement,
               {q.values},
               "SELECT d.hwsj,d.rkjy,d.hwbm,s.hwmc,d.xsbm,x.xsmc,d.cksl,d.ckje FROM hw01 d,hw00 s,xs00 x "
               "WHERE d.hwbm=s.hwbm AND trim(d.kcbz)<>'2' AND x.xsbm=d.xsbm AND d.hwbm LIKE ?1 AND s.hwmc LIKE ?2 "
               "AND d.xsbm LIKE ?3 AND x.xsmc LIKE ?4 AND d.hwsj BETWEEN ?5 AND ?6 ORDER BY s.hwmc",
               {{anyPlain, anyPlain, anyPlain, anyPlain, stored(from), storedEnd(to)}},
               {},
               {},
               {}};
        c.keys = {{3, true}};
        out.push_back(c);
    }
    {
        // The member window's list of names.
        Case c{QStringLiteral("member names"),
               QStringLiteral("select khmc from kh00 where khzt='1'order by khmc"),
               {{}},
               "SELECT khmc FROM kh00 WHERE khzt='1' ORDER BY khmc",
               {{}},
               {},
               {},
               {}};
        c.keys = {{0, true}};
        out.push_back(c);
    }
    {
        Case c{QStringLiteral("goods search by name"),
               GoodsSearchQuery::statement(QStringLiteral("order by hwmc")),
               {{any, any, any, any, any, zero, big, zero, big}},
               "SELECT hwbm,hwmc,hwlb,hwcd,dwdj,hwds,hwyt FROM hw00 WHERE hwbm LIKE ?1 AND hwmc LIKE ?2 AND hwlb LIKE ?3 "
               "AND hwcd LIKE ?4 AND hwyt LIKE ?5 AND dwdj BETWEEN ?6 AND ?7 AND hwds BETWEEN ?8 AND ?9 ORDER BY hwmc",
               {{anyPlain, anyPlain, anyPlain, anyPlain, anyPlain, raw(zero), raw(big), raw(zero), raw(big)}},
               {},
               {},
               {}};
        c.keys = {{1, true}};
        out.push_back(c);
    }
    {
        // A member's purchases of a year (the consumption window's detail), three members.
        Case c{QStringLiteral("member purchases of a year (x3)"),
               QStringLiteral("select hw01.hwsj, hw00.hwmc, hw00.hwgg, hw00.hwdw, hw01.cksl, hw01.xsje "
                              "from hw01 inner join hw00 on hw01.hwbm = hw00.hwbm "
                              "where trim(hw01.khbm) = ? and hw01.hwsj between ? and ? order by hw01.hwsj, hw00.hwmc"),
               {},
               "SELECT hw01.hwsj, hw00.hwmc, hw00.hwgg, hw00.hwdw, hw01.cksl, hw01.xsje FROM hw01 INNER JOIN hw00 "
               "ON hw01.hwbm = hw00.hwbm WHERE trim(hw01.khbm) = ?1 AND hw01.hwsj BETWEEN ?2 AND ?3 "
               "ORDER BY hw01.hwsj, hw00.hwmc",
               {},
               {},
               {0},
               {}};
        for (int i = 0; i < 3; ++i) {
            // Three members evenly spread: with 30 000 members they are HY000001, HY010001 and
            // HY020001.
            const QString code = QStringLiteral("HY%1").arg(1 + i * sizes.members / 3, 6, 10, QLatin1Char('0'));
            c.layerValues.push_back({code, from, EndOfDay(to)});
            c.plainValues.push_back({code, stored(from), storedEnd(to)});
        }
        c.keys = {{0, false}, {1, true}};
        out.push_back(c);
    }
    addPlans(out);
    return out;
}

// The two lists are built afresh on each call, so their dates and codes always follow the given
// sizes.
std::vector<Case> cases(const Sizes& sizes, Statements which)
{
    return which == Statements::QueryWindows ? queryWindowCases(sizes) : otherWindowCases(sizes);
}

// ---------------------------------------------------------------- running and comparing

using Rows = std::vector<QStringList>;

// One text per value, so rows from the layer, the raw API and the plain copy compare as string
// lists. A currency gives its raw integer and so equals the plain copy's INTEGER; a date gives the
// file's stored text; binary gives hex.
QString canonical(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return QStringLiteral("<null>");
    case Value::Kind::Currency: return QString::number(v.toCurrency().raw());
    case Value::Kind::DateTime: return QString::fromLatin1(dao::StoredDateText(v.datePart(), v.secondsOfDay()));
    case Value::Kind::Integer:
    case Value::Kind::Long: return QString::number(v.toLong());
    case Value::Kind::Binary: return QString::fromLatin1(v.toBinary().toHex());
    case Value::Kind::Text: return v.toText();
    }
    // Reached only for a kind outside the listed cases.
    return QString();
}

void append(Rows& rows, const dao::RowStore& values, int columns)
{
    // Cuts the flat values into rows of `columns`; zero columns give no rows rather than a
    // division by zero, and values left over beyond whole rows are not used.
    for (size_t r = 0; columns > 0 && r < values.size() / size_t(columns); ++r) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << canonical(values.at(r * size_t(columns) + size_t(i)));
        rows.push_back(row);
    }
}

// Keeps the reads of the layer's fields from being optimised away.
long long touched_ = 0;

double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One run through the layer: each statement opened as a dynaset and every field read; with rows,
// the rows each values' run gave after those of the runs before.
double runLayer(Database& db, const Case& c, Rows* rows, std::vector<size_t>* runSizes = nullptr)
{
    QElapsedTimer t;
    t.start();
    for (const Params& values : c.layerValues) {
        Recordset rs = db.openRecordset(c.statement, values);
        const int n = rs.fieldCount();
        if (rows) {
            dao::RowStore read;
            for (; !rs.eof(); rs.moveNext())
                for (int i = 0; i < n; ++i)
                    read.append(rs.value(i));
            const size_t before = rows->size();
            append(*rows, read, n);
            if (runSizes)
                runSizes->push_back(rows->size() - before);
            continue;
        }
        // Every field read once, as a grid fill does.
        for (; !rs.eof(); rs.moveNext())
            for (int i = 0; i < n; ++i)
                touched_ += int(rs.value(i).kind());
    }
    return elapsedMs(t);
}

// Runs the layer's own translated statements on the raw connection, so the difference from
// runLayer is the cost of the layer's dynaset and field reading.
double runRaw(sqlite3* db, const std::vector<dao::FileStatement>& statements, Rows* rows)
{
    QElapsedTimer t;
    t.start();
    for (const dao::FileStatement& s : statements) {
        int columns = 0;
        const dao::RowStore read = runRaw(db, s.sql, s.values, columns);
        if (rows)
            append(*rows, read, columns);
    }
    return elapsedMs(t);
}

// The same plain statement once per values set, rows appended in run order.
double runPlain(sqlite3* db, const QByteArray& sql, const std::vector<Params>& values, Rows* rows)
{
    QElapsedTimer t;
    t.start();
    for (const Params& v : values) {
        int columns = 0;
        const dao::RowStore read = runRaw(db, sql, v, columns);
        if (rows)
            append(*rows, read, columns);
    }
    return elapsedMs(t);
}

// Equal as sets of rows, and in the same order of the given columns.
QString compareRows(const Rows& expected, const Rows& got, const std::vector<int>& orderColumns)
{
    if (expected.size() != got.size())
        return QStringLiteral("%1 rows against %2").arg(expected.size()).arg(got.size());
    for (size_t r = 0; r < got.size(); ++r)
        for (int col : orderColumns)
            if (expected[r].value(col) != got[r].value(col))
                return QStringLiteral("row %1 out of order: %2 against %3").arg(r).arg(expected[r].value(col), got[r].value(col));
    auto sorted = [](Rows rows) {
        std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
            return a.join(QChar(0x1f)) < b.join(QChar(0x1f));
        });
        return rows;
    };
    const Rows a = sorted(expected), b = sorted(got);
    for (size_t r = 0; r < a.size(); ++r)
        if (a[r] != b[r])
            return QStringLiteral("[%1] against [%2]").arg(a[r].join(QStringLiteral(" | ")), b[r].join(QStringLiteral(" | ")));
    return QString();
}

// Two fields of a key as canonical() wrote them: Null first, texts in the collator's order,
// numbers as numbers, dates in their stored form.
int compareKey(const QString& a, const QString& b, bool text)
{
    static const QString null = QStringLiteral("<null>");
    if (a == null || b == null)
        return int(a != null) - int(b != null);
    if (text)
        return dao::ZhCompare(a, b);
    bool numberA = false, numberB = false;
    const qlonglong x = a.toLongLong(&numberA), y = b.toLongLong(&numberB);
    // Integers compare by value, so "9" comes before "10", where text comparison would put it
    // after.
    if (numberA && numberB)
        return x < y ? -1 : x > y;
    // Dates in their stored form sort correctly as text.
    return QString::compare(a, b);
}

// The layer's SQL with its text keys ordered in the SQL by the collator instead of under NOCASE:
// the first through the sort key mszh(), later ones through the collation. Empty when the
// statement orders no text under NOCASE.
QByteArray textInSql(const QByteArray& sql)
{
    // The last ORDER BY is used, so one inside an earlier subquery is left alone; `at + 10` skips
    // the ten characters of " ORDER BY ".
    const qsizetype at = sql.lastIndexOf(" ORDER BY ");
    if (at < 0)
        return {};
    QString tail = QString::fromUtf8(sql.mid(at + 10));
    // Matches a quoted column, a quoted table and column, or a bracketed expression, each followed
    // by COLLATE NOCASE inside brackets.
    static const QRegularExpression key(QStringLiteral("\\(((?:\"[^\"]*\"\\.)?\"[^\"]*\"|\\(.*?\\)) COLLATE NOCASE\\)"));
    QString out;
    qsizetype from = 0;
    bool any = false;
    for (auto it = key.globalMatch(tail); it.hasNext();) {
        const auto m = it.next();
        out += tail.mid(from, m.capturedStart() - from);
        // For example, the tail ("s"."hwmc" COLLATE NOCASE),("d"."hwsj") becomes
        // mszh("s"."hwmc"),("d"."hwsj"). Only a match at the very start of the tail, the first
        // key, takes mszh().
        out += m.capturedStart() == 0 ? QStringLiteral("mszh(%1)").arg(m.captured(1)) : QStringLiteral("(%1 COLLATE ZH)").arg(m.captured(1));
        from = m.capturedEnd();
        any = true;
    }
    if (!any)
        return {};
    out += tail.mid(from);
    return sql.left(at + 10) + out.toUtf8();
}

// The pages a connection reads from its file (not found in its cache) while `run` runs.
long long pagesRead(sqlite3* db, const std::function<void()>& run)
{
    int current = 0, highest = 0;
    // The last argument 1 resets the miss counter, so the second read returns the pages missed
    // during `run` alone.
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
    run();
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
    return current;
}

// Where the rows of each run leave the window's order, or nothing.
QString outOfOrder(const Rows& rows, const std::vector<size_t>& runSizes, const std::vector<Key>& keys)
{
    size_t start = 0;
    for (const size_t n : runSizes) {
        for (size_t r = start + 1; r < start + n; ++r) {
            for (const Key& k : keys) {
                int c = compareKey(rows[r - 1].value(k.column), rows[r].value(k.column), k.text);
                if (k.descending)
                    c = -c;
                // A smaller key settles the pair as in order; an equal one passes to the next key;
                // a greater one reports the pair. The comparison is reversed for a descending key.
                if (c < 0)
                    break;
                if (c > 0)
                    return QStringLiteral("row %1 out of the window's order: [%2] before [%3]")
                        .arg(r)
                        .arg(rows[r - 1].join(QStringLiteral(" | ")), rows[r].join(QStringLiteral(" | ")));
            }
        }
        start += n;
    }
    return QString();
}

// The program's file on the raw API for the plain statements: the engine's own LIKE, the
// layer's money functions.
void openReferenceFile(Connection& c)
{
    // The reference has the program's cipher pages, the collator and the layer's functions, but
    // runs the plain statements with "%%" patterns, so it checks the layer's rows against the same
    // file under the engine's own LIKE.
    c.db = ::bench::rawOpen(DbFilePath(), DatabaseKey().toUtf8());
    // Puts the engine's LIKE back in place of the layer's.
    exec(c.db, "PRAGMA case_sensitive_like = OFF");
}

// Where the layer's rows that tie on every key of the window's order leave the order of their
// first table's row numbers, or nothing: the plain statement on the program's file gives each
// row's number, and its rows put in the window's order, ties by that number, are the layer's.
// Grouped rows have no row number.
QString outOfWrittenOrder(sqlite3* reference, const Case& c, const Rows& layerRows)
{
    // Takes the first table and an optional alias that is not a keyword: "FROM hw01 d,hw00 s"
    // gives hw01 and d, "FROM (hw01 INNER JOIN …" gives hw01 alone, "FROM hw02 WHERE" gives hw02.
    static const QRegularExpression firstTable(QStringLiteral("FROM \\(*(\\w+)(?: (?!INNER|LEFT|WHERE|ORDER)(\\w+))?"));
    const QRegularExpressionMatch m = firstTable.match(QString::fromUtf8(c.plain));
    if (c.keys.empty() || c.plain.contains("GROUP BY") || !c.plain.startsWith("SELECT ") || !m.hasMatch())
        return QString();
    const QString table = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
    // mid(7) drops "SELECT " and the row number goes first, so every key column moves one place to
    // the right in the comparisons below.
    const QByteArray numbered = "SELECT " + table.toUtf8() + ".rowid, " + c.plain.mid(7);
    Rows expected;
    for (const Params& values : c.plainValues) {
        Rows run;
        runPlain(reference, numbered, {values}, &run);
        std::stable_sort(run.begin(), run.end(), [&](const QStringList& a, const QStringList& b) {
            for (const Key& k : c.keys) {
                const int order = compareKey(a.value(k.column + 1), b.value(k.column + 1), k.text);
                if (order != 0)
                    return k.descending ? order > 0 : order < 0;
            }
            // Rows tying on every key fall back to the row number, compared as an integer.
            return a.value(0).toLongLong() < b.value(0).toLongLong();
        });
        for (QStringList& row : run) {
            row.removeFirst();
            expected.push_back(std::move(row));
        }
    }
    // Only the shorter length is walked; a difference in row counts is reported by compareRows
    // before this result is used.
    for (size_t r = 0; r < std::min(expected.size(), layerRows.size()); ++r)
        if (expected[r] != layerRows[r])
            return QStringLiteral("row %1: [%2] where the order written puts [%3]")
                .arg(r)
                .arg(layerRows[r].join(QStringLiteral(" | ")), expected[r].join(QStringLiteral(" | ")));
    return QString();
}

}  // namespace

void GenerateProgramFile(const Sizes& sizes, unsigned seed)
{
    // The generator opens the program's file through OpenDb, so that file must already exist and
    // be reachable.
    Generator(sizes, seed).run();
}

void MakePlainCopy(const QString& plainPath)
{
    // Both the old copy and its journal go, so no earlier copy or unfinished journal carries into
    // the new file.
    QFile::remove(plainPath);
    QFile::remove(plainPath + QStringLiteral("-journal"));
    {
        Connection made;  // ATTACH makes no file on a connection opened without create
        if (sqlite3_open_v2(QFile::encodeName(plainPath).constData(), &made.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail(made.db, "create plain");
    }
    Connection c;
    openProgramFile(c);
    // A single quote in the path is doubled for the SQL literal: a path containing it's is written
    // as 'it''s'.
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(plainPath).replace('\'', "''") + "' AS plain KEY ''";
    exec(c.db, attach);
    // The whole copy runs in one transaction on the attached file.
    exec(c.db, "BEGIN");
    struct Item
    {
        QString type, name, sql;
    };
    std::vector<Item> items;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c.db, "SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            items.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)))});
        sqlite3_finalize(s);
    }
    auto quote = [](QString n) { return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    for (const Item& item : items) {
        // Copies only user tables; MSys-prefixed tables and the engine's own sqlite_ tables are
        // left out.
        if (item.type != QLatin1String("table") || item.name.startsWith(QLatin1String("MSys"))
            || item.name.startsWith(QLatin1String("sqlite_")))
            continue;
        QStringList cols;
        {
            sqlite3_stmt* s = nullptr;
            const QByteArray info = ("PRAGMA main.table_info(" + quote(item.name) + ")").toUtf8();
            sqlite3_prepare_v2(c.db, info.constData(), -1, &s, nullptr);
            // Each column keeps its name, quoted with inner quotes doubled, and gets a type from
            // plainType; constraints and collations are not carried over.
            while (sqlite3_step(s) == SQLITE_ROW)
                cols << quote(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))) + u' '
                            + plainType(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
            sqlite3_finalize(s);
        }
        exec(c.db, ("CREATE TABLE plain." + quote(item.name) + " (" + cols.join(QStringLiteral(", ")) + ")").toUtf8());
        exec(c.db, ("INSERT INTO plain." + quote(item.name) + " SELECT * FROM main." + quote(item.name)).toUtf8());
    }
    static const QRegularExpression collate(QStringLiteral("\\s+COLLATE\\s+\\w+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indexName(QStringLiteral("^(CREATE\\s+(UNIQUE\\s+)?INDEX\\s+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Indexes are created only after every table is filled. COLLATE clauses are removed because
    // the copy is opened without the collator. The "plain." qualifier goes before the index name,
    // and the engine then takes the unqualified table from that same schema.
    for (const Item& item : items) {
        if (item.type != QLatin1String("index"))
            continue;
        QString sql = item.sql;
        sql.remove(collate);
        sql.replace(indexName, QStringLiteral("\\1plain."));
        exec(c.db, sql.toUtf8());
    }
    exec(c.db, "COMMIT");
    // Runs after the commit, so the planner has statistics for the copy's indexes when the plain
    // statements run.
    exec(c.db, "ANALYZE plain");
    exec(c.db, "DETACH DATABASE plain");
}

std::vector<Outcome> CompareStatements(const Sizes& sizes, const QString& plainPath, int repeats,
                                      const QString& only, Statements which)
{
    std::vector<Outcome> outcomes;
    // `only` keeps cases whose name contains it; an empty text keeps all.
    for (const Case& c : cases(sizes, which)) {
        if (!only.isEmpty() && !c.name.contains(only))
            continue;
        Outcome o;
        o.name = c.name;
        // Each way keeps one connection, as a program would; the first run warms it and gives
        // the rows.
        Database db = OpenDb();
        Connection raw, plain;
        openProgramFile(raw);
        openPlainFile(plain, plainPath);
        std::vector<dao::FileStatement> fileStatements;
        // The layer's translation of each values set, run on the raw connection and reused by
        // every timed repeat.
        for (const Params& values : c.layerValues)
            fileStatements.push_back(db.fileStatement(c.statement, values));
        Rows layerRows, rawRows, plainRows, referenceRows;
        std::vector<size_t> runSizes;
        runLayer(db, c, &layerRows, &runSizes);
        runRaw(raw.db, fileStatements, &rawRows);
        // The layer's SQL gives the rows' numbers after their fields.
        if (!layerRows.empty())
            for (QStringList& row : rawRows)
                row = row.mid(0, layerRows.front().size());
        // The plain statement on the copy, untimed, gives the rows for the first comparison.
        runPlain(plain.db, c.plain, c.plainValues, &plainRows);
        QString tieDifference;
        {
            // The reference connection lives only in this scope, so it is closed before any timing
            // starts.
            Connection reference;
            openReferenceFile(reference);
            runPlain(reference.db, c.plain, c.plainValues, &referenceRows);
            tieDifference = outOfWrittenOrder(reference.db, c, layerRows);
        }
        o.rows = qint64(layerRows.size());
        // Each check runs only while no difference is found yet, so the first failing check, in
        // this order, is the one reported: plain, raw, reference as a set, window order, then
        // ties.
        o.difference = compareRows(plainRows, layerRows, c.orderColumns);
        if (o.difference.isEmpty())
            o.difference = compareRows(rawRows, layerRows, c.orderColumns);
        if (o.difference.isEmpty())
            o.difference = compareRows(referenceRows, layerRows, {});
        if (o.difference.isEmpty())
            o.difference = outOfOrder(layerRows, runSizes, c.keys);
        if (o.difference.isEmpty())
            o.difference = tieDifference;
        // Every variant's rows are still read, but they are compared with the plain rows only
        // while no difference is known.
        for (const Plan& p : c.plans) {
            Rows planRows;
            runPlain(plain.db, p.sql, c.plainValues, &planRows);
            if (o.difference.isEmpty())
                o.difference = compareRows(plainRows, planRows, c.orderColumns);
        }
        o.equal = o.difference.isEmpty();
        // With no repeats only the rows are checked and no times or pages are filled in.
        if (repeats <= 0) {  // the rows only
            outcomes.push_back(o);
            continue;
        }

        std::vector<dao::FileStatement> earlier;
        for (const dao::FileStatement& f : fileStatements) {
            const QByteArray sql = textInSql(f.sql);
            if (!sql.isEmpty())
                earlier.push_back({sql, f.values});
        }
        // The collator-in-SQL timing is kept only when every statement of the case has such a
        // form; otherwise it is dropped, so its median never covers fewer runs than the layer's.
        if (earlier.size() != fileStatements.size())
            earlier.clear();
        std::vector<double> layer, rawTimes, plainTimes, earlierTimes;
        std::vector<std::vector<double>> plans(c.plans.size());
        // All ways run in turn within each repeat, so a slow spell of the machine falls on all of
        // them alike.
        for (int r = 0; r < repeats; ++r) {
            layer.push_back(runLayer(db, c, nullptr));
            rawTimes.push_back(runRaw(raw.db, fileStatements, nullptr));
            if (!earlier.empty())
                earlierTimes.push_back(runRaw(raw.db, earlier, nullptr));
            plainTimes.push_back(runPlain(plain.db, c.plain, c.plainValues, nullptr));
            for (size_t p = 0; p < c.plans.size(); ++p)
                plans[p].push_back(runPlain(plain.db, c.plans[p].sql, c.plainValues, nullptr));
        }
        // One more run of each way after the timing measures the pages read from its file with the
        // cache already warm.
        o.programPages = pagesRead(raw.db, [&] { runRaw(raw.db, fileStatements, nullptr); });
        o.plainPages = pagesRead(plain.db, [&] { runPlain(plain.db, c.plain, c.plainValues, nullptr); });
        o.layerMs = ::bench::median(layer);
        if (!earlierTimes.empty())
            o.textInSqlMs = ::bench::median(earlierTimes);
        o.rawMs = ::bench::median(rawTimes);
        o.plainMs = ::bench::median(plainTimes);
        // The plain statement as written is the first best; a variant replaces it only with a
        // strictly lower median.
        o.bestMs = o.plainMs;
        o.bestPlan = QStringLiteral("as written");
        for (size_t p = 0; p < c.plans.size(); ++p) {
            const double m = ::bench::median(plans[p]);
            if (m < o.bestMs) {
                o.bestMs = m;
                o.bestPlan = c.plans[p].label;
            }
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

namespace {

QString planOf(sqlite3* db, const QByteArray& sql, const Params& values)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray q = "EXPLAIN QUERY PLAN " + sql;
    // A statement that cannot be explained gives a line with the engine's message rather than an
    // exception.
    if (sqlite3_prepare_v2(db, q.constData(), int(q.size()), &s, nullptr) != SQLITE_OK)
        return QStringLiteral("    (cannot explain: %1)\n").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    for (size_t i = 0; i < values.size(); ++i)
        bindValue(s, int(i) + 1, values[i]);
    QString out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out += QStringLiteral("    %1\n").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))));
    sqlite3_finalize(s);
    return out;
}

}  // namespace

QStringList StatementNames(const Sizes& sizes, Statements which)
{
    QStringList names;
    for (const Case& c : cases(sizes, which))
        names << c.name;
    return names;
}

// Explains only the first values set of each case; every case built here holds at least one. Both
// the program file's plan of the layer's translated SQL and the copy's plans are listed.
QString ExplainStatements(const Sizes& sizes, const QString& plainPath, const QString& only, Statements which)
{
    QString out;
    Database db = OpenDb();
    Connection raw, plain;
    openProgramFile(raw);
    openPlainFile(plain, plainPath);
    for (const Case& c : cases(sizes, which)) {
        if (!only.isEmpty() && !c.name.contains(only))
            continue;
        const dao::FileStatement f = db.fileStatement(c.statement, c.layerValues.front());
        out += QStringLiteral("== %1\n  layer SQL: %2\n  program file plan:\n%3  plain SQL: %4\n  plain plan:\n%5")
                   .arg(c.name, QString::fromUtf8(f.sql), planOf(raw.db, f.sql, f.values), QString::fromUtf8(c.plain),
                        planOf(plain.db, c.plain, c.plainValues.front()));
        for (const Plan& p : c.plans)
            out += QStringLiteral("  plain plan [%1]:\n%2").arg(p.label, planOf(plain.db, p.sql, c.plainValues.front()));
    }
    return out;
}

// Each of five runs opens new connections, so every page comes from the file and not from the
// cache. The timed part is the scan alone, without the open. cost.pages comes from the last run's
// cache misses.
PageCost MeasurePageCost(const QString& plainPath)
{
    PageCost cost;
    // The sum of a column no index holds: every page of the table is read.
    const QByteArray scan = "SELECT sum(xsje) FROM hw01 NOT INDEXED";
    std::vector<double> program, plainTimes;
    for (int run = 0; run < 5; ++run) {
        {
            Connection c;
            openProgramFile(c);
            QElapsedTimer t;
            t.start();
            cost.pages = pagesRead(c.db, [&] { exec(c.db, scan); });
            program.push_back(elapsedMs(t));
        }
        {
            Connection c;
            openPlainFile(c, plainPath);
            QElapsedTimer t;
            t.start();
            exec(c.db, scan);
            plainTimes.push_back(elapsedMs(t));
        }
    }
    cost.programMs = ::bench::median(program);
    cost.plainMs = ::bench::median(plainTimes);
    return cost;
}

QString FormatPages(const std::vector<Outcome>& outcomes, const PageCost& cost)
{
    // The cipher's cost per page is the time the program's file takes over the copy, divided by
    // its pages: 300 ms against 100 ms over 10 000 pages is 0.02 ms a page, printed as 20.0 ms a 1
    // 000 pages. With no pages read the cost is 0.
    const double perPage = cost.pages > 0 ? (cost.programMs - cost.plainMs) / double(cost.pages) : 0;
    QString out = QStringLiteral("hw01 read whole, %1 pages: program file %2 ms, plain file %3 ms: the cipher %4 ms a 1 000 pages\n")
                      .arg(cost.pages)
                      .arg(cost.programMs, 0, 'f', 1)
                      .arg(cost.plainMs, 0, 'f', 1)
                      .arg(perPage * 1000, 0, 'f', 1);
    // A negative field width pads on the right, so the statement names line up on the left.
    out += QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("statement"), -40)
               .arg(QStringLiteral("program pages"), 14)
               .arg(QStringLiteral("plain pages"), 12)
               .arg(QStringLiteral("cipher ms (pages x cost)"), 26);
    for (const Outcome& o : outcomes)
        out += QStringLiteral("%1 %2 %3 %4\n")
                   .arg(o.name, -40)
                   .arg(o.programPages, 14)
                   .arg(o.plainPages, 12)
                   .arg(double(o.programPages) * perPage, 26, 'f', 1);
    return out;
}

QString FormatOutcomes(const std::vector<Outcome>& outcomes)
{
    QString out = QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                      .arg(QStringLiteral("statement"), -40)
                      .arg(QStringLiteral("rows"), 8)
                      .arg(QStringLiteral("layer ms"), 9)
                      .arg(QStringLiteral("raw ms"), 9)
                      .arg(QStringLiteral("plain ms"), 9)
                      .arg(QStringLiteral("best ms"), 9)
                      .arg(QStringLiteral("layer/best  layer/raw"), 22)
                      .arg(QStringLiteral("best plain plan"));
    // The header is first built with eight fields and the text-in-SQL column is then put in front
    // of the plan title.
    out.replace(QStringLiteral("best plain plan"), QStringLiteral("text in SQL ms  best plain plan"));
    for (const Outcome& o : outcomes) {
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8  %9%10\n")
                   .arg(o.name, -40)
                   .arg(o.rows, 8)
                   .arg(o.layerMs, 9, 'f', 1)
                   .arg(o.rawMs, 9, 'f', 1)
                   .arg(o.plainMs, 9, 'f', 1)
                   .arg(o.bestMs, 9, 'f', 1)
                   .arg(o.bestMs > 0 ? o.layerMs / o.bestMs : 0, 10, 'f', 2)
                   .arg(o.rawMs > 0 ? o.layerMs / o.rawMs : 0, 11, 'f', 2)
                   .arg((o.textInSqlMs > 0 ? QString::number(o.textInSqlMs, 'f', 1) : QStringLiteral("-")).rightJustified(14)
                        + QStringLiteral("  ") + o.bestPlan)
                   .arg(o.equal ? QString() : QStringLiteral("  RESULTS DIFFER: ") + o.difference);
    }
    return out;
}

}  // namespace ms::bench
