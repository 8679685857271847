#pragma once

#include "core/DiskSpace.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "store/DbKey.h"
#include "store/dao/Database.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "widgets/TextBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace ms::test {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The box of a refusal of a file that is no data file of this program, saying what its check found
// first.
inline QString notADataFileBox(const QString& finding)
{
    return QStringLiteral("所选文件不是本系统的数据文件，不能恢复数据。\r\n\r\n发现的问题：") + finding;
}

// Gives a copy of the file over to another key, with that key beside it as a backup of another PC
// carries it.
inline QString asAnotherPCsBackup(const QString& path, const QString& name)
{
    const QString otherKey = QStringLiteral("TheOldPCsKey01234567");
    const QString copy = QFileInfo(path).absoluteDir().filePath(name);
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(path, copy));
    dao::Database::open(copy, DatabaseKey()).changeKey(otherKey);
    writeFile(DataFileCopy::keyFileOf(copy), otherKey.toLatin1() + '\n');
    return copy;
}

// The backup window over a data file with one member, logged in as an administrator; its wait
// shortened, its seams put back after each test.
class BackupWindowEnv : public ShellDbEnv
{
protected:
    explicit BackupWindowEnv(int waitMilliseconds)
    {
        Frmcopy::SetWaitMilliseconds(waitMilliseconds);
        logInAs(1);
        addMember(QStringLiteral("M0001"), QStringLiteral("张三"));
    }
    ~BackupWindowEnv() override
    {
        Frmcopy::SetWaitMilliseconds(-1);
        Frmcopy::SetClipPath(QString());
        SetCopyFaultHook({});
        SetFreeSpaceHandler({});
    }

    QString dataFolder() const { return QFileInfo(dbPath()).absolutePath(); }
    QString inD(const QString& name) const { return QDir(driveD()).filePath(name); }

    // A fresh copy of the file in d:\ under the name, to change as a test needs.
    QString freshCopy(const QString& from, const QString& name) const
    {
        const QString path = inD(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(from, path));
        return path;
    }

    Frmcopy* openWindow()
    {
        Frmcopy* w = openFromMenu<Frmcopy>("XtwhData");
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Chooses the path through the dialog, in the window's current mode.
    void choose(Frmcopy* w, const QString& path)
    {
        fileDialogs.answer(path);
        click(w->CmdPath);
    }

    void selectRestore(Frmcopy* w) { click(w->Optcove); }

    // A copy in the window's mode with the path chosen, the boxes of earlier ones forgotten.
    void copyWith(Frmcopy* w, const QString& path)
    {
        boxes.clear();
        choose(w, path);
        click(w->Cmdcopy);
        settle();
    }

    // The window back in its ready state: both buttons shown and enabled, the clip hidden.
    static void expectReady(Frmcopy* w)
    {
        EXPECT_TRUE(w->Cmdcopy->isVisible());
        EXPECT_TRUE(w->CmdExit->isVisible());
        EXPECT_TRUE(w->Cmdcopy->isEnabled());
        EXPECT_TRUE(w->CmdExit->isEnabled());
        EXPECT_TRUE(w->CmdPath->isEnabled());
        EXPECT_TRUE(w->Optsave->isEnabled());
        EXPECT_TRUE(w->Optcove->isEnabled());
        EXPECT_FALSE(w->Aniplay->isVisible());
        EXPECT_EQ(w->clip(), nullptr);
    }

    // Files whose names show a copy in progress, in the folder.
    static QStringList leftovers(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("copying"));
    }

    // A refusal that changed nothing: one box with the prompt (and the style, where given), the
    // data file as `before`, no copy or journal left beside it, the window ready again.
    void expectRefused(Frmcopy* w, const QString& prompt, const QByteArray& before, int style = -1)
    {
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, prompt);
        if (style >= 0) {
            EXPECT_EQ(boxes.last().style, style);
        }
        EXPECT_EQ(readFile(dbPath()), before);
        EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
        expectReady(w);
    }
};

}  // namespace ms::test
