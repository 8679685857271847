#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/DbFixture.h"
#include "support/SampleFiles.h"

#include <QFile>
#include <QStringList>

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

    // The shell writes a row into every table (a literal of each column's type, the first text
    // column "SHELL1", a key no sample row has), changes that text to "SHELL2" and checks the
    // file; the layer then reads each of those rows.
    void expectEveryTableWritten()
    {
        QString statements;
        QStringList tables;
        QStringList firstTexts;
        {
            Database db = open();
            for (const QString& t : db.tableNames()) {
                const TableDef def = db.tableDef(t);
                QStringList values;
                QString firstText;
                for (const FieldDef& f : def.fields) {
                    switch (f.type) {
                    case FieldType::Text:
                    case FieldType::Memo:
                        values << (firstText.isEmpty() ? QStringLiteral("'SHELL1'") : QStringLiteral("'壳'"));
                        if (firstText.isEmpty())
                            firstText = f.name;
                        break;
                    case FieldType::Currency: values << QStringLiteral("12500"); break;
                    case FieldType::Date: values << QStringLiteral("'2024-03-05 00:00:00'"); break;
                    case FieldType::Binary: values << QStringLiteral("x'00ff'"); break;
                    case FieldType::Integer: values << QStringLiteral("7"); break;
                    case FieldType::Long: values << QStringLiteral("7"); break;
                    }
                }
                statements += QStringLiteral("INSERT INTO \"%1\" VALUES (%2);\n").arg(t, values.join(QStringLiteral(", ")));
                statements += QStringLiteral("UPDATE \"%1\" SET \"%2\" = 'SHELL2' WHERE \"%2\" = 'shell1';\n").arg(t, firstText);
                tables << t;
                firstTexts << firstText;
            }
        }
        statements += QStringLiteral("PRAGMA integrity_check;\n");
        EXPECT_EQ(test::RunSqlcipherShell(dbPath(), ms::DatabaseKey(), statements), QStringLiteral("ok"));
        Database db = open();
        for (int i = 0; i < tables.size(); ++i)
            EXPECT_EQ(db.openRecordset(QStringLiteral("select count(*) from [%1] where [%2] = 'SHELL2'").arg(tables[i], firstTexts[i]))
                          .value(0),
                      Value(1LL))
                << tables[i].toStdString();
        EXPECT_TRUE(db.integrityCheck());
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

TEST_F(StockTools, TheShellChecksAndWritesEveryTableOfANewFile)
{
    {
        Database db = open();
        test::FillEveryTable(db);
    }
    expectEveryTableWritten();
}

TEST_F(StockTools, TheShellChecksAndWritesEveryTableOfAFileConvertedFromAnEarlierBuild)
{
    for (const int format : {1, 2}) {
        ASSERT_TRUE(QFile::remove(dbPath()));
        test::WriteEarlierBuildFile(dbPath(), ms::DatabaseKey(), format);
        {
            Database db = open();
            test::FillEveryTable(db);
        }
        if (format == 2) {
            // Before the conversion the size checks call a function only the program has.
            EXPECT_TRUE(test::RunSqlcipherShell(dbPath(), ms::DatabaseKey(),
                                                QStringLiteral("UPDATE kh00 SET khmc = 'x' WHERE khbm = 'HY000001';\n"))
                            .contains(QStringLiteral("unknown function: mslen()")));
        }
        ms::UpgradeDb();
        expectEveryTableWritten();
    }
}

TEST_F(StockTools, TheShellCountsATextsCharactersAsTheLayerDoes)
{
    // A goods code of at most 20 characters: counted in code points, a NUL one of them.
    struct Case
    {
        const char* text;  // an expression of the shell
        bool refused;
    };
    const Case cases[] = {
        {"'GGGGGGGGGGGGGGGGGGGG'", false},
        {"'GGGGGGGGGGGGGGGGGGGGG'", true},
        {"'张三张三张三张三张三张三张三张三张三张三'", false},
        {"'张三张三张三张三张三张三张三张三张三张三张'", true},
        {"'😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀'", false},
        {"'😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀'", true},
        {"'AAAAAAAAAAAAAAAAAAA' || char(0) || 'BBBBBBBBBBBBBBBBBBBBBBB'", true},
        {"'AAAAAAAAAA' || char(0) || 'BBBBBBBBB'", false},
        {"'AAAAAAAAAA' || char(0) || 'BBBBBBBBBB'", true},
        {"char(0)", false},
    };
    for (const Case& c : cases) {
        const QString out = test::RunSqlcipherShell(
            dbPath(), ms::DatabaseKey(),
            QStringLiteral("DELETE FROM hw02;\nINSERT INTO hw02 VALUES (%1, 0, 0, 0, 0);\nSELECT count(*) FROM hw02;\n")
                .arg(QString::fromUtf8(c.text)));
        if (c.refused) {
            EXPECT_TRUE(out.contains(QStringLiteral("CHECK constraint failed: ms3163_hwbm"))) << c.text << ": " << out.toStdString();
            EXPECT_TRUE(out.startsWith(QStringLiteral("0"))) << c.text << ": " << out.toStdString();
        } else {
            EXPECT_EQ(out, QStringLiteral("1")) << c.text;
        }
    }
}
