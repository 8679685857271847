#include "store/DbAccess.h"
#include "store/DbKey.h"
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
    void makeEarlierFile(const QString& memberCode)
    {
        QDir(driveC()).mkpath(QStringLiteral("kvdata"));
        WriteEarlierBuildFile(DbFilePath(), EnsureDatabaseKey());
        dao::Database db = open();
        db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"),
                   {memberCode, QStringLiteral("张三")}, dao::ExecOption::FailOnError);
        db.createQueryDef(QStringLiteral("000"), QStringLiteral("select khmc from kh00 where khbm like ?"), {"*"});
    }

    QByteArray fileBytes() const
    {
        QFile f(DbFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

}  // namespace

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
    const QByteArray before = fileBytes();
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(programEnd.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        QStringLiteral("错误号码： 3163\r\n错误内容：数据库文件是本系统以前的版本建立的，不能转换为现在的格式，文件没有改动（")))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 0);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(fileBytes(), before);
}
