#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/DbFixture.h"
#include "support/SampleFiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ms::dao;
namespace test = ms::test;

namespace {

class StockTools : public test::DbFixture
{
protected:
    // What the shell prints for the counts of every table, and what the layer counts.
    void expectEveryTableCounted()
    {
        QString statements;
        QStringList expected;
        Database db = open();
        for (const QString& t : db.tableNames()) {
            statements += QStringLiteral("SELECT '%1', count(*) FROM \"%1\";\n").arg(t);
            expected << QStringLiteral("%1|%2").arg(t).arg(db.openTable(t).recordCount());
        }
        db.close();
        EXPECT_EQ(test::RunSqlcipherShell(dbPath(), ms::DatabaseKey(), statements), expected.join(u'\n'));
    }
};

}  // namespace

TEST_F(StockTools, TheSqlcipherShellReadsAndCountsEveryTable)
{
    {
        Database db = open();
        test::FillEveryTable(db);
    }
    expectEveryTableCounted();
    // Texts are read, compared without regard to case and sorted as any SQLite tool does it, and
    // the file passes the engine's own check.
    EXPECT_EQ(test::RunSqlcipherShell(dbPath(), ms::DatabaseKey(),
                                      QStringLiteral("SELECT khmc FROM kh00 WHERE khbm = 'HY000002';\n"
                                                     "SELECT hwbm, sum(xsje) FROM hw01 GROUP BY hwbm;\n"
                                                     "SELECT count(*) FROM hw01 WHERE khbm = 'hy000001';\n"
                                                     "PRAGMA integrity_check;\n")),
              QStringLiteral("李四\nSP00001|140000\n2\nok"));
}

TEST_F(StockTools, TheShellReadsAFileConvertedFromAnEarlierBuild)
{
    ASSERT_TRUE(QFile::remove(dbPath()));
    test::WriteEarlierBuildFile(dbPath(), ms::DatabaseKey());
    {
        Database db = open();
        test::FillEveryTable(db);
    }
    // Before the conversion every text column names a collation the shell does not have.
    EXPECT_TRUE(test::RunSqlcipherShell(dbPath(), ms::DatabaseKey(), QStringLiteral("SELECT khmc FROM kh00 ORDER BY khbm;\n"))
                    .contains(QStringLiteral("no such collation sequence: ZH")));
    ms::UpgradeDb();
    expectEveryTableCounted();
}
