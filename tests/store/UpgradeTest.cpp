/*
 * Tests ms::UpgradeDb, which brings a database file into the current format. Each test prepares a
 * file: an earlier build's, a fresh one, one that is not a database, one with unlisted indexes in
 * an older shape, or one whose format row was altered. It then snapshots what the layer shows,
 * runs UpgradeDb, and compares the file's bytes or the snapshot afterwards. Across the tests, a
 * conversion keeps every row and saved query, and a file that needs no change is left byte for
 * byte as it was. A refused or failed conversion leaves the file as it was too.
 */
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ms::dao;
namespace test = ms::test;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // The result of open is not checked, so a file that cannot be read gives an empty array.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Everything the file holds, in the order rows were added: tables, their definitions, saved
// queries with their values and what they give.
QStringList snapshot(Database& db)
{
    // Everything here is read through the Database layer, so the snapshot compares what the
    // application sees rather than the stored bytes.
    QStringList out;
    for (const QString& t : db.tableNames()) {
        const TableDef def = db.tableDef(t);
        out << t + QStringLiteral(": %1 fields, %2 indexes").arg(def.fields.size()).arg(def.indexes.size());
        for (Recordset rs = db.openTable(t); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).debugString();
            out << row.join(QStringLiteral(" | "));
        }
    }
    for (const QString& q : db.queryDefNames()) {
        const QueryDef def = db.queryDef(q);
        QStringList values;
        for (const Value& v : def.parameters)
            values << v.debugString();
        out << q + QStringLiteral(": ") + def.sql + QStringLiteral(" <- ") + values.join(QStringLiteral(", "));
        // Each saved query is run by name, so a conversion that kept its SQL but changed what it
        // returns would differ.
        for (Recordset rs = db.openRecordset(q); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).debugString();
            out << row.join(QStringLiteral(" | "));
        }
    }
    return out;
}

class Upgrade : public test::DbFixture
{
protected:
    // Replaces the fresh file with one an earlier build made.
    void makeEarlierFile()
    {
        // The fresh file must be gone first, or the earlier build's file would not take its place.
        ASSERT_TRUE(QFile::remove(dbPath()));
        test::WriteEarlierBuildFile(dbPath(), ms::DatabaseKey());
    }
};

}  // namespace

TEST_F(Upgrade, AFileOfAnEarlierBuildKeepsEveryRowAndSavedQuery)
{
    makeEarlierFile();
    QStringList before;
    {
        Database db = open();
        // The earlier file still opens through the layer and is only reported as not current;
        // FillEveryTable writes into it before conversion.
        EXPECT_FALSE(db.isCurrentFormat());
        test::FillEveryTable(db);
        before = snapshot(db);
    }
    // The inner scope above has ended db, so UpgradeDb works on the file without this test holding
    // a connection.
    ms::UpgradeDb();
    Database db = open();
    EXPECT_TRUE(db.isCurrentFormat());
    EXPECT_EQ(snapshot(db), before);
    for (const auto& ix : ms::SchemaUnlistedIndexes())
        EXPECT_TRUE(db.hasUnlistedIndex(ix.table, ix.name)) << ix.name.toStdString();
    // The catalogue is the one a fresh file has.
    for (const TableDef& t : ms::SchemaTables())
        EXPECT_EQ(db.tableDef(t.name), t) << t.name.toStdString();
    // srqk and the saved queries 000 and yhmc come from the earlier build's file, not from the
    // schema, and must survive the conversion.
    EXPECT_EQ(db.tableDef(QStringLiteral("srqk")).fields.size(), 2);
    EXPECT_EQ(db.queryDefNames(), (QStringList{QStringLiteral("000"), QStringLiteral("yhmc")}));
    // Today's rules hold on the converted file: keys without regard to case, sizes in characters.
    EXPECT_EQ(test::ErrorNumber([&] {
                  db.execute(QStringLiteral("insert into kh00 (khbm, khzt) values (?, '1')"), {"hy000001"},
                             ExecOption::FailOnError);
              }),
              err::DuplicateKey);
    EXPECT_EQ(test::ErrorNumber([&] {
                  // 10 + 1 + 10 = 21 characters: the NUL no longer ends the count, so the text is
                  // too long for the column.
                  db.execute(QStringLiteral("insert into kh00 (khbm, khzt) values (?, '1')"),
                             {QString(10, u'A') + QChar(0) + QString(10, u'B')}, ExecOption::FailOnError);
              }),
              err::TextTooLong);
    db.close();

    // Once converted, a start leaves the file alone.
    const QByteArray converted = fileBytes(dbPath());
    // A second run on a file already converted must not write to it at all.
    ms::UpgradeDb();
    EXPECT_EQ(fileBytes(dbPath()), converted);
}

TEST_F(Upgrade, AFileThatCannotBeConvertedStaysAsItWasAndSaysWhy)
{
    makeEarlierFile();
    {
        Database db = open();
        test::FillEveryTable(db);
        // length() stopped at the NUL: 43 characters in a column of 20.
        db.execute(QStringLiteral("insert into kh00 (khbm, khzt) values (?, '1')"),
                   {QString(19, u'A') + QChar(0) + QString(23, u'B')}, ExecOption::FailOnError);
    }
    // The bytes are taken after a row was added that today's size rule rejects, so the conversion
    // must fail.
    const QByteArray before = fileBytes(dbPath());
    int number = 0;
    QString description;
    // UpgradeDb reports the failure by throwing; if it does not throw, number stays 0 and the
    // check below fails.
    try {
        ms::UpgradeDb();
    } catch (const ms::RuntimeError& e) {
        number = e.number();
        description = e.description();
    }
    EXPECT_EQ(number, err::TextTooLong);
    EXPECT_TRUE(description.startsWith(QStringLiteral("数据库文件是本系统以前的版本建立的，不能转换为现在的格式，文件没有改动（")))
        << description.toStdString();
    // The failed conversion must leave the file as it was, still reported as an earlier build's.
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_FALSE(open().isCurrentFormat());
}

TEST_F(Upgrade, AFreshFileIsInTodaysFormatWithItsUnlistedIndexes)
{
    // A fresh file is already current, so UpgradeDb must write nothing.
    const QByteArray before = fileBytes(dbPath());
    ms::UpgradeDb();
    EXPECT_EQ(fileBytes(dbPath()), before);
    Database db = open();
    EXPECT_TRUE(db.isCurrentFormat());
    for (const auto& ix : ms::SchemaUnlistedIndexes())
        EXPECT_TRUE(db.hasUnlistedIndex(ix.table, ix.name)) << ix.name.toStdString();
}

TEST_F(Upgrade, AFileThatCannotBeOpenedIsLeftToTheWindowThatOpensItNext)
{
    ASSERT_TRUE(QFile::remove(dbPath()));
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // A file that is not a database is no error here: UpgradeDb returns without throwing and does
    // not touch it.
    EXPECT_EQ(test::ErrorNumber([] { ms::UpgradeDb(); }), 0);
    EXPECT_EQ(fileBytes(dbPath()), QByteArray("not a database"));
}

TEST_F(Upgrade, AnUnlistedIndexAnEarlierBuildMadeOtherwiseIsMadeAgainWithTheSameRows)
{
    {
        Database db = open();
        test::FillEveryTable(db);
    }
    // As earlier builds made them: the goods index holding the amounts, the stock-out index
    // without its condition. Names alone do not tell.
    test::ExecRawSql(QStringLiteral(
        "DROP INDEX \"hw01.hwbmsj\";"
        "CREATE INDEX \"hw01.hwbmsj\" ON \"hw01\" (\"hwbm\", \"hwsj\", \"rkjy\", \"rksl\", \"rkje\", \"cksl\", \"ckje\");"
        "DROP INDEX \"hw01.fxsj\";"
        "CREATE INDEX \"hw01.fxsj\" ON \"hw01\" (\"hwsj\", \"hwbm\", \"rkjy\", \"cksl\", \"ckje\", \"kcbz\");"));
    QStringList before;
    {
        Database db = open();
        // The format row still says current; only the index shapes differ, which IsUpToDate
        // detects and isCurrentFormat does not.
        EXPECT_TRUE(db.isCurrentFormat());
        EXPECT_FALSE(ms::IsUpToDate(db));
        before = snapshot(db);
    }
    ms::UpgradeDb();
    Database db = open();
    EXPECT_TRUE(ms::IsUpToDate(db));
    for (const auto& ix : ms::SchemaUnlistedIndexes())
        EXPECT_TRUE(db.hasUnlistedIndex(ix.table, ix.name, ix.fields, ix.rows)) << ix.name.toStdString();
    // The old fxsj shape, with the same fields and no row condition, must no longer be there.
    EXPECT_FALSE(db.hasUnlistedIndex(QStringLiteral("hw01"), QStringLiteral("fxsj"),
                                     {QStringLiteral("hwsj"), QStringLiteral("hwbm"), QStringLiteral("rkjy"),
                                      QStringLiteral("cksl"), QStringLiteral("ckje"), QStringLiteral("kcbz")},
                                     QString()));
    EXPECT_EQ(snapshot(db), before);
    EXPECT_TRUE(db.integrityCheck());
}

// A format row holding what no build writes there says no format: a start makes the file over into
// today's, every row kept, as one of an earlier build; a number past today's is a later build's.
TEST_F(Upgrade, AFormatRowNoBuildWritesIsNoFormatAndALaterNumberALaterBuilds)
{
    {
        Database db = open();
        test::FillEveryTable(db);
    }
    struct Case
    {
        const char* value;
        bool later;
    };
    // Cases marked false hold format values no build writes and are converted like an earlier
    // build's file; cases marked true are read as a later build's.
    const Case cases[] = {{"'4x'", false}, {"'3 '", false}, {"CAST('3' AS BLOB)", false}, {"'4'", true}, {"'12'", true}};
    // Each case starts from this untampered copy, so one case's conversion cannot affect the next.
    const QByteArray sound = fileBytes(dbPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(sound);
        }
        test::ExecRawSql(dbPath(), ms::DatabaseKey(),
                         QStringLiteral("UPDATE MSysInfo SET value = %1 WHERE name = 'format';").arg(QLatin1String(c.value)));
        QStringList before;
        {
            Database db = open();
            EXPECT_EQ(db.isCurrentFormat(), c.later);
            EXPECT_EQ(db.isLaterFormat(), c.later);
            before = snapshot(db);
        }
        const QByteArray changed = fileBytes(dbPath());
        if (c.later) {
            // A later build's file is refused with NotADatabase, and its bytes stay as they were.
            EXPECT_EQ(test::ErrorNumber([] { ms::UpgradeDb(); }), err::NotADatabase);
            EXPECT_EQ(fileBytes(dbPath()), changed);
            continue;
        }
        ms::UpgradeDb();
        Database db = open();
        EXPECT_TRUE(db.isCurrentFormat());
        EXPECT_TRUE(ms::HasOwnSchema(db));
        EXPECT_EQ(snapshot(db), before);
    }
}
