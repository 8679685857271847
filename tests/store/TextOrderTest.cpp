#include "store/dao/RecordsetImpl.h"
#include "store/dao/TextOrder.h"
#include "store/dao/Transaction.h"
#include "store/dao/ZhCollation.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

using namespace ms::dao;

namespace {

using Row = std::vector<Value>;
using Rows = std::vector<Row>;

// Texts that the byte order under NOCASE and the text order place differently, and some they
// agree on: punctuation ('_' after the capitals in bytes, before the digits in the collator),
// digits and letters of both cases, Chinese (pinyin, not code points), other scripts' letters of
// other case, a character outside the basic plane, a NUL.
const QStringList kCodes = {
    QStringLiteral("a-b"), QStringLiteral("a_b"), QStringLiteral("a.b"), QStringLiteral("ab"), QStringLiteral("a b"),
    QStringLiteral("_x"), QStringLiteral("-x"), QStringLiteral(".x"), QStringLiteral("x"), QStringLiteral("M0001"),
    QStringLiteral("m0002"), QStringLiteral("0M"), QStringLiteral("9z"), QStringLiteral("阿胶"), QStringLiteral("茶叶"),
    QStringLiteral("可乐"), QStringLiteral("苹果"), QStringLiteral("张三"), QStringLiteral("张 三"), QStringLiteral("ABC"),
    QStringLiteral("Abd"), QStringLiteral("Ａbc"), QStringLiteral("ábc"), QStringLiteral("ÁBC"), QStringLiteral("abc "),
    QStringLiteral("😀"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("Z"),
};
// Names with repeats, some equal but for the case of A-Z.
const QStringList kNames = {QStringLiteral("可乐"), QStringLiteral("阿胶"), QStringLiteral("abc"), QStringLiteral("ABC"),
                            QStringLiteral("苹果"), QStringLiteral("M0001"), QStringLiteral("m0001"),
                            QStringLiteral("a-b"), QStringLiteral("a_b"), QStringLiteral("可乐")};
const QStringList kKinds = {QStringLiteral("饮料"), QStringLiteral("补品"), QStringLiteral("水果")};

struct Key
{
    int column;
    bool text;
    bool descending = false;
};

// The collator's order of two rows by the keys; other values as the file orders them.
int reference(const Row& a, const Row& b, const std::vector<Key>& keys)
{
    for (const Key& k : keys) {
        const Value& x = a[size_t(k.column)];
        const Value& y = b[size_t(k.column)];
        int c = 0;
        if (k.text && !x.isNull() && !y.isNull())
            c = ZhCompare(x.toText(), y.toText());
        else if (x.kind() == Value::Kind::DateTime)
            c = x.toDateTime() < y.toDateTime() ? -1 : y.toDateTime() < x.toDateTime();
        else if (!x.isNull() && !y.isNull())
            c = x.toLong() < y.toLong() ? -1 : x.toLong() > y.toLong();
        else
            c = int(y.isNull()) - int(x.isNull());
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

Rows rowsOf(Recordset rs)
{
    Rows out;
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        for (int i = 0; i < rs.fieldCount(); ++i)
            r.push_back(rs.value(i));
        out.push_back(r);
    }
    return out;
}

QStringList texts(const Rows& rows)
{
    QStringList out;
    for (const Row& r : rows) {
        QStringList fields;
        for (const Value& v : r)
            fields << v.debugString();
        out << fields.join(QStringLiteral(" | "));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class TextOrder : public ms::test::DbFixture
{
protected:
    void SetUp() override
    {
        db = open();
        Transaction together(db);
        for (int i = 0; i < kCodes.size(); ++i) {
            db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwlb, hwyt) values (?, ?, ?, ' ')"),
                       {kCodes[i], kNames[i % kNames.size()], kKinds[i % kKinds.size()]}, ExecOption::FailOnError);
            db.execute(QStringLiteral("insert into hw02 values (?, 1, 1, 0, ?)"), {kCodes[i], i}, ExecOption::FailOnError);
        }
        // One goods item's movements, several a day, their summaries in no order.
        for (int i = 0; i < 3 * kNames.size(); ++i)
            db.execute(QStringLiteral("insert into hw01 (hwsj, hwbm, khbm, hwdd, xsbm, rkjy, rksl, rkje, cksl, ckje, xsje, kcbz) "
                                      "values (?, 'SP01', ' ', ' ', ' ', ?, 0, 0, ?, 0, 0, '3')"),
                       {QDate(2024, 3, 1 + (i * 7) % 3), kNames[(i * 3) % kNames.size()], i}, ExecOption::FailOnError);
        together.commit();
    }
    Database db;
};

}  // namespace

TEST_F(TextOrder, RowsComeInTheCollatorsOrderWhateverTheTexts)
{
    struct Case
    {
        const char* statement;
        std::vector<Key> keys;
        const char* unordered;  // the same rows in no order; none: the count of groups is checked
    };
    const Case cases[] = {
        {"select hwbm from hw02 order by hwbm", {{0, true}}, "select hwbm from hw02"},
        {"select d.hwbm, s.hwmc, d.ccjy from hw02 d, hw00 s where s.hwbm=d.hwbm order by d.hwbm", {{0, true}},
         "select d.hwbm, s.hwmc, d.ccjy from hw02 d, hw00 s where s.hwbm=d.hwbm"},
        {"select d.hwbm, s.hwmc, d.ccjy from hw02 d, hw00 s where s.hwbm=d.hwbm order by s.hwmc desc, d.ccjy",
         {{1, true, true}, {2, false}}, "select d.hwbm, s.hwmc, d.ccjy from hw02 d, hw00 s where s.hwbm=d.hwbm"},
        {"select hwmc, hwbm from hw00 order by hwmc, hwbm desc", {{0, true}, {1, true, true}}, "select hwmc, hwbm from hw00"},
        {"select hwmc as m, hwbm from hw00 order by m desc, hwbm", {{0, true, true}, {1, true}}, "select hwmc, hwbm from hw00"},
        // A key that is no result column: ordered in the file by the text order itself.
        {"select hwlb, hwmc, hwbm from hw00 order by hwlb desc, trim(hwmc), hwbm", {{0, true, true}, {1, true}, {2, true}},
         "select hwlb, hwmc, hwbm from hw00"},
        // One goods item's ledger: by date, and the summaries of a day in the text order.
        {"select hwsj, rkjy, cksl from hw01 where hwbm = 'sp01' order by hwsj, rkjy", {{0, false}, {1, true}},
         "select hwsj, rkjy, cksl from hw01 where hwbm = 'SP01'"},
        {"select hwsj, rkjy, cksl from hw01 where hwbm = 'SP01' order by hwsj desc, rkjy desc, cksl",
         {{0, false, true}, {1, true, true}, {2, false}}, "select hwsj, rkjy, cksl from hw01"},
        {"select distinct hwmc from hw00 order by hwmc desc", {{0, true, true}}, nullptr},
        // Groups come out in the order of their keys.
        {"select hwmc, count(*) from hw00 group by hwmc", {{0, true}}, nullptr},
        {"select hwlb, hwmc, sum(ccjy) from hw00 s, hw02 d where s.hwbm = d.hwbm group by hwlb, hwmc",
         {{0, true}, {1, true}}, nullptr},
    };
    for (const Case& c : cases) {
        const Rows rows = rowsOf(db.openRecordset(QString::fromUtf8(c.statement)));
        ASSERT_GT(rows.size(), 1u) << c.statement;
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(reference(rows[i - 1], rows[i], c.keys), 0) << c.statement << ": row " << i;
        if (c.unordered) {
            EXPECT_EQ(texts(rows), texts(rowsOf(db.openRecordset(QString::fromUtf8(c.unordered))))) << c.statement;
        } else {
            // One row a group, and no two groups whose keys are equal texts.
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_LT(reference(rows[i - 1], rows[i], c.keys), 0) << c.statement << ": row " << i;
        }
    }
}

TEST_F(TextOrder, TheFileWalksItsIndexWhereOneKeepsTheOrder)
{
    // The stock balance list and one goods item's ledger: no sort in the file.
    for (const char* statement :
         {"select d.hwbm, s.hwmc, d.ccjy from hw02 d, hw00 s where s.hwbm=d.hwbm order by d.hwbm",
          "select hwsj, rkjy, rksl, rkje, cksl, ckje from hw01 where hwbm=? and hwsj between ? and ? order by hwsj, rkjy"}) {
        const FileStatement f = db.fileStatement(QString::fromUtf8(statement),
                                                 std::string_view(statement).find('?') == std::string_view::npos
                                                     ? Params()
                                                     : Params{QStringLiteral("SP01"), QDate(2024, 1, 1), QDate(2024, 12, 31)});
        const QString plan = ms::test::QueryPlan(f.sql);
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << statement << "\n" << plan.toStdString();
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX"))) << statement << "\n" << plan.toStdString();
    }
    // A name no index starts with: the file sorts every row anyway, by the text order's own key.
    EXPECT_TRUE(db.fileStatement(QStringLiteral("select d.hwbm, s.hwmc from hw02 d, hw00 s where s.hwbm=d.hwbm order by s.hwmc"))
                    .sql.contains("ORDER BY mszh("));
}

TEST(TextOrderInMemory, OnlyRowsOutOfTheTextOrderMoveAndEqualKeysKeepTheirPlaces)
{
    // Rows as a file ordered them by (date, text under NOCASE). The collator puts punctuation
    // first, then Chinese by pinyin (茶叶 cha before 可乐 ke, though its code point is higher),
    // then the Latin letters; "b" and "B" are one key and keep their order.
    const QDate d1(2024, 1, 1), d2(2024, 1, 2);
    const std::vector<std::pair<QDate, QString>> file = {
        {d1, QStringLiteral("a")},  {d1, QStringLiteral("b")},  {d1, QStringLiteral("B")}, {d1, QStringLiteral("可乐")},
        {d1, QStringLiteral("茶叶")}, {d2, QStringLiteral("_x")}, {d2, QStringLiteral("x")}, {d2, QStringLiteral("可乐")},
    };
    RowStore rows;
    for (size_t i = 0; i < file.size(); ++i) {
        rows.append(Value(file[i].first));
        rows.append(Value(file[i].second));
        rows.append(Value(static_cast<long long>(i)));
    }
    RestoreTextOrder(rows, 3, {{0, false, false}, {1, true, false}});
    std::vector<long long> order;
    for (size_t r = 0; r < file.size(); ++r)
        order.push_back(rows.at(r * 3 + 2).toLong());
    EXPECT_EQ(order, (std::vector<long long>{4, 3, 0, 1, 2, 5, 7, 6}));
}

namespace {

// The file's NOCASE order: the UTF-8 bytes with A-Z folded, a shorter text first on a common start.
int nocase(const QString& a, const QString& b)
{
    auto fold = [](QString s) {
        for (QChar& c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s.toUtf8();
    };
    const QByteArray x = fold(a), y = fold(b);
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    return c != 0 ? (c > 0) - (c < 0) : (x.size() > y.size()) - (x.size() < y.size());
}

// Two rows by the keys: texts by `text`, numbers as numbers, Null first.
int byKeys(const Row& a, const Row& b, const std::vector<OrderKey>& keys, int (*text)(const QString&, const QString&))
{
    for (const OrderKey& k : keys) {
        const Value& x = a[size_t(k.column)];
        const Value& y = b[size_t(k.column)];
        int c = 0;
        if (x.isNull() || y.isNull())
            c = int(y.isNull()) - int(x.isNull());
        else if (k.text)
            c = text(x.toText(), y.toText());
        else
            c = x.toLong() < y.toLong() ? -1 : x.toLong() > y.toLong();
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

int collator(const QString& a, const QString& b) { return ZhCompare(a, b); }

}  // namespace

TEST(TextOrderInMemory, GivesTheCollatorsOrderOfTheFilesRowsWhateverTheKeys)
{
    // Rows as the file orders them (stably, texts under NOCASE), put in order in memory, against
    // the same rows sorted stably by the collator: equal keys keep the file's order either way.
    const QStringList pool = {QStringLiteral("可乐"), QStringLiteral("茶叶"), QStringLiteral("阿胶"), QStringLiteral("abc"),
                              QStringLiteral("ABC"), QStringLiteral("Abd"), QStringLiteral("a-b"), QStringLiteral("a_b"),
                              QStringLiteral("_x"), QStringLiteral("M0001"), QStringLiteral("m0001"), QStringLiteral("张三"),
                              QStringLiteral("张 三"), QStringLiteral("ábc"), QStringLiteral("Ａbc"), QString()};
    const std::vector<std::vector<OrderKey>> cases = {
        {{0, true, false}},
        {{0, true, true}},
        {{0, true, false}, {1, false, false}},
        {{1, false, false}, {0, true, false}},
        {{1, false, true}, {0, true, true}, {2, true, false}},
        {{0, true, false}, {2, true, true}, {1, false, false}},
        {{2, true, false}, {0, true, false}},
    };
    QRandomGenerator rng(20241214);
    for (size_t c = 0; c < cases.size(); ++c) {
        for (int trial = 0; trial < 20; ++trial) {
            Rows file;
            const int n = 1 + int(rng.bounded(60));
            for (int i = 0; i < n; ++i) {
                auto text = [&]() -> Value {
                    const QString& t = pool[rng.bounded(int(pool.size()))];
                    return t.isEmpty() ? Value() : Value(t);
                };
                file.push_back({text(), Value(static_cast<long long>(rng.bounded(3))), text(), Value(static_cast<long long>(i))});
            }
            std::stable_sort(file.begin(), file.end(), [&](const Row& a, const Row& b) { return byKeys(a, b, cases[c], nocase) < 0; });
            Rows expected = file;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const Row& a, const Row& b) { return byKeys(a, b, cases[c], collator) < 0; });
            RowStore rows;
            for (const Row& r : file)
                for (const Value& v : r)
                    rows.append(Value(v));
            RestoreTextOrder(rows, 4, cases[c]);
            std::vector<long long> got, want;
            for (size_t r = 0; r < file.size(); ++r) {
                got.push_back(rows.at(r * 4 + 3).toLong());
                want.push_back(expected[r][3].toLong());
            }
            ASSERT_EQ(got, want) << "keys case " << c << ", trial " << trial;
        }
    }
}

TEST(TextOrderInMemory, RowsTiedOnEveryKeyComeInTheOrderOfTheirRowNumbers)
{
    // Rows as the file orders them by their keys, texts under NOCASE and ties in any order, each
    // with the row numbers of two tables; against the same rows sorted by the collator's order of
    // the keys, then by the numbers.
    const QStringList pool = {QStringLiteral("可乐"),
                              QStringLiteral("茶叶"),
                              QStringLiteral("abc"),
                              QStringLiteral("ABC"),
                              QStringLiteral("a_b"),
                              QStringLiteral("a1b"),
                              QString()};
    const std::vector<std::vector<OrderKey>> cases = {
        {{1, false, false}},
        {{1, false, true}, {0, true, false}},
        {{0, true, true}, {2, true, false}},
        {{2, true, false}, {1, false, false}, {0, true, true}},
    };
    QRandomGenerator rng(20241215);
    for (size_t c = 0; c < cases.size(); ++c) {
        for (int trial = 0; trial < 20; ++trial) {
            struct Numbered
            {
                Row row;
                std::int64_t first, second;
            };
            std::vector<Numbered> file;
            const int n = 1 + int(rng.bounded(60));
            for (int i = 0; i < n; ++i) {
                auto text = [&]() -> Value {
                    const QString& t = pool[rng.bounded(int(pool.size()))];
                    return t.isEmpty() ? Value() : Value(t);
                };
                file.push_back(
                    {{text(), Value(static_cast<long long>(rng.bounded(3))), text(), Value(static_cast<long long>(i))},
                     rng.bounded(5),
                     rng.bounded(1000)});
            }
            std::stable_sort(file.begin(), file.end(), [&](const Numbered& a, const Numbered& b) {
                return byKeys(a.row, b.row, cases[c], nocase) < 0;
            });
            std::vector<Numbered> expected = file;
            std::stable_sort(expected.begin(), expected.end(), [&](const Numbered& a, const Numbered& b) {
                const int order = byKeys(a.row, b.row, cases[c], collator);
                return order != 0 ? order < 0 : std::pair(a.first, a.second) < std::pair(b.first, b.second);
            });
            RowStore rows;
            std::vector<std::int64_t> numbers;
            for (const Numbered& r : file) {
                for (const Value& v : r.row)
                    rows.append(Value(v));
                numbers.push_back(r.first);
                numbers.push_back(r.second);
            }
            std::vector<OrderKey> textKeys;
            if (std::any_of(cases[c].begin(), cases[c].end(), [](const OrderKey& k) { return k.text; }))
                textKeys = cases[c];
            PutInOrder(rows, 4, textKeys, {cases[c], &numbers, 2});
            std::vector<long long> got, want;
            for (size_t r = 0; r < file.size(); ++r) {
                got.push_back(rows.at(r * 4 + 3).toLong());
                want.push_back(expected[r].row[3].toLong());
            }
            ASSERT_EQ(got, want) << "keys case " << c << ", trial " << trial;
        }
    }
}
