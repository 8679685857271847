#include "core/DiskSpace.h"
#include "core/FreedMemory.h"
#include "core/RuntimeError.h"
#include "maintenance/BackupWindowEnv.h"
#include "store/DbKey.h"
#include "support/FreshProcess.h"
#include "support/FullDrive.h"
#include "support/PeakMemory.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace ms;
using namespace ms::test;

namespace {

// How far above the click the program may stay once the window is idle after a restore, in MB.
constexpr double kFewMb = 4;

// The resident size at the click, once the answer is shown, and once the window is idle.
struct Resident
{
    double click = 0, answer = 0, idle = 0;
    std::string figures() const
    {
        return QStringLiteral("click %1 MB, answer %2 MB, idle %3 MB")
            .arg(click, 0, 'f', 1)
            .arg(answer, 0, 'f', 1)
            .arg(idle, 0, 'f', 1)
            .toStdString();
    }
};

// A restore and how it ends: the start of its one box (none where empty), and the step that
// raises, or at which the data drive fills, where one does.
struct Ending
{
    const char* what;
    QString backup;
    QString box = {};
    std::optional<CopyStep> failing = {};
    bool fillsTheDrive = false;
};

// The backup window under the program's own allocator settings (run as the program starts),
// restoring backups whose check fills the engine's page cache with the pages of a background
// picture, which the engine's own check reads.
class RestoreMemoryTest : public BackupWindowEnv
{
protected:
    RestoreMemoryTest() : BackupWindowEnv(0) {}

    // A sound backup under this PC's key with a background picture of `mb` MB.
    QString pictureBackup(const QString& name, int mb)
    {
        const QString path = inD(name);
        WriteFilledFile(path, DatabaseKey(), 3);
        ExecRawSql(path, DatabaseKey(), QStringLiteral("UPDATE usezl SET kv003 = zeroblob(%1 << 20);").arg(mb));
        return path;
    }

    // Restores the backup, the answer shown, and lets the window be idle.
    Resident restore(Frmcopy* w, const QString& backup)
    {
        boxes.clear();
        choose(w, backup);
        Resident r;
        r.click = ResidentMb();
        click(w->Cmdcopy);
        r.answer = ResidentMb();
        settle();
        WaitForDisposals();
        r.idle = ResidentMb();
        return r;
    }

    // Each restore from where an idle window stands: its check takes the picture's pages, and
    // they are back with the system once the window is idle again.
    void expectGivenBack(const std::vector<Ending>& endings)
    {
        Frmcopy* w = openWindow();
        selectRestore(w);
        std::optional<long long> room;
        SetFreeSpaceHandler([&](const QString&) { return room; });
        for (const Ending& e : endings) {
            SCOPED_TRACE(e.what);
            FullDrive drive(dataFolder());
            room.reset();
            SetCopyFaultHook([&](CopyStep step) {
                if (step != e.failing)
                    return;
                if (!e.fillsTheDrive)
                    throw RuntimeError(75, QStringLiteral("路径/文件访问错误"));
                drive.fill();
                room = 0;
            });
            // What making the backups or an earlier ending left is the test's.
            ReturnFreedMemory();
            const Resident r = restore(w, e.backup);
            SetCopyFaultHook({});
            if (e.box.isEmpty()) {
                EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            } else {
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_TRUE(boxes.last().prompt.startsWith(e.box)) << boxes.last().prompt.toStdString();
            }
            expectReady(w);
            EXPECT_GT(r.answer - r.click, 20) << "the check took the picture's pages: " << r.figures();
            EXPECT_LT(r.idle - r.click, kFewMb) << r.figures();
        }
    }
};

}  // namespace

// Refused, restored, or restored from another PC's backup: what the check took goes back once
// the window is idle, the window still open.
TEST_F(RestoreMemoryTest, EveryAnswerGivesTheMemoryOfTheCheckBack)
{
    if (!RunsAsTheProgramStarts())
        return;
    HoldFreedMemory();
    const QString sound = pictureBackup(QStringLiteral("sound.mdb"), 24);
    // Its last page damaged: the engine's check reads the picture's pages before it finds that.
    const QString refused = inD(QStringLiteral("refused.mdb"));
    {
        QByteArray damaged = readFile(sound);
        for (qsizetype i = damaged.size() - 1024; i < damaged.size() - 960; ++i)
            damaged[i] = char(~damaged[i]);
        writeFile(refused, damaged);
    }
    expectGivenBack({
        {"refused", refused,
         notADataFileBox(QStringLiteral("数据库引擎的完整性检查（PRAGMA integrity_check）发现文件的页或索引已经损坏。"))},
        {"restored", sound},
        {"restored from another PC's backup", asAnotherPCsBackup(sound, QStringLiteral("other pc.mdb"))},
    });
}

// A restore that raises once its check is done (a failed re-key or conversion, a drive that
// fills) gives the memory back as well, its error box shown.
TEST_F(RestoreMemoryTest, ARestoreThatRaisesGivesTheMemoryOfTheCheckBack)
{
    if (!RunsAsTheProgramStarts())
        return;
    HoldFreedMemory();
    const QString sound = pictureBackup(QStringLiteral("sound.mdb"), 24);
    const QString otherPC = asAnotherPCsBackup(sound, QStringLiteral("other pc.mdb"));
    const QString failed = QStringLiteral("错误号码： 75\r\n");
    expectGivenBack({
        {"a re-key that fails", otherPC, failed, CopyStep::Rekey},
        {"a conversion that fails", sound, failed, CopyStep::Convert},
        {"a drive that fills at the re-key", otherPC, QStringLiteral("错误号码： 61\r\n错误内容：磁盘已满"),
         CopyStep::Rekey, true},
    });
}

// Restores in a row, this PC's backup and another PC's by turns (made over to this PC's key), each
// with threads of its own, far more threads than the allocator has heaps: each ends within a few MB
// of where the first began, and none climbs past the first.
TEST_F(RestoreMemoryTest, FortyRestoresInOneWindowDoNotClimb)
{
    if (!RunsAsTheProgramStarts())
        return;
    HoldFreedMemory();
    const QString backup = pictureBackup(QStringLiteral("b.mdb"), 6);
    const QString otherPC = asAnotherPCsBackup(backup, QStringLiteral("other pc.mdb"));
    Frmcopy* w = openWindow();
    selectRestore(w);
    ReturnFreedMemory();
    std::vector<Resident> runs;
    for (int i = 0; i < 40; ++i)
        runs.push_back(restore(w, i % 2 == 0 ? backup : otherPC));
    EXPECT_TRUE(boxes.empty());
    const auto highest = std::max_element(runs.begin(), runs.end(),
                                          [](const Resident& a, const Resident& b) { return a.idle < b.idle; });
    const std::string which = "restore " + std::to_string(highest - runs.begin() + 1) + ": " + highest->figures()
        + "; the first " + runs.front().figures();
    EXPECT_LT(highest->idle - runs.front().click, kFewMb) << which;
    EXPECT_LT(highest->idle - runs.front().idle, 1) << which;
}
