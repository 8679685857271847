/*
 * Tests LikePattern, the matcher for the old engine's LIKE wildcards, on the same cases given as a
 * QString and as UTF-8 bytes with their length. The same patterns are then bound into statements
 * through Database, where a Null neither matches nor fails to match. The last test uses a raw
 * sqlite3 connection with RegisterSqlFunctions and an EngineMemoryBound, checking that a row whose
 * compiled pattern the engine could not keep fails with out of memory and leaves the statement
 * usable.
 */
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/LikePattern.h"
#include "store/dao/SqlFunctions.h"
#include "support/DbFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace ms::dao;

TEST(Like, PatternsOfTheOldEngine)
{
    // One pattern, one text, and whether the pattern must match it.
    struct Case
    {
        const char16_t* pattern;
        const char16_t* text;
        bool match;
    };
    // * and ? are wildcards, # is one digit, and [..] is a set with ranges and ! for not. % and _
    // are plain characters. Brackets make a wildcard literal, and a lone ] is literal. Letter case
    // is ignored for ASCII, so ABC matches abc and [a-c] takes B, but not for é against É or for
    // the full-width Ａ.
    const Case cases[] = {
        {u"*可*", u"可乐", true},    {u"*可*", u"苹果", false},  {u"*可*", u"小可爱", true},
        {u"**", u"", true},          {u"**", u"任何", true},     {u"*", u"", true},
        {u"", u"", true},            {u"", u"a", false},
        {u"%", u"%", true},          {u"%", u"abc", false},      {u"a%", u"abc", false},
        {u"*%*", u"100%", true},     {u"*%*", u"100", false},
        {u"_", u"_", true},          {u"_", u"a", false},        {u"a_c", u"abc", false},
        {u"?", u"a", true},          {u"?", u"", false},         {u"?", u"ab", false},
        {u"??", u"可乐", true},      {u"a?c", u"abc", true},
        {u"#", u"5", true},          {u"#", u"a", false},        {u"M##", u"M12", true},
        {u"[a-c]x", u"bx", true},    {u"[a-c]x", u"Bx", true},   {u"[a-c]x", u"dx", false},
        {u"[!a-c]x", u"dx", true},   {u"[!a-c]x", u"bx", false}, {u"[abc]", u"c", true},
        {u"[*]", u"*", true},        {u"[*]", u"a", false},      {u"[?]", u"?", true},
        {u"[#]", u"#", true},        {u"[[]", u"[", true},       {u"a]", u"a]", true},
        {u"a*b", u"aXYZb", true},    {u"a*b", u"aXYZ", false},   {u"*b*b", u"abxb", true},
        {u"ABC", u"abc", true},      {u"*m0001*", u"xM0001y", true},
        {u"Ａ", u"a", false},        {u"张*", u"张三", true},    {u"*三", u"张三", true},
        {u"*É*", u"CAFÉ", true},     {u"*é*", u"CAFÉ", false},   {u"[é]", u"É", false},
    };
    for (const Case& c : cases) {
        const QString p = QString::fromUtf16(c.pattern), t = QString::fromUtf16(c.text);
        EXPECT_EQ(LikePattern(p).matches(t), c.match) << p.toStdString() << " ~ " << t.toStdString();
        // The byte form takes a pointer and a byte count, and must agree with the QString form on
        // every case.
        const QByteArray pu = p.toUtf8(), tu = t.toUtf8();
        EXPECT_EQ(LikePattern(pu.constData(), int(pu.size())).matches(tu.constData(), int(tu.size())), c.match)
            << p.toStdString() << " ~ " << t.toStdString();
    }
    // A set left unclosed is refused when the pattern is built, as InvalidPattern.
    EXPECT_EQ(ms::test::ErrorNumber([] { LikePattern(QStringLiteral("[abc")); }), err::InvalidPattern);
}

class LikeInStatements : public ms::test::DbFixture {};

TEST_F(LikeInStatements, MatchesWithBoundPatterns)
{
    Database db = open();
    // Each name is stored as both code and name, so ordering by hwbm orders the names.
    for (const QString& name : {QStringLiteral("可乐"), QStringLiteral("苹果"), QStringLiteral("100%"),
                                QStringLiteral("1000"), QStringLiteral("A_B"), QStringLiteral("AXB")})
        db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc) values (?, ?)"), {name, name},
                   ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into hw00 (hwbm) values ('无名')"));  // hwmc Null
    auto names = [&](const QString& pattern) {
        QStringList out;
        Recordset rs = db.openRecordset(QStringLiteral("select hwmc from hw00 where hwmc like ? order by hwbm"), {pattern});
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toText();
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("*可*")), QStringList{QStringLiteral("可乐")});
    EXPECT_EQ(names(QStringLiteral("*%*")), QStringList{QStringLiteral("100%")});
    EXPECT_EQ(names(QStringLiteral("*_*")), QStringList{QStringLiteral("A_B")});
    // ? takes exactly one character and case is ignored, so A_B and AXB both match.
    EXPECT_EQ(names(QStringLiteral("a?b")), (QStringList{QStringLiteral("A_B"), QStringLiteral("AXB")}));
    // Seven rows are stored; ** matches the six names but not the Null.
    EXPECT_EQ(names(QStringLiteral("**")).size(), 6);  // every stored value; a Null never matches
    // 100% and 1000 contain a 0, leaving 4; the Null row is left out of NOT LIKE too, or the count
    // would be 5.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select * from hw00 where hwmc not like '*0*'")).recordCount(), 4);
    // A bad bound pattern raises InvalidPattern when the statement runs.
    EXPECT_EQ(ms::test::ErrorNumber([&] { names(QStringLiteral("[a")); }), err::InvalidPattern);
}

// A pattern compiled for a row is handed to the engine to keep, and the engine, refused the memory to
// keep it, frees it at once: the row fails as out of memory, and nothing reads the freed pattern.
// Each row brings its own pattern here, so the second row compiles and hands over one under the bound.
TEST(LikeUnderAMemoryBound, APatternTheEngineCouldNotKeepIsNotReadAgain)
{
    ASSERT_TRUE(EngineMemoryBound::inForce());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // No lookaside: the engine keeps the pattern in memory the bound counts.
    sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    // Registers the layer's LIKE on the raw connection, so the statement uses LikePattern.
    RegisterSqlFunctions(db);
    sqlite3_stmt* s = nullptr;
    // Each row of the subquery brings its own pattern: '*b*' and 'a*' match 'abc' and 'x*' does
    // not.
    const char* sql = "SELECT 'abc' LIKE p FROM (SELECT '*b*' AS p UNION ALL SELECT 'a*' UNION ALL SELECT 'x*')";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
    // The first row runs with no bound, so its pattern compiles and is kept normally.
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);
    {
        // A bound of one byte refuses every allocation, so the second row's pattern cannot be
        // kept.
        const EngineMemoryBound none(1);
        EXPECT_EQ(sqlite3_step(s), SQLITE_NOMEM);
        EXPECT_TRUE(none.reached());
    }
    // After the reset the statement runs again from its first row with no bound, and all three
    // rows give the results expected: 1, 1, 0.
    sqlite3_reset(s);
    QList<int> found;
    while (sqlite3_step(s) == SQLITE_ROW)
        found << sqlite3_column_int(s, 0);
    EXPECT_EQ(found, (QList<int>{1, 1, 0}));
    sqlite3_finalize(s);
    sqlite3_close(db);
}
