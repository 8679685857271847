/*
 * Tests that the start-up converts a database file written by an earlier build to today's format,
 * keeping its rows and saved queries, and that it refuses files it cannot convert or that a later
 * build wrote. The fixture builds on StartUpEnv: makeEarlierFile writes and fills an earlier-build
 * file, startUp runs the start, and boxes, programEnd and mainWindow show what the start did.
 * Every refusal compares fileBytes before and after the start to prove the file was left byte for
 * byte as it was.
 */
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "support/EarlierBuilds.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"
#include "support/StartUpEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ms;
using namespace ms::test;

namespace {

// A start on the file an earlier build of the program made.
class StartUpUpgrade : public StartUpEnv
{
protected:
    // Writes an earlier-build file at the database path, then adds one member with the given code
    // and a saved query named 000 that reads member names. The kvdata folder is made before the
    // file is written.
    void makeEarlierFile(const QString& memberCode)
    {
        QDir(driveC()).mkpath(QStringLiteral("kvdata"));
        WriteEarlierBuildFile(DbFilePath(), EnsureDatabaseKey());
        dao::Database db = open();
        // FailOnError makes a refused insert fail the setup instead of leaving the file without
        // its member.
        db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"),
                   {memberCode, QStringLiteral("张三")}, dao::ExecOption::FailOnError);
        // The first test opens this query by name after the start, to see that the member came
        // through the conversion.
        db.createQueryDef(QStringLiteral("000"), QStringLiteral("select khmc from kh00 where khbm like ?"), {"*"});
    }

    // Reads the whole file so a refused start can be checked to have written nothing; a file that
    // cannot be opened gives an empty array.
    QByteArray fileBytes() const
    {
        QFile f(DbFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

}  // namespace

// The file starts in the earlier format; after a start with no box it is in today's format, and
// query 000 still yields the inserted name.
TEST_F(StartUpUpgrade, TheStartConvertsTheFileKeepingItsRows)
{
    makeEarlierFile(QStringLiteral("HY000001"));
    ASSERT_FALSE(open().isCurrentFormat());
    ASSERT_TRUE(startUp());
    EXPECT_EQ(boxes.count(), 0);
    dao::Database db = open();
    EXPECT_TRUE(db.isCurrentFormat());
    EXPECT_EQ(db.openRecordset(QStringLiteral("000")).value(0), dao::Value(QStringLiteral("张三")));
}

TEST_F(StartUpUpgrade, AFileThatCannotBeConvertedEndsTheStartWithTheStartUpBoxAndStaysAsItWas)
{
    // A NUL let a code of 43 characters into a column of 20 under the earlier builds.
    makeEarlierFile(QString(19, u'A') + QChar(0) + QString(23, u'B'));
    // Taken before the start, so the last check proves the refused conversion left the file
    // untouched.
    const QByteArray before = fileBytes();
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(programEnd.ended());
    ASSERT_EQ(boxes.count(), 1);
    // Only the start is compared, because the text goes on with a detail in parentheses.
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        QStringLiteral("错误号码： 3163\r\n错误内容：数据库文件是本系统以前的版本建立的，不能转换为现在的格式，文件没有改动（")))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(StartUpUpgrade, AFileWithoutItsListedIndexesOrOfALaterFormatEndsTheStartAndStaysAsItWas)
{
    const QString notConverted = QStringLiteral(
        "错误号码： 3343\r\n错误内容：数据库文件是本系统以前的版本建立的，不能转换为现在的格式，文件没有改动"
        "（文件缺少本系统的索引，或索引与本系统的不同）");
    // A format of 0 makes today's file with makeDatabase; any other number is passed on to
    // WriteEarlierBuildFile as the earlier format to write.
    struct Case { const char* what; int format; QString statements; QString box; };
    const Case cases[] = {
        {"an earlier file without its member index", 1, QStringLiteral("DROP INDEX \"kh00.khbmi\";"), notConverted},
        {"an earlier file with two members under one code", 2,
         QStringLiteral("DROP INDEX \"kh00.khbmi\"; CREATE INDEX \"kh00.khbmi\" ON kh00 (khbm); "
                        "INSERT INTO kh00 (khbm, khmc, khzt) VALUES ('M0005', '甲', '1'); "
                        "INSERT INTO kh00 (khbm, khmc, khzt) VALUES ('M0005', '乙', '1');"),
         notConverted},
        // Today's file, marked as a later build marks its own.
        {"a later format", 0, QStringLiteral("INSERT OR REPLACE INTO MSysInfo VALUES ('format', 99);"),
         QStringLiteral("错误号码： 3343\r\n错误内容：数据库文件是本系统较新的版本建立的，这个版本的程序不能使用它，"
                        "文件没有改动。请使用较新版本的程序。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed so each case builds its file from nothing.
        QFile::remove(DbFilePath());
        if (c.format == 0) {
            makeDatabase();
        } else {
            QDir(driveC()).mkpath(QStringLiteral("kvdata"));
            WriteEarlierBuildFile(DbFilePath(), EnsureDatabaseKey(), c.format);
        }
        // The statements damage the fresh file, or mark it as a later build's, before the start
        // sees it.
        ExecRawSql(c.statements);
        const QByteArray before = fileBytes();
        // Cleared so the count and the ending are checked for this case alone.
        boxes.clear();
        programEnd.clear();
        EXPECT_FALSE(startUp());
        EXPECT_TRUE(programEnd.ended());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, c.box);
        EXPECT_EQ(boxes.last().style, 0);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_EQ(fileBytes(), before);
        // Shut down so the next case starts again.
        shutDown();
    }
}

TEST_F(StartUpUpgrade, EveryFileABuildWroteStartsInTodaysFormWithItsRunTimeTablesMadeOver)
{
    for (const EarlierFile& file : EarlierFiles()) {
        SCOPED_TRACE(file.what);
        QFile::remove(DbFilePath());
        QDir(driveC()).mkpath(QStringLiteral("kvdata"));
        WriteEarlierFile(DbFilePath(), EnsureDatabaseKey(), file);
        QStringList rows;
        {
            dao::Database db = open();
            FillEarlierFile(db, file);
            rows = PermanentRows(db);
        }
        boxes.clear();
        ASSERT_TRUE(startUp());
        EXPECT_EQ(boxes.count(), 0);
        // ExpectConverted gets the permanent rows read before the start, so it can compare them
        // with the converted file.
        ExpectConverted(DbFilePath(), DatabaseKey(), file, rows);
        shutDown();
    }
}
