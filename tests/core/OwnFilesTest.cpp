/*
 * Tests the helpers that keep the program's files private and clear out stale temporaries.
 * KeepPrivate takes group and other permission bits away. TemporaryNames turns a temporary-file
 * template into a pattern that matches only names made from it. RemoveStaleTemporaries deletes old
 * regular files matching such a pattern, except those NoteOwnTemporary marked as this run's and
 * their journals. Modes are set and read with POSIX chmod and lstat, and MakeStale from the
 * support code ages a file.
 */
#include "core/OwnFiles.h"
#include "core/ReportFolder.h"
#include "support/StaleFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ms;

namespace {

// lstat reports a link's own mode rather than its target's. The result keeps only the 07777 bits
// and is -1 when the path does not exist.
int modeOf(const QString& path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// chmod after writing sets the exact mode, whatever the umask did to the mode at creation.
void makeFile(const QString& path, int mode = 0600)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("left behind");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

}  // namespace

TEST(OwnFiles, KeepPrivateTakesTheGroupsAndOthersRightsAway)
{
    QTemporaryDir dir;
    struct Case { const char* name; bool folder; int before; int after; };
    // In each case the mode after is the mode before with only the owner bits kept, e.g. 0755
    // becomes 0700.
    const Case cases[] = {
        {"folder 0755", true, 0755, 0700},
        {"folder 0777", true, 0777, 0700},
        {"folder 0700", true, 0700, 0700},
        {"file 0644", false, 0644, 0600},
        {"file 0666", false, 0666, 0600},
        {"file 0440", false, 0440, 0400},  // no right is added
        {"file 0600", false, 0600, 0600},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        } else {
            makeFile(path, c.before);
        }
        KeepPrivate(path);
        EXPECT_EQ(modeOf(path), c.after) << c.name;
    }
    // A link is followed to the file it names; a missing path is nothing to do.
    makeFile(dir.filePath("target"), 0644);
    ASSERT_TRUE(QFile::link(dir.filePath("target"), dir.filePath("link")));
    KeepPrivate(dir.filePath("link"));
    // The target lost its group and other bits through the link.
    EXPECT_EQ(modeOf(dir.filePath("target")), 0600);
    // Nothing is checked for the missing path beyond the call returning.
    KeepPrivate(dir.filePath("missing"));
    // A named pipe is neither a file nor a folder of the program: it stays, and nothing waits.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0644), 0);
    KeepPrivate(dir.filePath("pipe"));
    EXPECT_EQ(modeOf(dir.filePath("pipe")), 0644);
}

TEST(OwnFiles, TheTemporaryNamesOfTheWritersMatchTheirPatternsExactly)
{
    QTemporaryDir dir;
    // Twenty real QTemporaryFile names per template must all match that template's pattern.
    for (const char16_t* templ : {ExportTemporaryTemplate, PrintTemporaryTemplate}) {
        const QRegularExpression names = TemporaryNames(QString::fromUtf16(templ));
        for (int i = 0; i < 20; ++i) {
            QTemporaryFile file(dir.path() + u'/' + QString::fromUtf16(templ));
            ASSERT_TRUE(file.open());
            const QString name = QFileInfo(file.fileName()).fileName();
            EXPECT_TRUE(names.match(name).hasMatch()) << name.toStdString();
        }
    }
    const QRegularExpression exports = TemporaryNames(QString::fromUtf16(ExportTemporaryTemplate));
    struct Case { const char* name; bool matches; };
    // The random part must be exactly six letters or digits, the dot is literal, and the pattern
    // is anchored at both ends.
    const Case cases[] = {
        {".export-AbC12z.tmp", true},   {".export-AbC12.tmp", false},  {".export-AbC123z.tmp", false},
        {"export-AbC12z.tmp", false},   {".export-AbC12z.tmp.keep", false}, {"x.export-AbC12z.tmp", false},
        {".export-AbC_2z.tmp", false},  {".export-AbC12zXtmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exports.match(QString::fromLatin1(c.name)).hasMatch(), c.matches) << c.name;
}

TEST(OwnFiles, OnlyTheStaleTemporariesOfThisUserGo)
{
    QTemporaryDir dir, outside;
    const QRegularExpression names = TemporaryNames(QStringLiteral(".print-XXXXXX.pdf"));
    struct Case { const char* name; bool old; bool removed; };
    // A file goes only when its name matches exactly and MakeStale has aged it.
    const Case files[] = {
        {".print-AbCdEf.pdf", true, true},   // a print that was killed
        {".print-123xyz.pdf", true, true},
        {".print-GhIjKl.pdf", false, false},  // a print of this run
        {".print-1.pdf", true, false},        // look-alikes
        {"print-AbCdEf.pdf", true, false},
        {".print-AbCdEf.pdf.bak", true, false},
        {"报表 2026-12-14.pdf", true, false},
    };
    for (const Case& f : files) {
        makeFile(dir.filePath(QString::fromUtf8(f.name)));
        if (f.old) {
            ASSERT_TRUE(test::MakeStale(dir.filePath(QString::fromUtf8(f.name))));
        }
    }
    // A link under the name (to a file elsewhere) and a folder under it stay, as does what they name.
    makeFile(outside.filePath("kept.pdf"));
    ASSERT_TRUE(test::MakeStale(outside.filePath("kept.pdf")));
    ASSERT_TRUE(QFile::link(outside.filePath("kept.pdf"), dir.filePath(".print-LinkAb.pdf")));
    ASSERT_TRUE(test::MakeStale(dir.filePath(".print-LinkAb.pdf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(".print-Folder.pdf"));
    ASSERT_TRUE(test::MakeStale(dir.filePath(".print-Folder.pdf")));

    // The link and the folder are aged too, yet both must stay, and so must the file the link
    // names.
    RemoveStaleTemporaries(dir.path(), names);

    for (const Case& f : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromUtf8(f.name))), !f.removed) << f.name;
    EXPECT_TRUE(QFileInfo(dir.filePath(".print-LinkAb.pdf")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("kept.pdf")));
    EXPECT_TRUE(QFileInfo(dir.filePath(".print-Folder.pdf")).isDir());
    // A folder that does not exist is passed to show the call has nothing to do there.
    RemoveStaleTemporaries(dir.filePath("no such folder"), names);  // nothing to do
}

TEST(OwnFiles, ATemporaryOfThisRunStaysWhateverTheClockSays)
{
    QTemporaryDir dir;
    // Allows an optional -journal suffix, so the engine's journal next to a copy falls under the
    // same pattern.
    const QRegularExpression names(QStringLiteral("^\\..+\\.copying-[A-Za-z0-9]{6}(-journal)?$"));
    // The clock was set back after the start: whatever this run writes looks older than the start.
    const test::ClockSetBack setBack;
    struct Case { const char* name; bool own; bool kept; };
    const Case files[] = {
        {".b.mdb.copying-Ours01", true, true},            // a copy of this run
        {".b.mdb.copying-Ours01-journal", false, true},   // the engine's journal beside it
        {".b.mdb.copying-Ours02", true, true},            // noted through a link to the folder
        {".b.mdb.copying-Earlr1", false, false},          // left by an earlier run
        {".b.mdb.copying-Earlr1-journal", false, false},
        {".b.mdb.copying-Ours0X", false, false},          // a look-alike of a noted name
    };
    // The link sits beside the temporary folder rather than in it, so it is removed by hand at the
    // end.
    ASSERT_TRUE(QFile::link(dir.path(), dir.path() + QStringLiteral("-link")));
    for (const Case& f : files) {
        makeFile(dir.filePath(QString::fromLatin1(f.name)));
        if (f.own) {
            // Names ending in 2 are noted through the linked folder, so a noted path must still
            // match the same file reached through the real folder.
            const QString folder = QString::fromLatin1(f.name).endsWith(u'2') ? dir.path() + QStringLiteral("-link") : dir.path();
            NoteOwnTemporary(folder + u'/' + QString::fromLatin1(f.name));
        }
        ASSERT_TRUE(test::MakeStale(dir.filePath(QString::fromLatin1(f.name))));
    }

    // Every file looks stale here, so only the files noted by NoteOwnTemporary and the journal
    // beside a noted copy may stay.
    RemoveStaleTemporaries(dir.path(), names);
    for (const Case& f : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(f.name))), f.kept) << f.name;

    QFile::remove(dir.path() + QStringLiteral("-link"));
}
