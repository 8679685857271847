#include "store/dao/Connection.h"
#include "store/dao/DaoError.h"
#include "store/dao/SqlParser.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/StatementShapes.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>

using namespace ms::dao;
using ms::test::ErrorNumber;
using ms::test::ErrorText;
using ms::test::ShapeNamed;
using ms::test::StatementShape;
using ms::test::Times;
using sql::MaxDepth;
using sql::MaxLength;
using sql::MaxListItems;

namespace {

// Runs f on a thread whose stack is 512 KB, as a worker thread's may be (the program's main
// thread has 8 MB), and waits for it.
void onSmallStack(const std::function<void()>& f)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        try {
            (*static_cast<const std::function<void()>*>(p))();
        } catch (const ms::RuntimeError& e) {
            ADD_FAILURE() << e.number() << ' ' << e.description().toStdString();
        }
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

class StatementBounds : public ms::test::DbFixture
{
protected:
    void SetUp() override
    {
        db = open();
        db.execute(QStringLiteral("insert into xs00 (xsbm, xsmc, khzt) values ('S01', '王五', '1')"));
    }

    // Stores each saved query past the layer, as a tool or a crafted backup would.
    static void storeRaw(const std::vector<std::pair<QString, QString>>& queries)
    {
        QString batch;
        for (const auto& [name, statement] : queries)
            batch += QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('%1', '%2', X'0100000000');")
                         .arg(name, statement);
        ms::test::ExecRawSql(QStringLiteral("BEGIN;") + batch + QStringLiteral("COMMIT;"));
    }

    Database db;
};

}  // namespace

// Each shape is read, translated and run at its bound and refused past it with the layer's error,
// before the engine sees it; all on a small stack.
TEST_F(StatementBounds, EachShapeIsTakenAtItsBoundAndRefusedPastIt)
{
    onSmallStack([&] {
        for (const StatementShape& s : ms::test::StatementShapes()) {
            SCOPED_TRACE(s.what);
            const QString atBound = s.statement(s.bound);
            EXPECT_EQ(ErrorNumber([&] { db.fileStatement(atBound); }), 0);
            if (s.runs) {
                Recordset rs = db.openRecordset(atBound);
                ASSERT_EQ(rs.recordCount(), 1);
                EXPECT_EQ(rs.value(0), s.first);
            } else {
                EXPECT_EQ(ErrorNumber([&] { db.openRecordset(atBound); }), err::QueryTooComplex);
            }
            const QString past = s.statement(s.bound + 1);
            EXPECT_EQ(ErrorNumber([&] { db.fileStatement(past); }), err::QueryTooComplex);
            EXPECT_EQ(ErrorNumber([&] { db.openRecordset(past); }), err::QueryTooComplex);
        }
    });
    EXPECT_EQ(ErrorText([&] { sql::SqlParser::parse(ShapeNamed("a chain of +").statement(MaxDepth)); }),
              QStringLiteral("查询过于复杂。（嵌套超过 64 层）"));
}

// Far past the bound, up to the longest text the layer reads and the texts that once ended the
// program: each refused, the tree read so far freed, on a small stack.
TEST_F(StatementBounds, ATextOfAnySizeIsRefusedWithoutOverflow)
{
    std::vector<std::pair<std::string, QString>> texts;
    for (const StatementShape& s : ms::test::StatementShapes())
        if (s.longest() > s.bound)
            texts.emplace_back(std::string(s.what) + " filling the longest text", s.statement(s.longest()));
    texts.emplace_back("8 000 nested parentheses", ShapeNamed("nested parentheses").statement(8000));
    texts.emplace_back("a chain of 2 000 000 terms", "select 1" + Times("+1", 2000000 - 1));
    texts.emplace_back("100 000 nested minus signs", ShapeNamed("nested minus signs").statement(100000));
    texts.emplace_back("100 000 nested Not", ShapeNamed("nested Not").statement(100000));
    texts.emplace_back("10 000 nested subqueries", ShapeNamed("nested subqueries").statement(10000));
    texts.emplace_back("a chain of 400 000 And", ShapeNamed("a chain of And").statement(400000));
    onSmallStack([&] {
        for (const auto& [what, text] : texts) {
            SCOPED_TRACE(what);
            EXPECT_EQ(ErrorNumber([&] { sql::SqlParser::parse(text); }), err::QueryTooComplex);
            EXPECT_EQ(ErrorNumber([&] { db.openRecordset(text); }), err::QueryTooComplex);
        }
    });
}

// A tree far deeper than any the parser builds, of every kind of node, is measured and freed
// without recursion.
TEST(StatementTree, ATreeOfAnyHeightIsFreedWithoutOverflow)
{
    constexpr int rounds = 20000;
    onSmallStack([] {
        sql::Statement s;
        auto e = std::make_unique<sql::Expr>();
        for (int i = 0; i < rounds; ++i) {
            // An expression in the WHERE of a subquery in FROM, joined, in a subquery in a Not.
            auto inner = std::make_unique<sql::Select>();
            inner->where = std::move(e);
            auto leaf = std::make_unique<sql::TableRef>();
            leaf->subquery = std::move(inner);
            auto join = std::make_unique<sql::TableRef>();
            join->left = std::move(leaf);
            join->right = std::make_unique<sql::TableRef>();
            auto outer = std::make_unique<sql::Select>();
            outer->from.push_back(std::move(join));
            auto subquery = std::make_unique<sql::Expr>();
            subquery->kind = sql::Expr::Kind::Subquery;
            subquery->select = std::move(outer);
            e = std::make_unique<sql::Expr>();
            e->kind = sql::Expr::Kind::Not;
            e->args.push_back(std::move(subquery));
        }
        s.where = std::move(e);
        EXPECT_EQ(sql::Depth(s), 6 * rounds + 1);
    });
}

// Saved queries written out into a statement nest it deeper and make it longer: bounded as one
// statement is.
TEST_F(StatementBounds, SavedQueriesWrittenOutAreBoundedAsOneStatement)
{
    onSmallStack([&] {
        // A chain, each selecting from the one before: a statement writes out at most
        // SavedQueriesInAStatement of them, and the next link is refused as it is stored.
        db.beginTrans();
        db.createQueryDef(QStringLiteral("q0"), QStringLiteral("select xsbm from xs00"));
        int stored = 0;
        int refusal = 0;
        while (refusal == 0 && stored < 100) {
            refusal = ErrorNumber([&] {
                db.createQueryDef(QStringLiteral("q%1").arg(stored + 1), QStringLiteral("select xsbm from q%1").arg(stored));
            });
            if (refusal == 0)
                ++stored;
        }
        db.commitTrans();
        EXPECT_EQ(refusal, err::QueryTooComplex);
        EXPECT_EQ(stored, SavedQueriesInAStatement);
        EXPECT_EQ(db.openRecordset(QStringLiteral("q%1").arg(stored)).value(0), Value("S01"));

        // Each selecting from the one before twice: written out, it doubles with each.
        db.createQueryDef(QStringLiteral("d0"), QStringLiteral("select xsbm from xs00"));
        std::vector<std::pair<QString, QString>> doubling;
        for (int i = 1; i <= 40; ++i)
            doubling.emplace_back(QStringLiteral("d%1").arg(i), QStringLiteral("select a.xsbm from d%1 a, d%1 b").arg(i - 1));
        storeRaw(doubling);
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("d2")); }), 0);
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("d3")); }), err::QueryTooComplex);
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("d40")); }), err::QueryTooComplex);

        // A saved query past the bounds, stored past the layer.
        storeRaw({{QStringLiteral("deep"), ShapeNamed("a chain of +").statement(MaxDepth)}});
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("deep")); }), err::QueryTooComplex);
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("select * from deep")); }), err::QueryTooComplex);
    });
}

// A cycle among saved queries is told wherever it closes: in FROM, in a value, in a WHERE, and a
// query naming itself in its WHERE.
TEST_F(StatementBounds, ASavedQueryThatNamesItselfIsToldWhereverItDoes)
{
    storeRaw({{QStringLiteral("c1"), QStringLiteral("select xsbm from c2")},
              {QStringLiteral("c2"), QStringLiteral("select xsbm from c1")},
              {QStringLiteral("c3"), QStringLiteral("select (select count(*) from c4) as n from xs00")},
              {QStringLiteral("c4"), QStringLiteral("select (select count(*) from c3) as n from xs00")},
              {QStringLiteral("c5"), QStringLiteral("select xsbm from xs00 where exists (select * from c6)")},
              {QStringLiteral("c6"), QStringLiteral("select xsbm from xs00 where exists (select * from c5)")},
              {QStringLiteral("c7"), QStringLiteral("select xsbm from xs00 where xsbm in (select xsbm from c7)")}});
    for (const char* name : {"c1", "c3", "c5", "c7"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QString::fromLatin1(name)); }), err::CircularReference);
        EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("select * from %1").arg(QLatin1String(name))); }),
                  err::CircularReference);
    }
}

// What the engine would refuse of a statement the layer refuses first, with its own error; what
// only the engine can tell (how many tables it joins) the layer names too.
TEST_F(StatementBounds, TheEnginesOwnBoundsAreTheLayersError)
{
    // 999 values and no more.
    auto values = [](int n) {
        return std::pair{"select 1 where 1 in (?" + Times(", ?", n - 1) + ")", Params(size_t(n), Value(1LL))};
    };
    const auto [most, mostValues] = values(999);
    EXPECT_EQ(db.openRecordset(most, mostValues).value(0), Value(1LL));
    const auto [tooMany, tooManyValues] = values(1000);
    EXPECT_EQ(ErrorNumber([&] { db.fileStatement(tooMany, tooManyValues); }), err::QueryTooComplex);

    // 2 000 columns and no more.
    db.execute(QStringLiteral("create table wide (a text(1), b text(1), c text(1), d text(1))"));
    db.execute(QStringLiteral("insert into wide values ('a', 'b', 'c', 'd')"));
    auto stars = [](int n) { return "select *" + Times(", *", n - 1) + " from wide"; };
    EXPECT_EQ(db.openRecordset(stars(500)).fieldCount(), 2000);
    EXPECT_EQ(ErrorNumber([&] { db.fileStatement(stars(501)); }), err::QueryTooComplex);

    // 64 tables in a join and no more: the engine's refusal named.
    auto join = [](int n) {
        QStringList tables;
        for (int i = 1; i <= n; ++i)
            tables << QStringLiteral("xs00 t%1").arg(i);
        return "select t1.xsbm from " + tables.join(QStringLiteral(", "));
    };
    EXPECT_EQ(db.openRecordset(join(64)).value(0), Value("S01"));
    EXPECT_EQ(ErrorNumber([&] { db.fileStatement(join(65)); }), 0);
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(join(65)); }), err::QueryTooComplex);

    // A statement the translation makes longer than the engine reads: member columns by the
    // thousand in subqueries of one text.
    const QString wideMembers = "(select *" + Times(", *", 2000 / db.openRecordset(QStringLiteral("kh00")).fieldCount() - 1)
                                + " from kh00) m";
    QString longest = QStringLiteral("select 1 from ") + wideMembers + u'0';
    for (int i = 1; longest.size() + wideMembers.size() + 4 <= MaxLength; ++i)
        longest += QStringLiteral(", ") + wideMembers + QString::number(i);
    EXPECT_EQ(ErrorNumber([&] { db.fileStatement(longest); }), err::QueryTooComplex);
}
