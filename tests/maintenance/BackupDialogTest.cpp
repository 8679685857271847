#include "maintenance/BackupWindowEnv.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "support/RealFileDialog.h"
#include "support/ShellDbEnv.h"
#include "support/StaleFile.h"
#include "support/Ui.h"
#include "widgets/FileDialog.h"
#include "widgets/TextBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace ms;
using namespace ms::test;

namespace {

// The backup window with its file dialog: what the names typed into it become, and the copies
// they make.
class BackupDialogTest : public BackupWindowEnv
{
protected:
    BackupDialogTest() : BackupWindowEnv(0) {}

    Frmcopy* openWindow() { return openFromMenu<Frmcopy>("XtwhData"); }

    // Chooses the path through the dialog in the window's mode, then copies.
    void copy(Frmcopy* w, const QString& path)
    {
        fileDialogs.answer(path);
        click(w->CmdPath);
        click(w->Cmdcopy);
        settle();
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(BackupDialogTest, ABackupNamedAsTheDataFilesJournalIsWrittenBesideIt)
{
    Frmcopy* w = openWindow();
    ASSERT_NE(w, nullptr);
    const QByteArray before = readFile(dbPath());
    copy(w, dbPath() + QStringLiteral("-journal"));
    EXPECT_EQ(w->TxtPath->text(), QString());
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(readFile(dbPath() + QStringLiteral("-journal.mdb")), before);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_EQ(readFile(dbPath()), before);
}

TEST_F(BackupDialogTest, ASweepDuringARestoreKeepsItsCopyWhateverTheClockSays)
{
    Frmcopy* w = openWindow();
    ASSERT_NE(w, nullptr);
    copy(w, inD(QStringLiteral("b.mdb")));
    ASSERT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));

    // The clock was set back after the start, and the data folder is swept while the copy of
    // the restore stands in it, at each of its steps.
    const ClockSetBack setBack;
    int sweeps = 0;
    SetCopyFaultHook([&](CopyStep) {
        DataFileCopy::removeLeftovers(dataFolder());
        ++sweeps;
    });
    click(w->Optcove);
    copy(w, inD(QStringLiteral("b.mdb")));
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_GE(sweeps, 3);
    EXPECT_EQ(rows(QStringLiteral("kh00")), 1);
    EXPECT_TRUE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("copying")).isEmpty());
}

TEST_F(BackupDialogTest, ABackupNamedWithDotsIsListedByTheRestoresDialog)
{
    Frmcopy* w = openWindow();
    ASSERT_NE(w, nullptr);
    fileDialogs.answer(inD(QStringLiteral("2026.12.15")));
    click(w->CmdPath);
    EXPECT_EQ(w->TxtPath->text(), inD(QStringLiteral("2026.12.15.mdb")));
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(QDir(driveD()).entryList(QDir::Files), QStringList{QStringLiteral("2026.12.15.mdb")});

    // The restore's own dialog, shown for real, lists it; clicked there, it comes back.
    addMember(QStringLiteral("M0002"), QStringLiteral("李四"));
    click(w->Optcove);
    SetFileDialogHandler({});
    QList<QStringList> listed;
    WhenFileDialogShows([&](QFileDialog* d) {
        listed = FileListRows(d, 1);
        QTreeView* view = FileList(d);
        if (!listed.isEmpty())
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(0, 0, view->rootIndex())).center());
        static_cast<QDialog*>(d)->accept();
    });
    click(w->CmdPath);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().first(), QStringLiteral("2026.12.15.mdb"));
    EXPECT_EQ(w->TxtPath->text(), inD(QStringLiteral("2026.12.15.mdb")));
    click(w->Cmdcopy);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(rows(QStringLiteral("kh00")), 1);
}
