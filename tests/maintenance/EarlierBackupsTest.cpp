/*
 * Restores every file kind that EarlierFiles() lists through the backup window, once as this PC's
 * backup and once as another PC's copy of it. Each restore must show no message box and must leave
 * a database in today's form that holds the same permanent rows.
 */
#include "maintenance/BackupWindowEnv.h"
#include "store/DbKey.h"
#include "support/EarlierBuilds.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ms;
using namespace ms::test;

namespace {

// Backups as the builds of the program wrote them, restored through the backup window.
class EarlierBackupsTest : public BackupWindowEnv
{
protected:
    EarlierBackupsTest() : BackupWindowEnv(0) {}
};

}  // namespace

TEST_F(EarlierBackupsTest, EveryFileABuildWroteComesBackInTodaysFormUnderEitherKey)
{
    Frmcopy* w = openWindow();
    ASSERT_NE(w, nullptr);
    selectRestore(w);
    for (const EarlierFile& file : EarlierFiles()) {
        SCOPED_TRACE(file.what);
        const QString backup = inD(QStringLiteral("earlier.mdb"));
        QFile::remove(backup);
        // The file is written under DatabaseKey() and then filled. Its permanent rows are read at
        // this point, before any restore, so they can be compared after each of the two restores.
        WriteEarlierFile(backup, DatabaseKey(), file);
        QStringList rows;
        {
            // The block ends db's lifetime before the window copies the file.
            dao::Database db = dao::Database::open(backup, DatabaseKey());
            FillEarlierFile(db, file);
            rows = PermanentRows(db);
        }
        for (const QString& chosen : {backup, asAnotherPCsBackup(backup, QStringLiteral("earlier other pc.mdb"))}) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            ExpectConverted(dbPath(), DatabaseKey(), file, rows);
        }
    }
}
