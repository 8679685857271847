/*
 * Tests the report folder helpers under the drive-C root that CoreTestEnv provides. ReportFolder
 * makes or reuses kvdata/统计信息 and cuts its permissions back to the owner. ReportFilePath builds a
 * report's path there after deleting stale temporary export and print files, and SanitiseFileName
 * replaces characters a file name cannot hold. A file blocking the folder's place, and a name that
 * would leave the folder, must both surface as RuntimeError.
 */
#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "support/CoreTestEnv.h"
#include "support/StaleFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ms::test {
namespace {

using ReportFolderEnv = CoreTestEnv;

TEST_F(ReportFolderEnv, IsMadeOnDemandUnderDriveCForTheOwnerOnly)
{
    const QString expected = driveC() + QStringLiteral("/kvdata/统计信息");
    EXPECT_EQ(ReportFolder(), expected);
    const QFileInfo info(expected);
    ASSERT_TRUE(info.isDir());
    // Group read, other read and other write must all be clear; the owner bits are not checked
    // here.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(ReportFolder(), expected);  // a second call finds it
}

TEST_F(ReportFolderEnv, AnExistingFolderIsHeldAtTheOwnersOnlyWhenUsed)
{
    const QString folder = driveC() + QStringLiteral("/kvdata/统计信息");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Qt permission flags use one hex digit per class (owner, user, group, other), so 0x7777
    // grants everything to all and 0x7755 drops write for group and other; either must end as the
    // owner and user bits alone.
    for (QFile::Permissions loose : {QFile::Permissions(0x7777), QFile::Permissions(0x7755)}) {
        ASSERT_TRUE(QFile::setPermissions(folder, loose));
        EXPECT_EQ(ReportFolder(), folder);
        EXPECT_EQ(QFileInfo(folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
}

TEST_F(ReportFolderEnv, WhatAnExportOrAPrintEndedMidwayLeftGoesBeforeTheNextReport)
{
    const QString folder = driveC() + QStringLiteral("/kvdata/统计信息");
    ASSERT_TRUE(QDir().mkpath(folder));
    // old marks files that MakeStale ages; kept is whether each must still exist after the
    // ReportFilePath call.
    struct Case { const char* name; bool old; bool kept; };
    const Case files[] = {
        {".export-AbCdEf.tmp", true, false},
        {".print-AbCdEf.pdf", true, false},
        {".export-XyZabc.tmp", false, true},     // an export of this run
        {".export-AbCdEf.tmp.part", true, true},  // look-alikes
        {".print-AbCd.pdf", true, true},
        {".tolv6.mdb.copying-AbCdEf", true, true},  // not a report's
        {"会员情况.xls", true, true},
    };
    for (const Case& f : files) {
        const QString path = folder + u'/' + QString::fromUtf8(f.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (f.old) {
            ASSERT_TRUE(MakeStale(path));
        }
    }
    // Asking for a report path triggers the clean-up: only the stale .export-AbCdEf.tmp and
    // .print-AbCdEf.pdf go, while a fresh export, an extra suffix, a shorter random part, another
    // prefix and a finished report stay.
    const QString report = ReportFilePath(QStringLiteral("会员"), QString(), QStringLiteral("情况.xls"));
    EXPECT_EQ(QFileInfo(report).absolutePath(), folder);
    for (const Case& f : files)
        EXPECT_EQ(QFileInfo::exists(folder + u'/' + QString::fromUtf8(f.name)), f.kept) << f.name;
}

TEST_F(ReportFolderEnv, AFileInItsPlaceIsAFailure)
{
    QDir().mkpath(driveC() + QStringLiteral("/kvdata"));
    QFile blocker(driveC() + QStringLiteral("/kvdata/统计信息"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path exists but is a plain file, so the folder can be neither made nor used and
    // ReportFolder throws instead of returning the path.
    EXPECT_THROW(ReportFolder(), RuntimeError);
}

}  // namespace
}  // namespace ms::test

namespace ms::test {
namespace {

TEST(SanitiseFileName, ReplacesWhatAFileNameCannotHold)
{
    struct Case { QString in, out; };
    // Slashes, backslashes, :*?"<>| and control characters such as tab, NUL, CR and LF each become
    // one underscore; CJK letters, digits and spaces stay.
    const Case cases[] = {
        {QStringLiteral("会员情况.xls"), QStringLiteral("会员情况.xls")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j")},
        {QStringLiteral("tab\there") + QChar(0) + QStringLiteral("nul\r\n"), QStringLiteral("tab_here_nul__")},
        {QStringLiteral("可乐 330ml"), QStringLiteral("可乐 330ml")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanitiseFileName(c.in), c.out) << c.in.toStdString();
}

TEST_F(ReportFolderEnv, ALongVariablePieceIsCutAtACharacterBoundary)
{
    // 200 CJK characters are 600 bytes; the emoji are surrogate pairs in UTF-16.
    const QString longName = QString(200, QChar(0x8336)) + QStringLiteral("😀😀");
    const QString path = ReportFilePath(QStringLiteral("商品"), longName, QStringLiteral("进出情况.xls"));
    const QString name = QFileInfo(path).fileName();
    // 255 bytes of UTF-8 is the name limit checked, so only the long middle piece is shortened
    // while prefix and suffix survive whole.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.startsWith(QStringLiteral("商品茶")));
    EXPECT_TRUE(name.endsWith(QStringLiteral("进出情况.xls")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), ReportFolder());
    // Nothing half of a character is left in the name.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
}

TEST_F(ReportFolderEnv, NamesThatLeaveTheFolderAreRefused)
{
    // '..' as the whole name and an empty name are refused; a '../' prefix is kept inside the
    // folder because its slash is sanitised to '_'.
    EXPECT_THROW(ReportFilePath(QString(), QStringLiteral(".."), QString()), RuntimeError);
    EXPECT_THROW(ReportFilePath(QString(), QString(), QString()), RuntimeError);
    const QString path = ReportFilePath(QStringLiteral("../"), QStringLiteral("x"), QStringLiteral(".xls"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(".._x.xls"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), ReportFolder());
}

}  // namespace
}  // namespace ms::test
