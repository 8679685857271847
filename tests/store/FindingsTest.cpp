#include "store/dao/Findings.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ms::dao;

namespace {

QString repeated(const QString& s, int n) { return s.repeated(n); }

// A character by its code point, outside the Basic Multilingual Plane too (fromUcs4 would take a
// U+FEFF first for a byte-order mark and drop it).
QString ch(char32_t c) { return QChar::requiresSurrogates(c) ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c))); }

// The characters of a name that show nothing or act on the text around them, each as its mark;
// every other character as it is.
TEST(FindingsTest, AnUnseenCharacterOfANameShowsAsItsMark)
{
    const char32_t unseen[] = {
        0x0000, 0x0001, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x001B, 0x001F, 0x007F,   // C0, DEL
        0x0080, 0x0085, 0x009B, 0x009F,                                                   // C1
        0x2028, 0x2029,                                                                   // breaks
        0x200E, 0x200F, 0x061C, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,                   // direction
        0x2066, 0x2067, 0x2068, 0x2069,
        0x200B, 0x200C, 0x200D, 0x2060, 0x2061, 0x2062, 0x2063, 0x2064, 0xFEFF, 0x00AD,   // zero-width
        0x180E, 0x034F, 0x115F, 0x1160, 0x3164, 0xFFA0, 0xFE00, 0xFE0F, 0x2065, 0xFFF9,
        0xE0001, 0xE0041, 0xE0100, 0x1D173,
    };
    for (char32_t c : unseen) {
        SCOPED_TRACE(std::to_string(c));
        const QString mark = QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(found::shown(u'a' + ch(c) + u'b'), u'a' + mark + u'b');
    }
    // Seen as they are: letters of any script, a combining accent, blanks, a character past the
    // Basic Multilingual Plane, one of private use, the replacement character.
    for (const QString& seen : {QStringLiteral("M0001"), QStringLiteral("张三 李四"), QStringLiteral("Ａé"),
                                QStringLiteral("e\u0301"), QStringLiteral("a\u3000b\u00A0c"), ch(0x1F600) + ch(0x20000),
                                QStringLiteral("\uE000\uFFFD"), QStringLiteral("<U+202E>")}) {
        SCOPED_TRACE(seen.toStdString());
        EXPECT_EQ(found::shown(seen), seen);
    }
    // Half a surrogate pair alone, either half, is marked; a whole pair is one character.
    EXPECT_EQ(found::shown(QString(QChar(0xD83D)) + u'x'), QStringLiteral("<U+D83D>x"));
    EXPECT_EQ(found::shown(u'x' + QString(QChar(0xDE00))), QStringLiteral("x<U+DE00>"));
    EXPECT_EQ(found::shown(QString(QChar(0xDE00)) + QChar(0xD83D)), QStringLiteral("<U+DE00><U+D83D>"));
    // A line that poses as the box's own.
    EXPECT_EQ(found::shown(QStringLiteral("M1\r\n发现的问题：\u202E01M")),
              QStringLiteral("M1<U+000D><U+000A>发现的问题：<U+202E>01M"));
}

// A name of more than 40 characters, counted as they show, is cut to fewer with "…": never inside a
// pair of surrogates or a mark.
TEST(FindingsTest, ALongNameIsCutAtFortyCharactersAsTheyShow)
{
    const QString face = ch(0x1F600);
    const QString a = QStringLiteral("A");
    struct Case
    {
        const char* what;
        QString name, shown;
    };
    const Case cases[] = {
        {"forty", repeated(a, 40), repeated(a, 40)},
        {"forty-one", repeated(a, 41), repeated(a, 39) + u'…'},
        {"two thousand Chinese characters", repeated(QStringLiteral("长"), 2000), repeated(QStringLiteral("长"), 39) + u'…'},
        {"forty with a pair last, 41 UTF-16 units", repeated(a, 39) + face, repeated(a, 39) + face},
        {"a pair the 39th of more", repeated(a, 38) + face + QStringLiteral("BB"), repeated(a, 38) + face + u'…'},
        {"a pair the 40th of more", repeated(a, 39) + face + u'B', repeated(a, 39) + u'…'},
        {"pairs only", repeated(face, 100), repeated(face, 39) + u'…'},
        {"a mark across the cut", repeated(a, 35) + QStringLiteral("\u202EB"), repeated(a, 35) + u'…'},
        {"a mark just within", repeated(a, 31) + QStringLiteral("\u202EB"), repeated(a, 31) + QStringLiteral("<U+202E>B")},
        {"marks only", repeated(QStringLiteral("\u200D"), 2000), repeated(QStringLiteral("<U+200D>"), 4) + u'…'},
        {"marks of five digits", repeated(ch(0xE0041), 10), repeated(QStringLiteral("<U+E0041>"), 4) + u'…'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found::shown(c.name), c.shown);
    }
}

// A name of any length costs what its finding shows: no more of it is taken apart than shows before
// the cut, in a name alone and in the names the layer's words why quote.
TEST(FindingsTest, ANameOfAnyLengthCostsWhatItsFindingShows)
{
    const QString x450k = repeated(QStringLiteral("x"), 450000);
    const QString marks = repeated(QStringLiteral("\u202E"), 450000);
    const QString quoted = QStringLiteral("找不到输入表或查询“%1”。").arg(x450k);
    const QString x39 = repeated(QStringLiteral("x"), 39);
    struct Case
    {
        const char* what;
        std::function<QString()> finding;
        QString expected;
    };
    const Case cases[] = {
        {"a name", [&] { return found::shown(x450k); }, x39 + u'…'},
        {"a name of marks", [&] { return found::shown(marks); }, repeated(QStringLiteral("<U+202E>"), 4) + u'…'},
        {"an index so named", [&] { return found::added(QStringLiteral("index"), x450k); },
         QStringLiteral("多出了索引 %1…。").arg(x39)},
        {"a name the layer quotes", [&] { return found::notStored(quoted); },
         QStringLiteral("本系统不会保存它：找不到输入表或查询“%1…”").arg(x39)},
        {"words why without quotes", [&] { return found::notStored(x450k); },
         QStringLiteral("本系统不会保存它：%1…").arg(repeated(QStringLiteral("x"), 3 * found::ShownLength - 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString finding;
        const long peakKb = ms::test::PeakKbDuring([&] { finding = c.finding(); });
        EXPECT_EQ(finding, c.expected);
        EXPECT_LT(peakKb, 1024);
    }
}

// Every name a finding gives goes through it: of an object, a row, a field, a saved query.
TEST(FindingsTest, EveryFindingShowsItsNamesSo)
{
    const QString name = QStringLiteral("x\n发现的问题：\u202Ey");
    const QString seen = QStringLiteral("x<U+000A>发现的问题：<U+202E>y");
    const QString longName = repeated(QStringLiteral("t"), 2000);
    const QString cut = repeated(QStringLiteral("t"), 39) + u'…';
    struct Case
    {
        QString finding, expected;
    };
    const Case cases[] = {
        {found::missing(QStringLiteral("table"), name), QStringLiteral("缺少表 %1。").arg(seen)},
        {found::added(QStringLiteral("trigger"), longName), QStringLiteral("多出了触发器 %1。").arg(cut)},
        {found::added(QStringLiteral("ta\u202Ele"), QStringLiteral("x")), QStringLiteral("多出了ta<U+202E>le x。")},
        {found::other(QStringLiteral("view"), name, found::addedField(longName)),
         QStringLiteral("视图 %1 与本系统的不同：多出了字段 %2。").arg(seen, cut)},
        {found::inRow(longName, found::byCode(name), found::differs()),
         QStringLiteral("表 %1 中编码为 %2 的一行，与本系统的不同。").arg(cut, seen)},
        {found::missingRow(name, found::named(name)), QStringLiteral("表 %1 中缺少名为 %1 的一行。").arg(seen)},
        {found::inRow(QStringLiteral("MSysQueries"), found::savedQuery(name), found::tableNamed(longName)),
         QStringLiteral("表 MSysQueries 中名为 %1 的保存查询，它与表 %2 同名。").arg(seen, cut)},
        {found::ofIndex(name), QStringLiteral("索引 %1 的一行").arg(seen)},
        {found::missingField(name) + found::fieldType(name) + found::fieldPlace(name) + found::fieldDeclared(name),
         QStringLiteral("缺少字段 %1字段 %1 的类型不同字段 %1 的位置不同字段 %1 的 NOT NULL、排序规则或检查不同").arg(seen)},
        {found::encoding(name), QStringLiteral("文件中的文本以 %1 保存，本系统只用 UTF-8。").arg(seen)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.finding, c.expected);
}

// The layer's words why it would not store a saved query quote the statement's names “so”: each is
// shown as a name is, and the whole is no longer than three names.
TEST(FindingsTest, TheNamesTheLayerQuotesInItsWordsWhyAreShownAsNamesAre)
{
    const QString prefix = QStringLiteral("本系统不会保存它：");
    const QString t2000 = repeated(QStringLiteral("t"), 2000);
    struct Case
    {
        const char* what;
        QString why, said;
    };
    const Case cases[] = {
        {"no name", QStringLiteral("查询过于复杂。"), QStringLiteral("查询过于复杂")},
        {"a short name", QStringLiteral("找不到输入表或查询“nosuchtable”。"), QStringLiteral("找不到输入表或查询“nosuchtable”")},
        {"a long name", QStringLiteral("找不到输入表或查询“%1”。").arg(t2000),
         QStringLiteral("找不到输入表或查询“%1…”").arg(repeated(QStringLiteral("t"), 39))},
        {"a name with a break and an override", QStringLiteral("找不到输入表或查询“a\r\n发现的问题：\u202Eb”。"),
         QStringLiteral("找不到输入表或查询“a<U+000D><U+000A>发现的问题：<U+202E>b”")},
        {"two long names",
         QStringLiteral("查询表达式“%1”中有语法错误。（函数“%1”的参数个数不对）").arg(repeated(QStringLiteral("x"), 50)),
         QStringLiteral("查询表达式“%1…”中有语法错误。（函数“%1…”的参数个数不对）").arg(repeated(QStringLiteral("x"), 39))},
        {"a statement cut inside a pair by the parser",
         QStringLiteral("查询表达式“select %1”中有语法错误。").arg(QChar(0xD83D)),
         QStringLiteral("查询表达式“select <U+D83D>”中有语法错误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found::notStored(c.why), prefix + c.said);
    }
    // A name holding quote marks of its own leaves more of it outside them: the whole is cut at
    // three names' length.
    for (const QString& name : {repeated(QStringLiteral("a”"), 1000), repeated(QStringLiteral("“b”\n"), 1000),
                                QStringLiteral("“") + t2000}) {
        const QString said = found::notStored(QStringLiteral("找不到输入表或查询“%1”。").arg(name));
        EXPECT_TRUE(said.startsWith(prefix + QStringLiteral("找不到输入表或查询“"))) << said.toStdString();
        EXPECT_LE(said.size(), prefix.size() + 3 * found::ShownLength) << said.toStdString();
        EXPECT_TRUE(said.contains(u'…')) << said.toStdString();
        EXPECT_FALSE(said.contains(u'\n'));
    }
}

}  // namespace
