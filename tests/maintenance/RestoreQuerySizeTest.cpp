#include "maintenance/BackupWindowEnv.h"
#include "store/DbKey.h"
#include "store/dao/SqlParser.h"
#include "support/PeakMemory.h"
#include "support/RawSql.h"
#include "support/StatementShapes.h"

#include <QFile>

using namespace ms;
using namespace ms::test;

namespace {

const QString kNotDataFile = QStringLiteral("所选文件不是本系统的数据文件，不能恢复数据。");

// A backup's saved query of any size: taken back within the bounds of a statement, else the
// backup refused.
class RestoreQuerySizeTest : public BackupWindowEnv
{
protected:
    RestoreQuerySizeTest() : BackupWindowEnv(0) {}

    // A copy of the backup with one saved query more, its text made by the engine's expression.
    QString withSavedQuery(const QString& backup, const QString& textExpression)
    {
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        EXPECT_TRUE(QFile::copy(backup, crafted));
        ExecRawSql(crafted, DatabaseKey(),
                   QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('001', %1, X'0100000000');")
                       .arg(textExpression));
        return crafted;
    }
    // A backup of the data file made by the window, which is then set to restore.
    QString soundBackup(Frmcopy* w)
    {
        const QString sound = inD(QStringLiteral("sound.mdb"));
        copyWith(w, sound);
        EXPECT_TRUE(boxes.empty());
        selectRestore(w);
        return sound;
    }
    static QString literal(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

    // The refusal's box opens with the sentence (what was found may follow it); the data file
    // as it was, nothing left beside it, the window ready.
    void expectBackupRefused(Frmcopy* w, const QString& crafted)
    {
        const QByteArray before = readFile(dbPath());
        copyWith(w, crafted);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(kNotDataFile)) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(readFile(dbPath()), before);
        EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
        expectReady(w);
    }
};

}  // namespace

TEST_F(RestoreQuerySizeTest, ASavedQueryAtTheBoundComesBackAndOnePastItRefusesTheBackup)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    for (const StatementShape& s : StatementShapes()) {
        SCOPED_TRACE(s.what);
        const QString atBound = s.statement(s.bound);
        copyWith(w, withSavedQuery(sound, literal(atBound)));
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(open().queryDef(QStringLiteral("001")).sql, atBound);
        expectBackupRefused(w, withSavedQuery(sound, literal(s.statement(s.bound + 1))));
    }
    // The texts that once ended the restore: 8 000 nested parentheses (16 KB), and a chain of
    // 2 000 000 terms (4 MB), made by the engine (a statement of it is at most 1 000 000 bytes).
    SCOPED_TRACE("the texts that once ended the restore");
    expectBackupRefused(w, withSavedQuery(sound, literal(ShapeNamed("nested parentheses").statement(8000))));
    expectBackupRefused(w, withSavedQuery(sound, QStringLiteral("'select 1' || replace(hex(zeroblob(1999999)), '00', '+1')")));
}

// A text far past the bound is judged by its size, never read whole: the box says what it says of a
// text one past the bound.
TEST_F(RestoreQuerySizeTest, ASavedQueryTextFarPastTheBoundIsRefusedWithoutBeingReadWhole)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    const QString past = QStringLiteral("'select 1 ' || replace(hex(zeroblob(%1)), '00', '+1')");
    copyWith(w, withSavedQuery(sound, past.arg(dao::sql::MaxLength / 2)));
    ASSERT_EQ(boxes.count(), 1);
    const QString onePast = boxes.last().prompt;
    EXPECT_TRUE(onePast.endsWith(QStringLiteral("（语句超过 16384 个字符）。"))) << onePast.toStdString();
    // 48 MB.
    const QString crafted = withSavedQuery(sound, past.arg(24 << 20));
    const long peakMb = PeakKbDuring([&] { expectBackupRefused(w, crafted); }) / 1024;
    EXPECT_EQ(boxes.last().prompt, onePast);
    EXPECT_LT(peakMb, 16);
}
