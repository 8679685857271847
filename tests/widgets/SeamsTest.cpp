/*
 * Checks the program's links to the outside world: clearing the clipboard, turning
 * "description|patterns" filter strings into Qt name filters, and the open and save dialogs'
 * starting folder, overwrite behaviour and extension rules. The fixture SeamsEnv builds on
 * test::TestEnv, whose members programEnd, shellOpen, clipboard and fileDialogs stand in for the
 * real services and record each call. One test clears the dialog handler to reach the real
 * QFileDialog, and answers it through whenDialogShows. The plain TEST cases run outside the
 * fixture, so the clipboard test reaches the system clipboard itself.
 */
#include "core/ProgramEnd.h"
#include "core/ShellOpen.h"
#include "core/SingleCopyLock.h"
#include "support/RealFileDialog.h"
#include "support/TestEnv.h"
#include "widgets/Clipboard.h"
#include "widgets/FileDialog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace ms;

// ---- clipboard ----

TEST(Clipboard, ClearingEmptiesTheSystemClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text is put there first so the clearing has something to remove; the ASSERT stops the test
    // if the clipboard cannot be written at all.
    clipboard->setText(u"copied in another program"_qs);
    ASSERT_EQ(clipboard->text(), u"copied in another program"_qs);
    ClearClipboard();
    EXPECT_TRUE(clipboard->text().isEmpty());
    // After clearing, mimeData may be null or may hold no formats; either counts as empty.
    EXPECT_TRUE(!clipboard->mimeData() || clipboard->mimeData()->formats().isEmpty());
}

// ---- file dialog ----

TEST(FileDialog, TranslatesTheFilterPairs)
{
    struct Case { QString filter; QStringList qt; };
    // Each pair is a description and then patterns: "工作表|*.xls|所有文件|*.*" gives two filters,
    // semicolons become spaces, blank and trailing empty patterns drop out, a description with no
    // bar gets "(*)", and an empty string gives no filters.
    const Case cases[] = {
        {u"图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"_qs, {u"图片文件(*.bmp,*.jpg) (*.jpg *.bmp)"_qs}},
        {u"数据库文件(*.mdb)|*.mdb"_qs, {u"数据库文件(*.mdb) (*.mdb)"_qs}},
        {u"工作表|*.xls|所有文件|*.*"_qs, {u"工作表 (*.xls)"_qs, u"所有文件 (*.*)"_qs}},
        {u"文本| *.txt ; *.log ;"_qs, {u"文本 (*.txt *.log)"_qs}},
        {u"全部"_qs, {u"全部 (*)"_qs}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.qt) << c.filter.toStdString();
}

namespace {

// Adds a way to answer a real file dialog and to learn afterwards whether any other window came up
// after it.
class SeamsEnv : public test::TestEnv
{
protected:
    // Runs `answer` on the file dialog once it is up; closes anything else that comes up after it
    // (a question the dialog should not have asked) and reports it.
    void whenDialogShows(std::function<void(QFileDialog*)> answer)
    {
        // Keeps the flag that WhenFileDialogShows hands back, so the watcher can still set it
        // after this call returns.
        unexpected_.push_back(test::WhenFileDialogShows(std::move(answer)));
    }
    bool unexpected() const
    {
        // True when any registered watcher saw a window other than its dialog.
        return std::any_of(unexpected_.begin(), unexpected_.end(), [](const auto& flag) { return *flag; });
    }

    std::vector<std::shared_ptr<bool>> unexpected_;
};

}  // namespace

TEST_F(SeamsEnv, RealFileDialogsStartInTheDriveFolderAndTakeAnyName)
{
    // An empty handler makes GetOpenFileName and GetSaveFileName show the real QFileDialog.
    SetFileDialogHandler({});  // the real dialog, for this test only
    // An existing file, so the save case below has something to replace.
    QFile existing(driveD() + u"/old.mdb"_qs);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    // Open accepts the name of a file that does not exist; the filter shows its description.
    QString folder;
    QStringList filters;
    // The dialog's folder and filters are read before accepting, while it is still open.
    whenDialogShows([&](QFileDialog* d) {
        folder = d->directory().absolutePath();
        filters = d->nameFilters();
        d->selectFile(driveD() + u"/new.mdb"_qs);
        static_cast<QDialog*>(d)->accept();  // QFileDialog's own accept, as its button does
    });
    // The initial folder "d:\\" maps to the test's driveD(); the name comes back with forward
    // slashes.
    EXPECT_EQ(GetOpenFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), driveD() + u"/new.mdb"_qs);
    // Comparing QDir objects ignores differences in separators and trailing slashes.
    EXPECT_EQ(QDir(folder), QDir(driveD()));
    EXPECT_EQ(filters, QStringList{u"数据库文件(*.mdb) (*.mdb)"_qs});

    // Save replaces an existing file without asking, and a name typed without an extension takes
    // the selected filter's.
    whenDialogShows([&](QFileDialog* d) {
        d->selectFile(existing.fileName());
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(GetSaveFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), existing.fileName());
    whenDialogShows([&](QFileDialog* d) {
        d->selectFile(driveD() + u"/copy"_qs);
        static_cast<QDialog*>(d)->accept();
    });
    // "copy" has no extension, so it takes ".mdb" from the only filter.
    EXPECT_EQ(GetSaveFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), driveD() + u"/copy.mdb"_qs);
    whenDialogShows([&](QFileDialog* d) {
        // With the second filter selected, its pattern rather than the first one's is added:
        // "rows" becomes "rows.txt".
        d->selectNameFilter(u"文本 (*.txt)"_qs);
        d->selectFile(driveD() + u"/rows"_qs);
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(GetSaveFileName(nullptr, u"工作表|*.xls|文本|*.txt"_qs, u"d:\\"_qs), driveD() + u"/rows.txt"_qs);
    // Checked after every save, so a question asked before any overwrite would show here.
    EXPECT_FALSE(unexpected()) << "the save dialog asked a question";

    // Cancel gives no name.
    whenDialogShows([](QFileDialog* d) { d->reject(); });
    // Rejecting the dialog gives an empty string, here with a title passed as well.
    EXPECT_EQ(GetOpenFileName(nullptr, u"工作表文件(*.xls)|*.xls"_qs, u"c:\\"_qs, u"导入工作表数据"_qs),
              QString());
}

TEST_F(SeamsEnv, TheSaveDialogGivesANameNotEndingInTheFiltersExtensionTheFiltersOne)
{
    struct Case { FileDialogKind kind; QString filter; QString typed; QString chosen; };
    const QString d = driveD();
    const QString mdb = u"数据库文件(*.mdb)|*.mdb"_qs;
    const QString pictures = u"图片|*.jpg;*.bmp"_qs;
    ASSERT_TRUE(QDir(d).mkpath(u"backups"_qs));
    // Traced: "backup.old" gains ".mdb" because ".old" is not the filter's extension;
    // "backup1.mdb. " loses its trailing dot and blank; ".mdb" is a name, not an extension;
    // folders come back unchanged; "*.*" and "*" accept any name.
    const Case cases[] = {
        {FileDialogKind::Save, mdb, d + u"/backup1"_qs, d + u"/backup1.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/备份 一"_qs, d + u"/备份 一.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backup1.mdb"_qs, d + u"/backup1.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backup1.MDB"_qs, d + u"/backup1.MDB"_qs},  // its own case kept
        {FileDialogKind::Save, mdb, d + u"/2026.12.15"_qs, d + u"/2026.12.15.mdb"_qs},  // a date with dots
        {FileDialogKind::Save, mdb, d + u"/backup.old"_qs, d + u"/backup.old.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backup.mdb.old"_qs, d + u"/backup.mdb.old.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/backupmdb"_qs, d + u"/backupmdb.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/2026.12.15."_qs, d + u"/2026.12.15.mdb"_qs},  // dots and blanks at the end
        {FileDialogKind::Save, mdb, d + u"/backup1.mdb. "_qs, d + u"/backup1.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/.mdb"_qs, d + u"/.mdb.mdb"_qs},  // a leading dot begins the name
        {FileDialogKind::Save, mdb, d + u"/mdb"_qs, d + u"/mdb.mdb"_qs},
        {FileDialogKind::Save, mdb, d + u"/.."_qs, d + u"/.."_qs},  // folders are given back as they came
        {FileDialogKind::Save, mdb, d + u"/backups"_qs, d + u"/backups"_qs},
        {FileDialogKind::Save, mdb, d + u"/backups/"_qs, d + u"/backups/"_qs},
        {FileDialogKind::Save, mdb, d + u"/a.b/backup1"_qs, d + u"/a.b/backup1.mdb"_qs},  // a dot in a folder
        {FileDialogKind::Save, pictures, d + u"/p"_qs, d + u"/p.jpg"_qs},  // the first pattern
        {FileDialogKind::Save, pictures, d + u"/p.BMP"_qs, d + u"/p.BMP"_qs},  // any of its patterns
        {FileDialogKind::Save, pictures, d + u"/p.png"_qs, d + u"/p.png.jpg"_qs},
        {FileDialogKind::Save, u"所有文件|*.*"_qs, d + u"/any.x"_qs, d + u"/any.x"_qs},
        {FileDialogKind::Save, u"全部"_qs, d + u"/any"_qs, d + u"/any"_qs},
        {FileDialogKind::Save, u"数据|*.mdb;*"_qs, d + u"/any.x"_qs, d + u"/any.x"_qs},
        {FileDialogKind::Save, mdb, QString(), QString()},  // cancelled
        {FileDialogKind::Open, mdb, d + u"/backup1"_qs, d + u"/backup1"_qs},  // opened as named
        {FileDialogKind::Open, mdb, d + u"/2026.12.15"_qs, d + u"/2026.12.15"_qs},
    };
    for (const Case& c : cases) {
        // The dialog double answers the next request with the typed name; an empty name stands for
        // cancel.
        fileDialogs.answer(c.typed);
        const QString chosen = c.kind == FileDialogKind::Save ? GetSaveFileName(nullptr, c.filter, u"d:\\"_qs)
                                                              : GetOpenFileName(nullptr, c.filter, u"d:\\"_qs);
        EXPECT_EQ(chosen, c.chosen) << c.typed.toStdString() << " " << c.filter.toStdString();
    }
}

TEST_F(SeamsEnv, EveryTestRunsWithTheSeamsDoubles)
{
    // EndProgram throws ProgramEnded instead of ending the process, so the test goes on and can
    // read the recorded code.
    EXPECT_THROW(EndProgram(2), ProgramEnded);
    EXPECT_TRUE(programEnd.ended());
    EXPECT_EQ(programEnd.code(), 2);

    OpenMailTo(u"a@b.com"_qs);
    EXPECT_EQ(shellOpen.last(), MailToUrl(u"a@b.com"_qs));

    QGuiApplication::clipboard()->setText(u"kept"_qs);
    ClearClipboard();
    // The double counts the clear and leaves the system clipboard's text in place.
    EXPECT_EQ(clipboard.clears(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"kept"_qs);

    // One answer is queued: the save call uses it, and the open call finds none left and gets an
    // empty name.
    fileDialogs.answer({u"/x/backup.mdb"_qs});
    EXPECT_EQ(GetSaveFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), u"/x/backup.mdb"_qs);
    EXPECT_EQ(GetOpenFileName(nullptr, u"图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"_qs), QString());
    // Both requests are recorded in order, each with its kind, its filter and its initial folder.
    ASSERT_EQ(fileDialogs.count(), 2);
    EXPECT_EQ(fileDialogs.requests()[0].kind, FileDialogKind::Save);
    EXPECT_EQ(fileDialogs.requests()[0].filter, u"数据库文件(*.mdb)|*.mdb"_qs);
    EXPECT_EQ(fileDialogs.requests()[0].initialFolder, u"d:\\"_qs);
    EXPECT_EQ(fileDialogs.last().kind, FileDialogKind::Open);
    EXPECT_EQ(fileDialogs.last().filter, u"图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"_qs);

    // The test's own lock file, never the one of a copy the developer is running.
    EXPECT_TRUE(SingleCopyLockPath().startsWith(QFileInfo(driveC()).path()));
    EXPECT_TRUE(AcquireSingleCopy());
}
