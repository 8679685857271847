/*
 * Checks the zh_CN text order that ZhCompare and ZhSortKey implement, and that the database
 * applies it in statements and indexes. The pure tests compare ZhCompare against a QCollator
 * reference for ASCII texts. They also check that it is a total order whose only equality is
 * A-to-Z letter case, and that the sort keys' byte order agrees with it. The database tests run on
 * five goods rows given out of order. They then check ORDER BY, GROUP BY, DISTINCT, MIN/MAX,
 * comparisons, index order and seeks.
 */
#include "store/dao/ZhCollation.h"
#include "support/DbFixture.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

using namespace ms::dao;

namespace {

// Maps any comparison result to -1, 0 or 1, so results of different size compare equal.
int sign(int v) { return (v > 0) - (v < 0); }

// The order as its definition states it, through the collator alone: the zh_CN collator
// without regard to case on the case-folded texts, ties broken by those texts' code units.
int reference(const QString& a, const QString& b)
{
    QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
    const int r = c.compare(fa, fb);
    return r != 0 ? sign(r) : sign(QString::compare(fa, fb));
}

// Reads one field from every record up to the end, as text.
QStringList column(Recordset rs, int field = 0)
{
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(field).toText();
    return out;
}

// The four names in pinyin order: a, cha, ke, ping.
const QStringList kPinyin = {QStringLiteral("阿胶"), QStringLiteral("茶叶"), QStringLiteral("可乐"),
                             QStringLiteral("苹果")};

}  // namespace

TEST(ZhOrder, AsciiTextsFollowTheCollator)
{
    // Punctuation, digits, letters of both cases, blanks and control characters: the fast path
    // for ASCII texts must give the collator's answer.
    const QString alphabet = QStringLiteral("aAbBzZ09 _-.,;:!?'\"()[]{}@*/\\&#%`^+<=>|~$") + QChar(1) + QChar(9) + QChar(127);
    // A fixed seed, so the same texts are drawn on every run.
    QRandomGenerator rng(20240501);
    // The fixed texts cover the empty string, codes differing only in case, blank against hyphen,
    // and a control character. Random texts of up to five characters follow.
    QStringList texts = {QString(), QStringLiteral("M0001"), QStringLiteral("m0001"), QStringLiteral("a-b"),
                         QStringLiteral("ab"), QStringLiteral("a b"), QString(QChar(1))};
    for (int i = 0; i < 400; ++i) {
        QString s;
        const int n = rng.bounded(6);
        for (int k = 0; k < n; ++k)
            s += alphabet[rng.bounded(int(alphabet.size()))];
        texts << s;
    }
    for (const QString& a : texts)
        for (int k = 0; k < 20; ++k) {
            const QString& b = texts[rng.bounded(int(texts.size()))];
            // The reference is used only here, on ASCII texts, where it folds the same letters
            // that ZhCompare treats as case.
            ASSERT_EQ(sign(ZhCompare(a, b)), reference(a, b)) << a.toStdString() << " | " << b.toStdString();
        }
}

TEST(ZhOrder, IsATotalOrderWhoseEqualityIgnoresCaseOnly)
{
    const QStringList texts = {
        QStringLiteral("阿胶"), QStringLiteral("茶叶"), QStringLiteral("可乐"), QStringLiteral("苹果"),
        QStringLiteral("苹果A"), QStringLiteral("苹果a"), QStringLiteral("ABC"), QStringLiteral("abc"),
        QStringLiteral("Abd"), QStringLiteral("Ａbc"), QStringLiteral("ábc"), QStringLiteral("abc "),
        QStringLiteral("张三"), QStringLiteral("张 三"), QStringLiteral("1号"), QStringLiteral("M0001"),
        QStringLiteral("m0001"), QString(), QStringLiteral("　"), QStringLiteral("ß"), QStringLiteral("SS"),
    };
    // With 21 texts this checks every pair for antisymmetry, and every triple (9261 of them) for
    // transitivity.
    for (const QString& a : texts)
        for (const QString& b : texts) {
            const int ab = sign(ZhCompare(a, b));
            EXPECT_EQ(ab, -sign(ZhCompare(b, a))) << a.toStdString() << " | " << b.toStdString();
            // Two texts are equal exactly when their case-folded forms are the same.
            EXPECT_EQ(ab == 0, a.toCaseFolded() == b.toCaseFolded()) << a.toStdString() << " | " << b.toStdString();
            for (const QString& c : texts)
                if (ab <= 0 && ZhCompare(b, c) <= 0) {
                    EXPECT_LE(ZhCompare(a, c), 0) << a.toStdString() << " | " << b.toStdString() << " | " << c.toStdString();
                }
        }
    for (int i = 1; i < kPinyin.size(); ++i)
        EXPECT_LT(ZhCompare(kPinyin[i - 1], kPinyin[i]), 0);
}

class Collation : public ms::test::DbFixture {
protected:
    void SetUp() override
    {
        db = open();
        // Codes and names out of order, one name twice with other letter case in its code.
        const char16_t* rows[][3] = {{u"G04", u"苹果", u"水果"}, {u"G02", u"可乐", u"饮料"},
                                     {u"G01", u"阿胶", u"补品"}, {u"G03", u"茶叶", u"饮料"},
                                     {u"g05", u"可乐", u"饮料"}};
        // The rows are inserted with FailOnError, so a rejected row stops the fixture instead of
        // thinning the data.
        for (const auto& r : rows)
            db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwlb, hwyt) values (?, ?, ?, ' ')"),
                       {QString::fromUtf16(r[0]), QString::fromUtf16(r[1]), QString::fromUtf16(r[2])},
                       ExecOption::FailOnError);
    }
    Database db;
};

TEST_F(Collation, NamesSortInPinyinOrderInStatementsAndIndexes)
{
    // DISTINCT merges the two 可乐 rows, leaving four names.
    EXPECT_EQ(column(db.openRecordset(QStringLiteral("select distinct hwmc from hw00 order by hwmc"))), kPinyin);
    EXPECT_EQ(column(db.openRecordset(QStringLiteral("select hwmc, count(*) from hw00 group by hwmc"))), kPinyin);
    // Descending on the trimmed names reverses the pinyin order.
    EXPECT_EQ(column(db.openRecordset(QStringLiteral("select trim(hwmc) as m from hw00 group by trim(hwmc) order by m desc"))),
              (QStringList{kPinyin[3], kPinyin[2], kPinyin[1], kPinyin[0]}));
    // Names as keys: the index keeps the same order for moves.
    for (const QString& n : kPinyin)
        db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, 'x', '1')"), {n + QStringLiteral("店")});
    // Each name gets the suffix 店 as a customer key. Reading the keys through the index and
    // chopping the suffix off must give pinyin order back.
    Recordset rs = db.openTable(QStringLiteral("kh00"));
    rs.setIndex(QStringLiteral("khbmi"));
    QStringList keys;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        keys << rs.value(0).toText().chopped(1);
    EXPECT_EQ(keys, kPinyin);
    // MIN and MAX also follow pinyin, so the first and last names come out.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select min(hwmc), max(trim(hwmc)) from hw00")).value(0),
              Value(kPinyin.first()));
    EXPECT_EQ(db.openRecordset(QStringLiteral("select min(hwmc), max(trim(hwmc)) from hw00")).value(1),
              Value(kPinyin.last()));
}

TEST_F(Collation, EqualityIgnoresLetterCaseEverywhere)
{
    // 'G05' finds the row stored as g05.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm = ?"), {"G05"}).recordCount(), 1);
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where trim(hwbm) = 'g01'")).recordCount(), 1);
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm in ('g01', 'G02')")).recordCount(), 2);
    // Only G01 and G02 fall between 'g01' and 'G02'.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm between 'g01' and 'G02'")).recordCount(), 2);
    // G and g count as one value, so a single first letter remains.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select distinct left(hwbm, 1) from hw00")).recordCount(), 1);
    // Full-width letters are other letters, not other case.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm = 'Ｇ01'")).recordCount(), 0);
    Recordset rs = db.openTable(QStringLiteral("hw00"));
    rs.setIndex(QStringLiteral("hwbmi"));
    // An index seek for "g03" lands on G03.
    rs.seek(QStringLiteral("="), {"g03"});
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.value(0), Value("G03"));
}

TEST(ZhOrder, CaseIsTheLettersAToZOnly)
{
    // Other scripts' letters of other case are other texts, next to each other in the order.
    EXPECT_EQ(ZhCompare(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
    // Á/á, Ａ/ａ and Σ/σ stay distinct texts. Both Á and á still sort before "abd", next to the
    // plain letters.
    EXPECT_NE(ZhCompare(QStringLiteral("Ábc"), QStringLiteral("ábc")), 0);
    EXPECT_NE(ZhCompare(QStringLiteral("ＡＢ"), QStringLiteral("ａｂ")), 0);
    EXPECT_NE(ZhCompare(QStringLiteral("ΣΑ"), QStringLiteral("σα")), 0);
    EXPECT_LT(ZhCompare(QStringLiteral("Ábc"), QStringLiteral("abd")), 0);
    EXPECT_LT(ZhCompare(QStringLiteral("ábc"), QStringLiteral("abd")), 0);
}

TEST(ZhOrder, SortKeysCompareAsTheTextsDo)
{
    // QChar(0) and the emoji's surrogate halves test keys for texts that contain a nul or an
    // unpaired half.
    const QString alphabet = QStringLiteral("aAbBzZ09 _-.阿胶茶叶可乐苹果张三ÁáＡａΣσ😀") + QChar(0) + QChar(1);
    QRandomGenerator rng(20240612);
    QStringList texts = {QString(), QStringLiteral("M0001"), QStringLiteral("m0001"), QStringLiteral("阿"),
                         QStringLiteral("阿a"), QStringLiteral("阿A")};
    for (int i = 0; i < 300; ++i) {
        QString s;
        const int n = rng.bounded(5);
        for (int k = 0; k < n; ++k)
            s += alphabet[rng.bounded(int(alphabet.size()))];
        texts << s;  // a lone half of a surrogate pair now and then, as a pasted text may hold
    }
    // Compares the keys byte by byte over the shorter length, and a shorter key that is a prefix
    // sorts first. This is the order the keys must reproduce.
    auto bytes = [](const QByteArray& a, const QByteArray& b) {
        const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
        return c != 0 ? sign(c) : sign(int(a.size() - b.size()));
    };
    for (const QString& a : texts)
        for (int k = 0; k < 30; ++k) {
            const QString& b = texts[rng.bounded(int(texts.size()))];
            ASSERT_EQ(bytes(ZhSortKey(a), ZhSortKey(b)), sign(ZhCompare(a, b))) << a.toStdString() << " | " << b.toStdString();
        }
}

TEST_F(Collation, KeysDifferingInOtherCaseAreOtherKeysAndOrderGoesByTheTextOrder)
{
    // Both inserts succeed, so keys that differ only in a non-ASCII letter's case are separate
    // keys.
    db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values (?, ?, ' ')"), {QStringLiteral("Á01"), "x"},
               ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values (?, ?, ' ')"), {QStringLiteral("á01"), "x"},
               ExecOption::FailOnError);
    // Each of the two keys matches only itself, while 'g01' still finds G01.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm = ?"), {QStringLiteral("á01")}).recordCount(), 1);
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwbm = ?"), {"g01"}).recordCount(), 1);
    // Greater and less go by pinyin, not by code points.
    EXPECT_EQ(column(db.openRecordset(QStringLiteral("select hwmc from hw00 where hwmc > ? and hwmc <= ? order by hwmc"),
                                      {kPinyin[0], kPinyin[2]})),
              (QStringList{kPinyin[1], kPinyin[2], kPinyin[2]}));
    // Groups come out in pinyin order of their keys.
    EXPECT_EQ(column(db.openRecordset(QStringLiteral("select hwlb, count(*) from hw00 where hwmc <> 'x' group by hwlb"))),
              (QStringList{QStringLiteral("补品"), QStringLiteral("水果"), QStringLiteral("饮料")}));
}

TEST_F(Collation, LaterKeysOrderTheirTiesInTheTextOrderToo)
{
    struct Case { const char* statement; QStringList codes; };
    // First statement: within 饮料, descending names put 可乐 before 茶叶. The 可乐 tie goes G02 before
    // g05 because 02 sorts below 05. Second statement: 茶叶 comes first, and the descending codes
    // put g05 before G02.
    const Case cases[] = {
        // Within 饮料, 可乐 (ke) after 茶叶 (cha) though its first character's code is lower.
        {"select hwbm from hw00 order by hwlb, hwmc desc, hwbm", {"G01", "G04", "G02", "g05", "G03"}},
        {"select hwmc as m, hwbm from hw00 order by hwlb, m, hwbm desc", {"G01", "G04", "G03", "g05", "G02"}},
        {"select hwbm from hw00 order by hwlb desc, trim(hwmc), hwbm", {"G03", "G02", "g05", "G04", "G01"}},
    };
    for (const Case& c : cases) {
        Recordset rs = db.openRecordset(QString::fromUtf8(c.statement));
        // The code is the last field in each statement, whatever comes before it.
        const int last = rs.fieldCount() - 1;
        EXPECT_EQ(column(std::move(rs), last), c.codes) << c.statement;
    }
}
