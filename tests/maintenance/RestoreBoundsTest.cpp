#include "maintenance/BackupWindowEnv.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Database.h"
#include "support/LibrarySwitches.h"
#include "support/PeakMemory.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace ms;
using namespace ms::test;

namespace {

// A text of that many MB of one letter, as the engine makes it in a statement.
QString largeText(int mb) { return QStringLiteral("hex(zeroblob(%1))").arg(mb << 19); }

// A statement of about that many bytes whose every number the engine parses into a node of its tree:
// a list of one-digit numbers.
QString aListOf(int bytes)
{
    return QStringLiteral("SELECT 1 WHERE 1 IN (1%1)").arg(QStringLiteral(",1").repeated(bytes / 2));
}

// So many views or triggers of a list of that many bytes each, as statements to run.
QString views(int count, int bytes)
{
    QString statements;
    for (int i = 0; i < count; ++i)
        statements += QStringLiteral("CREATE VIEW v%1 AS %2;\n").arg(i).arg(aListOf(bytes));
    return statements;
}

QString triggers(int count, int bytes)
{
    QString statements;
    for (int i = 0; i < count; ++i)
        statements += QStringLiteral("CREATE TRIGGER t%1 AFTER INSERT ON kh04 BEGIN %2; END;\n").arg(i).arg(aListOf(bytes));
    return statements;
}

// The most the engine may hold while the restore checks a copy, for one test.
class CheckMemory
{
public:
    explicit CheckMemory(long long bytes) { SetRestoreCheckMemory(bytes); }
    ~CheckMemory() { SetRestoreCheckMemory(0); }
    CheckMemory(const CheckMemory&) = delete;
    CheckMemory& operator=(const CheckMemory&) = delete;
};

// The restore of a backup whatever its rows hold: what it reads whole is bounded, and the window
// has its turns throughout.
class RestoreBoundsTest : public BackupWindowEnv
{
protected:
    RestoreBoundsTest() : BackupWindowEnv(0) {}

    // A backup in today's format with a row in every table and the birthday window's table.
    QString soundFile(const QString& name)
    {
        const QString path = inD(name);
        QFile::remove(path);
        dao::Database db = dao::Database::create(path, DatabaseKey());
        for (const dao::TableDef& t : SchemaTables())
            db.createTable(t);
        EnsureUnlistedIndexes(db);
        FillEveryTable(db);
        return path;
    }

    // Restores a fresh copy of the sound file with the statements run on it, each batch on a
    // connection of its own; expects it refused with the finding and the data file as it was. The most
    // memory the restore took above what the process held before, in MB.
    long refusedPeakMb(Frmcopy* w, const QString& sound, const QStringList& batches, const QString& finding)
    {
        const QByteArray before = readFile(dbPath());
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        for (const QString& batch : batches)
            ExecRawSql(crafted, DatabaseKey(), batch);
        const long peakMb = PeakKbDuring([&] { copyWith(w, crafted); }) / 1024;
        expectRefused(w, notADataFileBox(finding), before, 64);
        return peakMb;
    }
};

}  // namespace

// A value larger than its field takes, in any table of the file, is judged by its size and never
// read whole: the box names the row and the field, and the check takes a few MB whatever it holds.
TEST_F(RestoreBoundsTest, AValueLargerThanItsFieldIsRefusedWithoutBeingReadWhole)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"));
    const QString unchecked = QStringLiteral("PRAGMA ignore_check_constraints = 1; ");
    const QString text24 = largeText(24);
    struct Case
    {
        const char* what;
        QStringList batches;  // each on a connection of its own
        QString found;
        long peakMb = 16;
    };
    const Case cases[] = {
        {"a member's name of 24 MB", {unchecked + QStringLiteral("UPDATE kh00 SET khmc = %1 WHERE rowid = 1;").arg(text24)},
         QStringLiteral("表 kh00 中编码为 HY000001 的一行，字段 khmc 超过了 10 个字符。")},
        {"a member code of 24 MB, which its index holds",
         {unchecked + QStringLiteral("UPDATE kh00 SET khbm = %1 WHERE rowid = 1;").arg(text24)},
         QStringLiteral("表 kh00 中行号（rowid）为 1 的一行，字段 khbm 超过了 20 个字符。")},
        {"a date of 24 MB, which an index holds", {unchecked + QStringLiteral("UPDATE hw01 SET hwsj = %1 WHERE rowid = 1;").arg(text24)},
         QStringLiteral("表 hw01 中行号（rowid）为 1 的一行，字段 hwsj 不是“yyyy-mm-dd hh:mm:ss”形式的日期。")},
        {"bytes of 24 MB in a money column", {unchecked + QStringLiteral("UPDATE hw02 SET rkje = zeroblob(24 << 20) WHERE rowid = 1;")},
         QStringLiteral("表 hw02 中编码为 SP00001 的一行，字段 rkje 不是本系统保存的金额。")},
        {"a memo of 24 MB whose last byte is no UTF-8",
         {QStringLiteral("UPDATE kh00 SET khbc = CAST(%1 || x'FF' AS TEXT) WHERE rowid = 1;").arg(text24)},
         QStringLiteral("表 kh00 中编码为 HY000001 的一行，字段 khbc 不是 UTF-8 文本。")},
        {"a name of 24 MB in the birthday list", {unchecked + QStringLiteral("UPDATE srqk SET 姓名 = %1;").arg(text24)},
         QStringLiteral("表 srqk 中行号（rowid）为 1 的一行，字段 姓名 超过了 100 个字符。")},
        {"a row of 24 MB in the file's own settings",
         {QStringLiteral("INSERT INTO MSysInfo VALUES ('notes', %1);").arg(text24)},
         QStringLiteral("表 MSysInfo 中行号（rowid）为 3 的一行，不是本系统写的。")},
        {"a listed index of 24 MB", {QStringLiteral("UPDATE MSysIndexes SET name = %1 WHERE rowid = 1;").arg(text24)},
         QStringLiteral("表 MSysIndexes 中行号（rowid）为 1 的一行，不是本系统写的。")},
        {"a picture of 40 MB", {QStringLiteral("UPDATE usezl SET kv003 = zeroblob(40 << 20);")},
         QStringLiteral("表 usezl 中行号（rowid）为 1 的一行，字段 kv003 超过了 32 MB（本系统只存不超过 32 MB 的图片）。")},
        {"statistics of 24 MB", {QStringLiteral("ANALYZE; UPDATE sqlite_stat1 SET stat = %1 WHERE rowid = 1;").arg(text24)},
         QStringLiteral("表 sqlite_stat1 中行号（rowid）为 1 的一行，不是数据库引擎写的。")},
        // The engine reads an entry of the schema whole as it parses the schema, within the check's
        // bound: the statement once, never again by the check.
        {"a table's statement of 24 MB",
         {QStringLiteral("PRAGMA writable_schema = 1; UPDATE sqlite_master SET sql = sql || ' /*' || %1 || '*/' "
                         "WHERE name = 'kh04';")
              .arg(text24)},
         QStringLiteral("表 kh04 与本系统的不同。"), 32},
        // An index whose entries no row has: its statement turned to another column while that
        // column took a text of 48 MB, then turned back, the text undone. The engine's own check
        // would compare that entry whole as it looks each member up; it reads every page of it
        // into its cache.
        {"an index holding an entry of 48 MB that no row has",
         {QStringLiteral("PRAGMA writable_schema = 1; UPDATE sqlite_master SET sql = replace(sql, '(\"khbm\")', "
                         "'(\"khbc\")') WHERE name = 'kh00.khbmi';"),
          QStringLiteral("UPDATE kh00 SET khbc = %1 WHERE rowid = 1;").arg(largeText(48)),
          QStringLiteral("PRAGMA writable_schema = 1; UPDATE sqlite_master SET sql = replace(sql, '(\"khbc\")', "
                         "'(\"khbm\")') WHERE name = 'kh00.khbmi';"),
          QStringLiteral("UPDATE kh00 SET khbc = ' ';")},
         QStringLiteral("数据库引擎的完整性检查（PRAGMA integrity_check）发现文件的页或索引已经损坏。"), 64},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(refusedPeakMb(w, sound, c.batches, c.found), c.peakMb);
    }
}

// What the program writes may be large: a shop's background picture as large as the picture window
// stores, a member's notes. Such rows come back, and the rows after them are still judged, a row that
// breaks its rules there named.
TEST_F(RestoreBoundsTest, ABackupWithALargePictureAndALargeMemoComesBackAndTheRowsAfterThemAreJudged)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"));
    // Notes of 42 MB in characters of three and four bytes, read 64 KB at a time: pieces end within
    // a character.
    ExecRawSql(sound, DatabaseKey(),
               QStringLiteral("UPDATE usezl SET kv003 = zeroblob(32 << 20); "
                              "UPDATE kh00 SET khbc = '备注' || replace(hex(zeroblob(6 << 20)), '00', '备𠀀') || '完';"));
    ExecRawSql(sound, DatabaseKey(), AddMemberSql(QStringLiteral("M0002"), QStringLiteral("李四")));
    const QStringList sizes = RawSqlColumn(sound, DatabaseKey(),
                                           QStringLiteral("SELECT length(kv003) FROM usezl UNION ALL "
                                                          "SELECT length(khbc) FROM kh00 ORDER BY 1"));
    Frmcopy* w = openWindow();
    selectRestore(w);
    const long peakMb = PeakKbDuring([&] { copyWith(w, sound); }) / 1024;
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    // The engine's cache of pages (64 MB), which its integrity check fills reading every page, and
    // little more.
    EXPECT_LT(peakMb, 96);
    EXPECT_EQ(RawSqlColumn(dbPath(), DatabaseKey(),
                           QStringLiteral("SELECT length(kv003) FROM usezl UNION ALL SELECT length(khbc) FROM kh00 ORDER BY 1")),
              sizes);
    expectReady(w);

    // A row after the large ones that no build writes: the pass over the table goes on past them.
    ExecRawSql(sound, DatabaseKey(), QStringLiteral("UPDATE kh00 SET khrh = '2023-05-17 10:30:00' WHERE khbm = 'M0002';"));
    const QByteArray before = readFile(dbPath());
    copyWith(w, sound);
    expectRefused(w,
                  notADataFileBox(QStringLiteral(
                      "表 kh00 中编码为 M0002 的一行，字段 khrh 是带时刻的日期（这里只写日期，时刻是 00:00:00）。")),
                  before, 64);
}

// While the copy is checked, made over to this PC's key and converted, the window has its turns:
// its timers fire and the clip's frames are painted. Each step is held at its start until they have.
TEST_F(RestoreBoundsTest, TheWindowTakesItsEventsWhileTheCopyIsCheckedMadeOverAndConverted)
{
    const QString earlier = inD(QStringLiteral("earlier.mdb"));
    WriteEarlierBuildFile(earlier, DatabaseKey());
    {
        dao::Database db = dao::Database::open(earlier, DatabaseKey());
        db.execute(AddMember, MemberRow(QStringLiteral("M0777"), QStringLiteral("赵六")), dao::ExecOption::FailOnError);
    }
    const QString backup = asAnotherPCsBackup(earlier, QStringLiteral("earlier other pc.mdb"));
    Frmcopy* w = openWindow();
    selectRestore(w);

    std::atomic<int> ticks{0}, paints{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    struct PaintCounter : QObject
    {
        std::atomic<int>& paints;
        explicit PaintCounter(std::atomic<int>& p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter(paints);
    w->Aniplay->installEventFilter(&counter);

    std::vector<std::pair<CopyStep, bool>> held;
    SetCopyFaultHook([&](CopyStep step) {
        if (step != CopyStep::Check && step != CopyStep::Rekey && step != CopyStep::Convert)
            return;
        // Hangs no longer than this where nothing turns.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const int t = ticks, p = paints;
        while ((ticks < t + 3 || paints <= p) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        held.emplace_back(step, ticks >= t + 3 && paints > p);
    });
    copyWith(w, backup);
    SetCopyFaultHook({});
    w->Aniplay->removeEventFilter(&counter);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(held, (std::vector<std::pair<CopyStep, bool>>{
                        {CopyStep::Check, true}, {CopyStep::Rekey, true}, {CopyStep::Convert, true}}));
    EXPECT_TRUE(open().isCurrentFormat());
    expectReady(w);
}

// The engine parses a file's whole schema as it first reads it, a view or a trigger into a tree tens of
// times the size of its text. The check holds its engine to a bound as a whole: a schema it cannot
// read within it is refused, saying so, and the memory it took stays near the bound. A bound made
// small proves it on small files; three views of about a MB pass the program's own.
TEST_F(RestoreBoundsTest, ASchemaTheEngineCannotReadWithinItsBoundIsRefusedSayingSo)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"));
    struct Case
    {
        const char* what;
        QString schema;
        long long boundMb;  // 0: the program's own
        long peakMb;
    };
    const Case cases[] = {
        {"30 views of 64 KB", views(30, 64 << 10), 8, 16},
        {"10 triggers of 64 KB", triggers(10, 64 << 10), 8, 16},
        {"a hundred views of 8 KB beside triggers of 4 KB", views(100, 8 << 10) + triggers(20, 4 << 10), 8, 16},
        {"3 views of about a MB", views(3, 1000000), 0, 96},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckMemory bound(c.boundMb << 20);
        const QString found =
            QStringLiteral("检查这个文件需要的内存超过了本系统允许的 %1 MB。").arg(c.boundMb > 0 ? c.boundMb : 80);
        EXPECT_LT(refusedPeakMb(w, sound, {c.schema}, found), c.peakMb);
    }
}

// A name of hundreds of thousands of characters, of anything the file adds or changes, is named, cut,
// and costs the check what its finding shows of it. The file lists a table under its name three
// times (its name, its table's and its statement), a view too, a column in its table's statement: an
// entry larger than a row the check reads whole, which the engine reads whole as it parses the schema,
// and the check's own look at the schema only as far as it names it; one the check's bound cannot
// hold is refused saying so. What the engine keeps of a table is its columns, not its statement's
// text, so tables whose statements each hold a comment of about a MB cost it little. Within a small
// bound, the check takes little more than the largest name or statement.
TEST_F(RestoreBoundsTest, LongNamesAndStatementsCostTheCheckLittle)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"));
    const QString name = QStringLiteral("x").repeated(450000), mb = QStringLiteral("x").repeated(1200000);
    const QString shown = QStringLiteral("x").repeated(39) + u'…';
    QString tables;
    for (int i = 0; i < 24; ++i)
        tables += QStringLiteral("CREATE TABLE x%1 (a /* %2 */);\n").arg(i).arg(QStringLiteral("c").repeated(1000000));
    struct Case
    {
        const char* what;
        QString schema, found;
    };
    const Case cases[] = {
        {"an index named by 450 000", QStringLiteral("CREATE INDEX \"%1\" ON kh00 (khmc);").arg(QStringLiteral("x").repeated(450000)),
         QStringLiteral("多出了索引 %1。").arg(shown)},
        {"a view named by 300 000", QStringLiteral("CREATE VIEW \"%1\" AS SELECT 1;").arg(QStringLiteral("x").repeated(300000)),
         QStringLiteral("多出了视图 %1。").arg(shown)},
        {"24 tables of a comment of a MB", tables, QStringLiteral("多出了表 x0。")},
        {"a table named by 450 000", QStringLiteral("CREATE TABLE \"%1\" (a);").arg(name),
         QStringLiteral("多出了表 %1。").arg(shown)},
        {"a table named by 450 000 with an index of its own",
         QStringLiteral("CREATE TABLE \"%1\" (a); CREATE INDEX i ON \"%1\" (a);").arg(name),
         QStringLiteral("多出了表 %1。").arg(shown)},
        {"a table named by 100 000 characters of four bytes",
         QStringLiteral("CREATE TABLE \"%1\" (a);").arg(QStringLiteral("\U0001F600").repeated(100000)),
         QStringLiteral("多出了表 %1…。").arg(QStringLiteral("\U0001F600").repeated(39))},
        {"a table named by 450 000 after a program table's name",
         QStringLiteral("CREATE TABLE \"kh00%1\" (a);").arg(name),
         QStringLiteral("多出了表 kh00%1…。").arg(QStringLiteral("x").repeated(35))},
        {"a program table renamed by 450 000", QStringLiteral("ALTER TABLE kh04 RENAME TO \"%1\";").arg(name),
         QStringLiteral("缺少表 kh04。")},
        {"a view named by 450 000", QStringLiteral("CREATE VIEW \"%1\" AS SELECT 1;").arg(name),
         QStringLiteral("多出了视图 %1。").arg(shown)},
        {"a trigger named by 450 000",
         QStringLiteral("CREATE TRIGGER \"%1\" AFTER INSERT ON kh04 BEGIN SELECT 1; END;").arg(name),
         QStringLiteral("多出了触发器 %1。").arg(shown)},
        {"a column named by 450 000 in a program table",
         QStringLiteral("ALTER TABLE kh04 ADD COLUMN \"%1\" TEXT;").arg(name),
         QStringLiteral("表 kh04 与本系统的不同：多出了字段 %1。").arg(shown)},
        {"a saved query named by 450 000",
         QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) "
                        "VALUES ('%1', 'select * from kh00', X'0100000000');")
             .arg(name),
         QStringLiteral("表 MSysQueries 中行号（rowid）为 3 的一行，字段 name 不是有效的名称。")},
        {"an index named by 1 200 000", QStringLiteral("CREATE INDEX \"%1\" ON kh04 (khbm);").arg(mb),
         QStringLiteral("多出了索引 %1。").arg(shown)},
        {"a column named by 1 200 000 in a program table",
         QStringLiteral("ALTER TABLE kh04 ADD COLUMN \"%1\" TEXT;").arg(mb),
         QStringLiteral("表 kh04 与本系统的不同：多出了字段 %1。").arg(shown)},
        {"a table named by 4 000 000, past the bound",
         QStringLiteral("CREATE TABLE \"%1\" (a);").arg(QStringLiteral("x").repeated(4000000)),
         QStringLiteral("检查这个文件需要的内存超过了本系统允许的 8 MB。")},
    };
    const CheckMemory bound(8 << 20);
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(refusedPeakMb(w, sound, {c.schema}, c.found), 12);
    }
}

// Wherever the engine runs short within the check's bound (opening the copy, reading its schema and
// saved queries, a statement of the row pass, the integrity check), the box says the copy needs more
// memory to check than the program allows, never that it is damaged or no file the program opens:
// a sound backup under every bound from 8 KB up, 8 KB apart, is refused saying so until the bound
// holds what its check takes, and then comes back.
TEST_F(RestoreBoundsTest, WhereverTheCheckRunsShortItSaysSo)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"));
    Frmcopy* w = openWindow();
    selectRestore(w);
    int refused = 0;
    for (int kb = 8; kb <= 1024; kb += 8) {
        SCOPED_TRACE(kb);
        const CheckMemory bound(kb << 10);
        const QByteArray before = readFile(dbPath());
        copyWith(w, sound);
        if (boxes.empty())
            continue;
        ++refused;
        // A bound of less than a MB is named as one.
        expectRefused(w, notADataFileBox(QStringLiteral("检查这个文件需要的内存超过了本系统允许的 1 MB。")), before, 64);
    }
    EXPECT_GT(refused, 16);
    EXPECT_TRUE(boxes.empty());
}
