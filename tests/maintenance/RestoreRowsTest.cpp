#include "maintenance/BackupWindowEnv.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Connection.h"
#include "store/dao/Database.h"
#include "support/FullDrive.h"
#include "support/RawSql.h"
#include "support/EarlierBuilds.h"
#include "support/SampleFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

using namespace ms;
using namespace ms::test;

namespace {

// The format this build writes; 1 and 2 are earlier builds'.
constexpr int kTodaysFormat = 3;

// The first row of a table without a code, as the box names it.
const QString kRowOne = QStringLiteral("行号（rowid）为 1 的一行");

// A second row of the shop's details, as the box names it.
const QString kSecondShopRow = QStringLiteral("表 uselz 中行号（rowid）为 2 的一行，是多出的一行（这个表本系统只写一行）。");

// The key of another PC's backups (asAnotherPCsBackup).
const QString kOtherPCsKey = QStringLiteral("TheOldPCsKey01234567");

// The restore measures a backup's header and every row of it before the backup takes the data
// file's place.
class RestoreRowsTest : public BackupWindowEnv
{
protected:
    RestoreRowsTest() : BackupWindowEnv(0) {}

    // A backup in the file format given, with a row in every table and in the birthday window's
    // table as that format made it, and the saved queries of a search.
    QString soundFile(const QString& name, int format)
    {
        const QString path = inD(name);
        WriteFilledFile(path, DatabaseKey(), format);
        return path;
    }

    // How many rows each of the thirteen tables holds, and the member codes.
    static QStringList contents(dao::Database db)
    {
        QStringList out;
        for (const dao::TableDef& t : SchemaTables())
            out << QStringLiteral("%1 %2").arg(t.name).arg(db.openRecordset(t.name).recordCount());
        dao::Recordset rs = db.openRecordset(QStringLiteral("select khbm from kh00 order by khbm"));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toText();
        return out;
    }
    QStringList contents(const QString& path) const { return contents(dao::Database::open(path, DatabaseKey())); }

    // Every value of the thirteen tables, byte for byte, as the engine keeps it.
    static QStringList everyValue(const QString& path)
    {
        QStringList out;
        for (const dao::TableDef& t : SchemaTables()) {
            QStringList columns;
            for (const dao::FieldDef& f : t.fields)
                columns << QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(f.name);
            out << t.name
                << RawSqlColumn(path, DatabaseKey(),
                                QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                    .arg(columns.join(QStringLiteral(" || ' ' || ")), t.name));
        }
        return out;
    }
    QStringList dataFileContents() const { return contents(open()); }

    // The data file's journal mode, asked of the stock shell after a read.
    QString journalMode() const
    {
        return RunSqlcipherShell(dbPath(), DatabaseKey(),
                                 QStringLiteral("SELECT count(*) FROM kh00;\nPRAGMA journal_mode;\n"))
            .section(u'\n', -1);
    }

    // Neither a journal nor a -wal or -shm beside the data file.
    void expectNothingBesideTheDataFile() const
    {
        for (const char* beside : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(dbPath() + QLatin1String(beside))) << beside;
        EXPECT_TRUE(leftovers(dataFolder()).isEmpty()) << leftovers(dataFolder()).join(u' ').toStdString();
    }

    // The file chosen comes back value for value, nothing left beside the data file.
    void expectRestoredWhole(Frmcopy* w, const QString& chosen)
    {
        const QStringList rows = everyValue(chosen);
        copyWith(w, chosen);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(everyValue(dbPath()), rows);
        expectNothingBesideTheDataFile();
    }

    // A fresh copy of the file with the edit of each column given made to the first row of its
    // table, past the file's checks.
    QString withFirstRowsSet(const QString& sound, const QList<std::pair<QString, QString>>& columnValues)
    {
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        QString edit = QStringLiteral("PRAGMA ignore_check_constraints = 1; ");
        for (const auto& [column, value] : columnValues)
            edit += QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = (SELECT min(rowid) FROM %1); ")
                        .arg(column.section(u'.', 0, 0), column.section(u'.', 1), value);
        ExecRawSql(crafted, DatabaseKey(), edit);
        return crafted;
    }

    // Each file chosen in turn is refused with the box saying what was found first: the data file
    // as it was, nothing left.
    void expectEachRefused(Frmcopy* w, const QStringList& files, const QString& found)
    {
        const QByteArray before = readFile(dbPath());
        for (const QString& chosen : files) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            expectRefused(w, notADataFileBox(found), before, 64);
            expectNothingBesideTheDataFile();
        }
    }

    // The same where the box goes on past the first words of what was found (the parser's words),
    // to its last ones.
    void expectEachRefusedSaying(Frmcopy* w, const QStringList& files, const QString& foundBegins,
                                 const QString& foundEnds = QStringLiteral("。"))
    {
        const QByteArray before = readFile(dbPath());
        for (const QString& chosen : files) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_TRUE(boxes.last().prompt.startsWith(notADataFileBox(foundBegins))) << boxes.last().prompt.toStdString();
            EXPECT_TRUE(boxes.last().prompt.endsWith(foundEnds)) << boxes.last().prompt.toStdString();
            EXPECT_EQ(boxes.last().style, 64);
            EXPECT_EQ(readFile(dbPath()), before);
            expectNothingBesideTheDataFile();
            expectReady(w);
        }
    }

    // A change to a backup past the layer, and what the box says was found first in it (the whole
    // of it, or how it begins where the parser's words follow).
    struct Change
    {
        const char* what;
        QString statements, found;
    };
    // Each change made to a fresh copy of the sound file in turn is refused under this PC's key and
    // another's: the data file as it was, nothing left.
    void expectEachChangeRefused(Frmcopy* w, const QString& sound, const QList<Change>& changes)
    {
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
            ExecRawSql(crafted, DatabaseKey(), c.statements);
            expectEachRefusedSaying(w, underEitherKey(crafted), c.found);
        }
    }

    // A backup of the data file made by the window, and the same as another PC's backup, each
    // with its key.
    QList<std::pair<QString, QString>> backupsUnderEitherKey(Frmcopy* w)
    {
        const QString backup = inD(QStringLiteral("good.mdb"));
        copyWith(w, backup);
        EXPECT_TRUE(boxes.empty());
        const QStringList files = underEitherKey(backup);
        return {{files[0], DatabaseKey()}, {files[1], kOtherPCsKey}};
    }

    // The same in WAL mode, with a member M0002 added: the shop set the backup to WAL mode with a
    // tool and went on writing into it.
    QList<std::pair<QString, QString>> walBackupsUnderEitherKey(Frmcopy* w)
    {
        const auto backups = backupsUnderEitherKey(w);
        for (const auto& [path, key] : backups)
            ExecRawSql(path, key,
                       QStringLiteral("PRAGMA journal_mode = WAL; ")
                           + AddMemberSql(QStringLiteral("M0002"), QStringLiteral("李四")));
        return backups;
    }

    // The chosen file and the same under another PC's key with that key beside it.
    static QStringList underEitherKey(const QString& path)
    {
        return {path, asAnotherPCsBackup(path, QFileInfo(path).completeBaseName() + QStringLiteral(" other pc.mdb"))};
    }
};

}  // namespace

TEST_F(RestoreRowsTest, ABackupWhoseTextsAreNotKeptInUtf8IsRefused)
{
    // The program's schema and rows, written again by the stock shell into a file of each encoding.
    const QString dump = RunSqlcipherShell(soundFile(QStringLiteral("sound.mdb"), kTodaysFormat), DatabaseKey(),
                                           QStringLiteral(".dump\n"));
    ASSERT_TRUE(dump.contains(QStringLiteral("INSERT INTO \"kh00\""))) << dump.left(200).toStdString();
    struct Case
    {
        const char* encoding;
        bool restored;
    };
    const Case cases[] = {{"UTF-8", true}, {"UTF-16le", false}, {"UTF-16be", false}};
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString path = inD(QString::fromLatin1(c.encoding) + QStringLiteral(".mdb"));
        EXPECT_EQ(RunSqlcipherShell(path, DatabaseKey(),
                                    QStringLiteral("PRAGMA encoding = '%1';\n").arg(QLatin1String(c.encoding)) + dump),
                  QString());
        ASSERT_EQ(RunSqlcipherShell(path, DatabaseKey(), QStringLiteral("PRAGMA encoding;\n")),
                  QLatin1String(c.encoding));
        const QStringList rows = contents(path);
        if (!c.restored) {
            expectEachRefused(w, underEitherKey(path),
                              QStringLiteral("文件中的文本以 %1 保存，本系统只用 UTF-8。").arg(QLatin1String(c.encoding)));
            continue;
        }
        for (const QString& chosen : underEitherKey(path)) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(dataFileContents(), rows);
        }
    }
}

TEST_F(RestoreRowsTest, ABackupTheEngineWouldOnlyReadIsRefused)
{
    Frmcopy* w = openWindow();
    const auto backups = backupsUnderEitherKey(w);
    // A write version above 2 in the header: the engine reads such a file and writes nothing.
    for (const auto& [path, key] : backups)
        SetHeaderByte(path, key, 18, 3);
    {
        dao::Database db = dao::Database::open(backups[0].first, DatabaseKey());
        ASSERT_TRUE(HasOwnSchema(db));
        ASSERT_TRUE(db.integrityCheck());
        ASSERT_TRUE(HasOwnRows(db));
        EXPECT_THROW(db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values ('M0002', '李四', '1')"), {},
                                dao::ExecOption::FailOnError),
                     RuntimeError);
    }
    selectRestore(w);
    expectEachRefused(w, {backups[0].first, backups[1].first},
                      QStringLiteral("文件头是较新的数据库引擎写的，本系统的引擎只能读它，不能写。"));
}

TEST_F(RestoreRowsTest, ABackupInWalModeComesBackInTheRollbackJournal)
{
    Frmcopy* w = openWindow();
    const auto backups = walBackupsUnderEitherKey(w);
    const QString good = backups[0].first;
    ASSERT_TRUE(
        RunSqlcipherShell(good, DatabaseKey(), QStringLiteral("SELECT count(*) FROM kh00;\nPRAGMA journal_mode;\n"))
            .endsWith(QStringLiteral("wal")));
    selectRestore(w);
    for (const auto& [chosen, key] : backups) {
        SCOPED_TRACE(chosen.toStdString());
        copyWith(w, chosen);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        expectNothingBesideTheDataFile();
        EXPECT_EQ(journalMode(), QStringLiteral("delete"));
        EXPECT_EQ(dataFileContents().filter(QStringLiteral("M000")), (QStringList{"M0001", "M0002"}));
        expectReady(w);
    }
    // One refused after a look into it leaves neither its copy's -wal nor its -shm behind.
    ExecRawSql(good, DatabaseKey(), QStringLiteral("CREATE TABLE notes (a TEXT);"));
    expectEachRefused(w, {good}, QStringLiteral("多出了表 notes。"));
}

// The look into a copy in WAL mode makes its -shm, one region of 32 KB: a drive with less room
// left after the copy is full, and says so as in the rest of the restore.
TEST_F(RestoreRowsTest, ABackupInWalModeOnADriveTooFullToLookIntoItIsToldAsAFullDrive)
{
    Frmcopy* w = openWindow();
    const auto backups = walBackupsUnderEitherKey(w);
    const QString full = QStringLiteral("错误号码： 61\r\n错误内容：磁盘已满");
    const QString tooSmall = QStringLiteral("目标磁盘太小，不能备份数据。");
    struct Case
    {
        long long room;  // left after the copy
        QString thisPC, anotherPC;  // the box, none where restored
    };
    const Case cases[] = {
        {0, full, full},
        {20 * 1024 - 1, full, full},
        {20 * 1024, full, full},
        {24 * 1024, full, full},
        {32 * 1024 - 1, full, full},
        // Room for the look but not for the re-key, which is measured before it starts.
        {32 * 1024, {}, tooSmall},
        {1LL << 30, {}, {}},
    };
    selectRestore(w);
    for (const Case& c : cases) {
        for (const auto& [chosen, key] : backups) {
            SCOPED_TRACE(QStringLiteral("%1 bytes left, %2").arg(c.room).arg(chosen).toStdString());
            const QString box = key == DatabaseKey() ? c.thisPC : c.anotherPC;
            const QByteArray before = readFile(dbPath());
            {
                FullDrive drive(dataFolder());
                SetCopyFaultHook([&](CopyStep step) {
                    if (step == CopyStep::Check)
                        drive.fill(c.room);
                });
                SetFreeSpaceHandler([&](const QString&) { return std::optional<long long>(drive.room()); });
                copyWith(w, chosen);
                SetCopyFaultHook({});
                SetFreeSpaceHandler({});
            }
            expectNothingBesideTheDataFile();
            if (!box.isEmpty()) {
                expectRefused(w, box, before);
                continue;
            }
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(journalMode(), QStringLiteral("delete"));
            EXPECT_EQ(dataFileContents().filter(QStringLiteral("M000")), (QStringList{"M0001", "M0002"}));
            expectReady(w);
        }
    }
}

TEST_F(RestoreRowsTest, AWalLeftBesideTheReplacedDataFileIsNeverPlayedIntoTheRestoredOne)
{
    Frmcopy* w = openWindow();
    const QString backup = inD(QStringLiteral("b.mdb"));
    copyWith(w, backup);
    ASSERT_TRUE(boxes.empty());
    // What a write in WAL mode on the data file as it stands leaves beside it when the program
    // ends before it closes the file: a -wal of the very pages and key the backup has.
    const QString scratch = inD(QStringLiteral("scratch.mdb"));
    ASSERT_TRUE(QFile::copy(backup, scratch));
    const QByteArray wal = WalLeftBy(
        scratch, DatabaseKey(), QStringLiteral("INSERT INTO kh00 (khbm, khmc, khzt) VALUES ('M0666', '王五', '1');"));
    ASSERT_FALSE(wal.isEmpty());
    SetCopyFaultHook([&](CopyStep step) {
        if (step == CopyStep::Rename) {
            writeFile(dbPath() + QStringLiteral("-wal"), wal);
            writeFile(dbPath() + QStringLiteral("-shm"), QByteArray());
        }
    });
    selectRestore(w);
    copyWith(w, backup);
    SetCopyFaultHook({});
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    expectNothingBesideTheDataFile();
    EXPECT_EQ(dataFileContents().filter(QStringLiteral("M0")), QStringList{"M0001"});
    EXPECT_EQ(journalMode(), QStringLiteral("delete"));
}

// A saved query put into a backup past the layer, with the values as the layer writes them for a
// statement without parameters: its name and its text as SQL of the engine.
QString savedQuerySql(const QString& name, const QString& statement)
{
    return QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES (%1, %2, X'0100000000');").arg(name, statement);
}

QString quoted(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

// Every text of every table a backup holds is judged as the program writes it: the layer's own
// tables and the run-time tables too, whose rows the program reads.
TEST_F(RestoreRowsTest, EveryTextOfEveryTableOfTheBackupIsOneTheProgramWrites)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"), kTodaysFormat);
    const auto named = [](const char* hex) { return QStringLiteral("CAST(X'%1' AS TEXT)").arg(QLatin1String(hex)); };
    const QString select = quoted(QStringLiteral("select khbm from kh00"));
    const QString notUtf8Name = QStringLiteral("表 MSysQueries 中行号（rowid）为 3 的一行，字段 name 不是 UTF-8 文本。");
    const QList<Change> changes = {
        {"a saved query's name in Latin-1", savedQuerySql(named("71E9"), select), notUtf8Name},
        {"a saved query's name of bytes no UTF-8 begins with", savedQuerySql(named("C1C2C3"), select), notUtf8Name},
        {"a saved query's name in an overlong form", savedQuerySql(named("71C0B1"), select), notUtf8Name},
        {"a saved query's name with a surrogate", savedQuerySql(named("71EDA080"), select), notUtf8Name},
        {"a saved query's name with the byte FF", savedQuerySql(named("71FF"), select), notUtf8Name},
        {"a saved query's name past U+10FFFF", savedQuerySql(named("71F4908080"), select), notUtf8Name},
        {"a saved query's name of one Latin-1 letter", savedQuerySql(named("E9"), select), notUtf8Name},
        {"a saved query's name as bytes", savedQuerySql(QStringLiteral("X'797A'"), select),
         QStringLiteral("表 MSysQueries 中行号（rowid）为 3 的一行，字段 name 不是文本。")},
        {"the locale as bytes", QStringLiteral("UPDATE MSysInfo SET value = CAST(value AS BLOB) WHERE name = 'locale';"),
         QStringLiteral("表 MSysInfo 中名为 locale 的一行，与本系统的不同。")},
        {"an index's table as bytes", QStringLiteral("UPDATE MSysIndexes SET tbl = CAST(tbl AS BLOB) WHERE tbl = 'kh04';"),
         QStringLiteral("表 MSysIndexes 中索引 kh04.khbmi 的一行，与本系统的不同。")},
        {"an index listed twice", QStringLiteral("INSERT INTO MSysIndexes SELECT * FROM MSysIndexes WHERE tbl = 'kh04';"),
         QStringLiteral("表 MSysIndexes 中索引 kh04.khbmi 的一行，与本系统的不同。")},
        {"a row of the program's indexes no index has",
         QStringLiteral("INSERT INTO MSysIndexes VALUES ('kh04', 1, 'lxnri', 'kh04.lxnri', 1, 0, 0);"),
         QStringLiteral("表 MSysIndexes 中行号（rowid）为 13 的一行，不是本系统写的。")},
        {"a name in the birthday list in Latin-1", QStringLiteral("UPDATE srqk SET 姓名 = CAST(X'E5BCA0E9' AS TEXT);"),
         QStringLiteral("表 srqk 中行号（rowid）为 1 的一行，字段 姓名 不是 UTF-8 文本。")},
        {"a reminder's result longer than its column",
         EarlierRunTimeTable(QStringLiteral("事务提醒"), kTodaysFormat)
             + QStringLiteral("; PRAGMA ignore_check_constraints = 1; INSERT INTO 事务提醒 VALUES "
                              "('HY000001', '张三', '2023-05-17 00:00:00', '生日问候', '已经联系过了');"),
         QStringLiteral("表 事务提醒 中行号（rowid）为 1 的一行，字段 联系结果 超过了 2 个字符。")},
        {"a birthday no calendar has", QStringLiteral("UPDATE srqk SET 生日 = '1981-02-29 00:00:00';"),
         QStringLiteral("表 srqk 中行号（rowid）为 1 的一行，字段 生日 不是日历上的日期。")},
        // The engine's own: the statistics of ANALYZE, a counter.
        {"statistics in Latin-1", QStringLiteral("ANALYZE; UPDATE sqlite_stat1 SET stat = CAST(X'31E9' AS TEXT);"),
         QStringLiteral("表 sqlite_stat1 中行号（rowid）为 1 的一行，不是数据库引擎写的。")},
        {"statistics of a table the file lacks",
         QStringLiteral("ANALYZE; DELETE FROM sqlite_stat1; INSERT INTO sqlite_stat1 VALUES ('notes', NULL, '5');"),
         QStringLiteral("表 sqlite_stat1 中行号（rowid）为 1 的一行，不是数据库引擎写的。")},
        {"a counter",
         QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY AUTOINCREMENT); DROP TABLE t; "
                        "INSERT INTO sqlite_sequence VALUES ('kh00', 5);"),
         QStringLiteral("表 sqlite_sequence 中行号（rowid）为 1 的一行，不是数据库引擎写的。")},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    expectEachChangeRefused(w, sound, changes);
    EXPECT_EQ(dataFileContents().filter(QStringLiteral("M0")), QStringList{"M0001"});

    // The run-time tables' rows come back where they are some the program writes.
    ExecRawSql(sound, DatabaseKey(),
               EarlierRunTimeTable(QStringLiteral("事务提醒"), kTodaysFormat)
                   + QStringLiteral("; INSERT INTO 事务提醒 VALUES ('HY000001', '张三', '2023-05-17 00:00:00', '生日问候', '1');"));
    copyWith(w, sound);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(RawSqlColumn(dbPath(), DatabaseKey(), QStringLiteral("SELECT 会员名称 || 联系结果 FROM 事务提醒")),
              QStringList{"张三1"});
    EXPECT_EQ(RawSqlColumn(dbPath(), DatabaseKey(), QStringLiteral("SELECT 姓名 FROM srqk")), QStringList{"张三"});
}

// A saved query comes back only where createQueryDef would have stored it when it was stored: its
// text translated against the backup's tables and columns, with only the saved queries stored
// before it there, so a cycle is refused, never followed.
TEST_F(RestoreRowsTest, ASavedQueryComesBackOnlyAsTheProgramWouldHaveStoredIt)
{
    const QString sound = soundFile(QStringLiteral("sound.mdb"), kTodaysFormat);
    const auto notStored = [](const char* name) {
        return QStringLiteral("表 MSysQueries 中名为 %1 的保存查询，本系统不会保存它：").arg(QLatin1String(name));
    };
    const auto query = [](const char* name, const QString& statement) {
        return savedQuerySql(quoted(QString::fromLatin1(name)), quoted(statement));
    };
    QString chain = query("q0", QStringLiteral("select khbm from kh00"));
    for (int i = 1; i <= dao::SavedQueriesInAStatement + 1; ++i)
        chain += query(qPrintable(QStringLiteral("q%1").arg(i)), QStringLiteral("select khbm from q%1").arg(i - 1));
    const QList<Change> changes = {
        {"a function of the engine", query("001", QStringLiteral("select load_extension('libevil.so')")),
         notStored("001") + QStringLiteral("表达式中有未定义的函数“load_extension”。")},
        {"a table the file lacks", query("001", QStringLiteral("select * from nosuchtable")),
         notStored("001") + QStringLiteral("找不到输入表或查询“nosuchtable”。")},
        {"a column the table lacks", query("001", QStringLiteral("select nosuchcolumn from kh00")),
         notStored("001")},
        {"the engine's list of tables", query("001", QStringLiteral("select * from sqlite_master")),
         notStored("001") + QStringLiteral("找不到输入表或查询“sqlite_master”。")},
        {"the saved queries themselves", query("001", QStringLiteral("select * from MSysQueries")),
         notStored("001") + QStringLiteral("找不到输入表或查询“MSysQueries”。")},
        {"a Latin-1 letter in a text",
         savedQuerySql(quoted(QStringLiteral("001")),
                       QStringLiteral("CAST(X'%1' AS TEXT)")
                           .arg(QLatin1String(QByteArray("select khbm from kh00 where khmc <> 'caf\xE9'").toHex()))),
         QStringLiteral("表 MSysQueries 中名为 001 的保存查询，字段 sql 不是 UTF-8 文本。")},
        {"one that selects from itself", query("self", QStringLiteral("select * from self")),
         notStored("self") + QStringLiteral("找不到输入表或查询“self”。")},
        {"two that select from each other",
         query("a", QStringLiteral("select * from b")) + query("b", QStringLiteral("select * from a")),
         notStored("a") + QStringLiteral("找不到输入表或查询“b”。")},
        {"a chain longer than a statement expands", chain,
         notStored(qPrintable(QStringLiteral("q%1").arg(dao::SavedQueriesInAStatement + 1))) + QStringLiteral("查询过于复杂。")},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    expectEachChangeRefused(w, sound, changes);
    EXPECT_EQ(dataFileContents().filter(QStringLiteral("M0")), QStringList{"M0001"});

    // As long a chain as a statement expands, each selecting from the one stored before it, comes
    // back, and runs; so do the birthday window's queries once it dropped its table as it closed.
    chain.truncate(chain.lastIndexOf(QStringLiteral("INSERT")));
    ExecRawSql(sound, DatabaseKey(),
               chain + query("002", QStringLiteral("select * from srqk order by 姓名")) + QStringLiteral("DROP TABLE srqk;"));
    copyWith(w, sound);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(open().openRecordset(QStringLiteral("q%1").arg(dao::SavedQueriesInAStatement)).recordCount(), 2);
    EXPECT_EQ(open().queryDefNames().last(), QStringLiteral("002"));
}

// The statement of the README that lists, in the stock shell, the rows the restore would refuse.
QString readmeStatement()
{
    QFile f(QStringLiteral(PROJECT_README));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString readme = QString::fromUtf8(f.readAll());
    const qsizetype start = readme.indexOf(QStringLiteral("```sql\n"));
    const qsizetype end = readme.indexOf(QStringLiteral("```"), start + 7);
    return start < 0 || end < 0 ? QString() : readme.mid(start + 7, end - start - 7);
}

// Each format's backups: a row that breaks what the file declares for it, or holds what the
// program never writes there, refuses the whole file; a sound one comes back.
class RestoreRowsOfEachFormat : public RestoreRowsTest, public ::testing::WithParamInterface<int>
{};

// The hand edits a shop makes with the stock shell: the box names the first row the restore
// refuses, and the README's statement lists it in that shell, in a backup of every format.
TEST_P(RestoreRowsOfEachFormat, ARefusalSaysWhereAndTheReadmeStatementListsTheRowInTheStockShell)
{
    const int format = GetParam();
    const QString statement = readmeStatement();
    ASSERT_TRUE(statement.contains(QStringLiteral("UNION ALL"))) << statement.toStdString();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    EXPECT_EQ(RunSqlcipherShell(sound, DatabaseKey(), statement), QString());
    // The stock shell has neither the "ZH" of the first format's indexes nor the mslen of the
    // second's checks: an edit of such a backup is a tool's that has them.
    const bool stockShellEdits = format == kTodaysFormat;
    const auto edit = [&](const QString& path, const QString& statements) {
        if (!stockShellEdits)
            ExecRawSql(path, DatabaseKey(), statements);
        else
            EXPECT_EQ(RunSqlcipherShell(path, DatabaseKey(), statements + u'\n'), QString());
    };
    struct Case
    {
        const char* what;
        const char* edit;
        QString box;     // empty: the edit comes back
        QString listed;
    };
    const QString head = QStringLiteral("所选文件不是本系统的数据文件，不能恢复数据。\r\n\r\n发现的问题：");
    const Case cases[] = {
        {"a member added by hand", "insert into kh00 (khbm, khmc, khzt) values ('M0002','李四','1');",
         head + QStringLiteral("表 kh00 中编码为 M0002 的一行，字段 khjc 是空值（Null）。"), QStringLiteral("kh00|3|M0002")},
        {"a Null in khbc", "update kh00 set khbc = null where khbm = 'HY000001';",
         head + QStringLiteral("表 kh00 中编码为 HY000001 的一行，字段 khbc 是空值（Null）。"), QStringLiteral("kh00|1|HY000001")},
        {"a date given a time", "update kh04 set dlsj = '2023-05-17 10:30:00';",
         head + QStringLiteral("表 kh04 中行号（rowid）为 1 的一行，字段 dlsj 是带时刻的日期（这里只写日期，时刻是 00:00:00）。"),
         QStringLiteral("kh04|1|")},
        {"the kind 转账", "update kh03 set zjlx = '转账';",
         head + QStringLiteral("表 kh03 中行号（rowid）为 1 的一行，字段 zjlx 不是本系统写的值（本系统只写“存款”、“退款”或“消费”）。"),
         QStringLiteral("kh03|1|")},
        {"the user level 99", "update usepa set passpids = 99;",
         head + QStringLiteral("表 usepa 中编码为 Admin 的一行，字段 passpids 不是本系统写的值（本系统只写 1 或 2）。"),
         QStringLiteral("usepa|1|Admin")},
        // The splash would end every start.
        {"a second shop", "insert into uselz values ('二店', 'T2', 'a', 'b', 'c', 'd');", head + kSecondShopRow,
         QStringLiteral("uselz|2|")},
        {"a second shop without a tax number", "insert into uselz values ('二店', null, 'a', 'b', 'c', 'd');",
         head + kSecondShopRow, QStringLiteral("uselz|2|")},
        // The picture window writes one row.
        {"a second picture", "insert into usezl select * from usezl;",
         head + QStringLiteral("表 usezl 中行号（rowid）为 2 的一行，是多出的一行（这个表本系统只写一行）。"),
         QStringLiteral("usezl|2|")},
        // Every start reads the picture whole: no larger than the picture window stores.
        {"a picture a byte past 32 MB", "update usezl set kv003 = zeroblob(33554433);",
         head + QStringLiteral("表 usezl 中行号（rowid）为 1 的一行，字段 kv003 超过了 32 MB（本系统只存不超过 32 MB 的图片）。"),
         QStringLiteral("usezl|1|")},
        {"a picture of 32 MB", "update usezl set kv003 = zeroblob(33554432);", {}, {}},
        // The windows look codes up trimmed.
        {"a member code with a blank before it", "update kh00 set khbm = ' HY000001' where khbm = 'HY000001';",
         head + QStringLiteral("表 kh00 中行号（rowid）为 1 的一行，字段 khbm 的开头或结尾有空格（本系统写入前去掉两端的空格）。"),
         QStringLiteral("kh00|1| HY000001")},
        // Every list of movements would pass the item's rows over.
        {"a goods item without a name", "update hw00 set hwmc = null;",
         head + QStringLiteral("表 hw00 中编码为 SP00001 的一行，字段 hwmc 是空值（Null）。"), QStringLiteral("hw00|1|SP00001")},
        // As earlier builds' imports stored it: the date boxes show it.
        {"a birthday in the year 50", "update kh00 set khbd = '0050-06-01 00:00:00' where khbm = 'HY000001';", {}, {}},
        // The member's balance, and the fund-movement query of every member, could not be summed.
        {"a member's deposits past the range, one in other letter case",
         "insert into kh03 values ('hy000001', '2023-05-18 00:00:00', '存款', 9223372036854775000, 0);",
         head + QStringLiteral("表 kh03 中行号（rowid）为 1 的一行，字段 khbm 所指会员的各行存入合计或支出合计超出了金额的范围（本系统算不出这个会员的余额）。"),
         QStringLiteral("kh03|1|\nkh03|2|")},
        // The windows read these trimmed, or have a rule for any other value.
        {"the movement kind 9", "update hw01 set kcbz = '9' where rowid = 3;", {}, {}},
        {"the order kind Z", "update hw04 set hwbz = 'Z';", {}, {}},
        {"an order state in lower case", "update hw04 set czbz = 'c';", {}, {}},
        {"a member's status 0", "update kh00 set khzt = '0';", {}, {}},
        {"a contact's state with a blank", "update kh04 set lxjg = ' 1';", {}, {}},
        {"no users at all", "delete from usepa;", {}, {}},
        // Nobody, or no administrator, could log in: the login looks the name up trimmed and matches
        // the password as typed.
        {"a counter clerk alone", "update usepa set passpids = 2;",
         head + QStringLiteral("表 usepa 中编码为 Admin 的一行，字段 passpids 不是 1，表中没有能登录的管理员（本系统总留一个能登录、级别为 1 的用户）。"),
         QStringLiteral("usepa|1|Admin")},
        {"the administrator's name with a blank beside a clerk",
         "update usepa set passuser = ' 管理员'; insert into usepa values ('clerk', 'pw-clerk', 2);",
         head + QStringLiteral("表 usepa 中行号（rowid）为 1 的一行，字段 passuser 的开头或结尾有空格（本系统写入前去掉两端的空格）。"),
         QStringLiteral("usepa|1| 管理员\nusepa|2|clerk")},
        {"a password of blanks", "update usepa set passwods = '    ';",
         head + QStringLiteral("表 usepa 中编码为 Admin 的一行，字段 passwods 的开头或结尾有空格（本系统写入前去掉两端的空格）。"),
         QStringLiteral("usepa|1|Admin")},
        {"a password of 3 characters beside another administrator",
         "update usepa set passwods = 'abc'; insert into usepa values ('boss', 'pw-boss', 1);",
         head + QStringLiteral("表 usepa 中编码为 Admin 的一行，字段 passwods 不足 4 个字符（登录只接受 4 个字符以上的密码）。"),
         QStringLiteral("usepa|1|Admin")},
        {"a counter clerk before an administrator", "update usepa set passpids = 2; insert into usepa values ('boss', 'pw-boss', 1);",
         {}, {}},
        {"a password of two characters past U+FFFF", "update usepa set passwods = '𠀀𠀀';", {}, {}},
        {"a member's funds at the range's ends",
         "insert into kh03 values ('HY000009', '2023-05-18 00:00:00', '存款', 9223372036854775807, 0);"
         "insert into kh03 values ('hy000009', '2023-05-18 00:00:00', '消费', 0, 9223372036854775807);"
         "insert into kh03 values ('HY000009', '2023-05-19 00:00:00', '退款', -1, 0);",
         {}, {}},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = readFile(dbPath());
        const QString edited = freshCopy(sound, QStringLiteral("edited.mdb"));
        edit(edited, QString::fromUtf8(c.edit));
        EXPECT_EQ(RunSqlcipherShell(edited, DatabaseKey(), statement), c.listed);
        copyWith(w, edited);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            continue;
        }
        expectRefused(w, c.box, before, 64);
        EXPECT_EQ(boxes.last().title, QString());
    }

    // Every column the program always fills given a Null, every day given a time, every column of
    // a few values given another, in the first row of its table: the statement lists that row alone
    // (each edit on the sound file as it is).
    QList<std::pair<QString, QString>> edits;  // what, the edit
    for (const dao::TableDef& t : SchemaTables()) {
        QStringList indexed;
        for (const dao::IndexDef& ix : t.indexes)
            indexed << ix.fields;
        const QString first = QStringLiteral(" WHERE rowid = (SELECT min(rowid) FROM %1);").arg(t.name);
        for (const dao::FieldDef& f : t.fields) {
            const QString set = QStringLiteral("UPDATE %1 SET %2 = ").arg(t.name, f.name);
            QStringList values;
            // The file's NOT NULL keeps a Null out of a column an index holds.
            if (!f.written.null && !indexed.contains(f.name))
                values << QStringLiteral("NULL");
            if (f.type == dao::FieldType::Date && !f.written.timeOfDay)
                values << QStringLiteral("substr(%1, 1, 11) || '10:30:00'").arg(f.name);
            if (!f.written.blankAtAnEnd)
                values << QStringLiteral("%1 || ' '").arg(f.name) << QStringLiteral("' ' || %1").arg(f.name);
            if (f.written.mostBytes > 0)
                values << QStringLiteral("zeroblob(%1)").arg(f.written.mostBytes + 1);
            if (!f.written.only.isEmpty() && f.type == dao::FieldType::Integer)
                values << QStringLiteral("99");
            if (!f.written.only.isEmpty() && f.type != dao::FieldType::Integer) {
                values << QStringLiteral("'x'") << QStringLiteral("%1 || ' '").arg(f.name);
                if (std::any_of(f.written.only.begin(), f.written.only.end(),
                                [](const QVariant& v) { return v.toString() != v.toString().toLower(); }))
                    values << QStringLiteral("lower(%1)").arg(f.name);
            }
            for (const QString& value : values)
                edits.push_back({QStringLiteral("%1.%2 %3").arg(t.name, f.name).arg(edits.size()), set + value + first});
        }
    }
    // Every table's own rule broken in turn.
    for (const dao::TableDef& t : SchemaTables())
        for (const dao::TableRule& rule : t.written) {
            QString sql;
            switch (rule.flaw) {
            case dao::Flaw::PastTheOneRow:
                sql = QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE rowid = (SELECT min(rowid) FROM %1);");
                break;
            case dao::Flaw::ShortPassword: sql = QStringLiteral("UPDATE %1 SET passwods = 'abc';"); break;
            case dao::Flaw::NoAdministrator: sql = QStringLiteral("UPDATE %1 SET passpids = 2;"); break;
            // One row whose change alone is past the range.
            case dao::Flaw::LedgerPastTheRange:
                sql = QStringLiteral("UPDATE %1 SET zjjf = 9223372036854775807, zjdf = -1 "
                                     "WHERE rowid = (SELECT min(rowid) FROM %1);");
                break;
            default: ADD_FAILURE() << "no edit breaks a rule of " << t.name.toStdString(); continue;
            }
            edits.push_back({QStringLiteral("%1 %2").arg(t.name).arg(edits.size()), sql.arg(t.name)});
        }
    ASSERT_GT(edits.size(), 80);
    QMap<QString, QStringList> listed;
    if (!stockShellEdits) {
        for (const auto& [name, sql] : edits) {
            const QString edited = freshCopy(sound, QStringLiteral("edited.mdb"));
            ExecRawSql(edited, DatabaseKey(), sql);
            listed[name] = RunSqlcipherShell(edited, DatabaseKey(), statement).split(u'\n', Qt::SkipEmptyParts);
        }
    } else {
        QString script;
        for (const auto& [name, sql] : edits)
            script += QStringLiteral("BEGIN; %1\nSELECT '%2';\n%3\nROLLBACK;\n").arg(sql, name, statement);
        QString now;
        for (const QString& line : RunSqlcipherShell(sound, DatabaseKey(), script).split(u'\n')) {
            if (std::any_of(edits.begin(), edits.end(), [&](const auto& e) { return e.first == line; }))
                now = line;
            else
                listed[now] << line;
        }
    }
    for (const auto& [name, sql] : edits) {
        SCOPED_TRACE(sql.toStdString());
        ASSERT_EQ(listed.value(name).size(), 1) << listed.value(name).join(u'\n').toStdString();
        EXPECT_TRUE(listed.value(name).front().startsWith(name.section(u'.', 0, 0).section(u' ', 0, 0) + u'|'));
    }
}

TEST_P(RestoreRowsOfEachFormat, ARowNoBuildOfTheFormatCouldWriteRefusesTheBackup)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    // Statements on a connection each, so that a change to a table's statement is read afresh.
    const auto unchecked = [](const char* statement) {
        return QStringList{QStringLiteral("PRAGMA ignore_check_constraints = 1; ") + QString::fromUtf8(statement)};
    };
    const auto schemaChange = [](const char* table, const char* from, const char* to) {
        return QStringLiteral("PRAGMA writable_schema = 1; UPDATE sqlite_master SET sql = replace(sql, '%1', '%2') "
                              "WHERE name = '%3';")
            .arg(QString::fromUtf8(from), QString::fromUtf8(to), QString::fromUtf8(table));
    };
    struct Case
    {
        const char* what;
        QStringList batches;
        QString found;  // where the first such row is, and what is wrong there
        QList<int> formats = {1, 2, 3};
        bool integrityCheckFindsIt = false;
    };
    const Case cases[] = {
        // A code that does not read whole names no row: the row's number does.
        {"a member code of 30 characters",
         unchecked("UPDATE kh00 SET khbm = 'HY0000010000000000000000000000' WHERE khbm = 'HY000001';"),
         "表 kh00 中行号（rowid）为 1 的一行，字段 khbm 超过了 20 个字符。"},
        {"a text in a money column", unchecked("UPDATE hw01 SET rkje = 'abc' WHERE rowid = 1;"),
         "表 hw01 中行号（rowid）为 1 的一行，字段 rkje 不是本系统保存的金额。"},
        {"a fraction in a money column", unchecked("UPDATE hw02 SET rksl = 1.5;"),
         "表 hw02 中编码为 SP00001 的一行，字段 rksl 不是本系统保存的金额。"},
        {"a Null where an index holds the column",
         {schemaChange("hw01", " NOT NULL CONSTRAINT \"ms13_hwbm\"", " CONSTRAINT \"ms13_hwbm\""),
          QStringLiteral("UPDATE hw01 SET hwbm = NULL WHERE rowid = 2;"),
          schemaChange("hw01", "\"hwbm\" TEXT(20) COLLATE NOCASE CONSTRAINT",
                       "\"hwbm\" TEXT(20) COLLATE NOCASE NOT NULL CONSTRAINT")
              + schemaChange("hw01", "\"hwbm\" TEXT(20) COLLATE ZH CONSTRAINT",
                           "\"hwbm\" TEXT(20) COLLATE ZH NOT NULL CONSTRAINT")},
         "表 hw01 中行号（rowid）为 2 的一行，字段 hwbm 是空值（Null）。",
         {1, 2, 3},
         true},
        {"a number in a text column",
         {schemaChange("kh00", "\"khmc\" TEXT(10)", "\"khmc\" NUMERIC"),
          QStringLiteral("PRAGMA ignore_check_constraints = 1; UPDATE kh00 SET khmc = 12345 WHERE khbm = 'HY000001';"),
          schemaChange("kh00", "\"khmc\" NUMERIC", "\"khmc\" TEXT(10)")},
         "表 kh00 中编码为 HY000001 的一行，字段 khmc 不是文本。"},
        {"a date of another shape", unchecked("UPDATE kh00 SET khbd = '1980-2-29' WHERE khbm = 'HY000001';"),
         "表 kh00 中编码为 HY000001 的一行，字段 khbd 不是“yyyy-mm-dd hh:mm:ss”形式的日期。"},
        {"the 30th of February", {QStringLiteral("UPDATE kh04 SET lxsj = '2023-02-30 00:00:00';")},
         "表 kh04 中行号（rowid）为 1 的一行，字段 lxsj 不是日历上的日期。"},
        {"a 13th month", {QStringLiteral("UPDATE hw01 SET hwsj = '2023-13-01 00:00:00' WHERE rowid = 3;")},
         "表 hw01 中行号（rowid）为 3 的一行，字段 hwsj 不是日历上的日期。"},
        {"an Integer out of its range", unchecked("UPDATE usepa SET passpids = 40000;"),
         "表 usepa 中编码为 Admin 的一行，字段 passpids 超出了 -32768 到 32767 的范围。"},
        {"an empty text", unchecked("UPDATE xs00 SET xsmc = '';"), "表 xs00 中编码为 YG001 的一行，字段 xsmc 是空文本。"},
        {"a text in a picture column", unchecked("UPDATE usezl SET kv003 = 'picture';"),
         "表 usezl 中行号（rowid）为 1 的一行，字段 kv003 不是二进制数据。"},
        // length() stops at a NUL: the first build counted such a name as empty and refused it.
        {"a text the first format counted as empty",
         unchecked("UPDATE kh00 SET khmc = CAST(X'0041' AS TEXT) WHERE khbm = 'HY000001';"),
         "表 kh00 中编码为 HY000001 的一行，字段 khmc 是空文本。",
         {1}},
        // What no build writes, though the file's declarations take it.
        {"Null in a movement's quantities and amounts",
         {QStringLiteral("UPDATE hw01 SET rksl = NULL, rkje = NULL, cksl = NULL, xsje = NULL WHERE rowid = 1;")},
         "表 hw01 中行号（rowid）为 1 的一行，字段 rksl 是空值（Null）。"},
        {"a join date with a time of the day",
         {QStringLiteral("UPDATE kh00 SET khrh = '2023-05-17 10:30:00' WHERE khbm = 'HY000001';")},
         "表 kh00 中编码为 HY000001 的一行，字段 khrh 是带时刻的日期（这里只写日期，时刻是 00:00:00）。"},
        {"a member code in Latin-1, not UTF-8",
         {QStringLiteral("UPDATE kh00 SET khbm = CAST(X'485930303030E9' AS TEXT) WHERE khbm = 'HY000001';")},
         "表 kh00 中行号（rowid）为 1 的一行，字段 khbm 不是 UTF-8 文本。"},
        {"a funds movement of an unknown kind", {QStringLiteral("UPDATE kh03 SET zjlx = '转账';")},
         "表 kh03 中行号（rowid）为 1 的一行，字段 zjlx 不是本系统写的值（本系统只写“存款”、“退款”或“消费”）。"},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        if (!c.formats.contains(format))
            continue;
        SCOPED_TRACE(c.what);
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        for (const QString& batch : c.batches)
            ExecRawSql(crafted, DatabaseKey(), batch);
        // Still the program's own schema, pages and indexes: only the rows tell, and of those
        // the engine's own check finds only a Null in a NOT NULL column.
        {
            dao::Database db = dao::Database::openReadOnly(crafted, DatabaseKey());
            ASSERT_TRUE(HasOwnSchema(db));
            ASSERT_EQ(db.integrityCheck(), !c.integrityCheckFindsIt);
        }
        expectEachRefused(w, underEitherKey(crafted), c.found);
    }
    EXPECT_EQ(dataFileContents().filter(QStringLiteral("M0")), QStringList{"M0001"});
}

// A saved query the layer would not have stored, whatever it is, refuses the whole file; those it
// stores, with values of every kind, come back as they were.
TEST_P(RestoreRowsOfEachFormat, ASavedQueryTheLayerWouldNotStoreRefusesTheBackup)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    const QString attached = QDir(QDir::tempPath()).filePath(QStringLiteral("memberstore-attached.mdb"));
    QFile::remove(attached);
    // The values as the layer writes them: none, or the one text "1".
    const QString none = QStringLiteral("X'0100000000'");
    const QString one = QStringLiteral("X'01000000010100000002' || X'0031'");
    // What the box says below its sentence: where the saved query is and what is wrong; for a text
    // the dialect does not read, the parser's words follow.
    const QString notStored = QStringLiteral("表 MSysQueries 中名为 001 的保存查询，本系统不会保存它：");
    const QString notASelect = notStored + QStringLiteral("它不是只读取数据的查询（SELECT）。");
    const QString badValues = QStringLiteral("表 MSysQueries 中名为 001 的保存查询，字段 params 不是本系统写的参数值。");
    const QString badName = QStringLiteral("表 MSysQueries 中行号（rowid）为 3 的一行，字段 name 不是有效的名称。");
    struct Case
    {
        const char* what;
        QString name, statement, values, found;  // found: what the box says below its sentence begins so
    };
    const Case cases[] = {
        {"a DELETE", "001", "delete from kh00", none, notASelect},
        {"an UPDATE", "001", "update kh00 set khmc = '改了'", none, notASelect},
        {"an INSERT", "001", "insert into kh00 (khbm, khmc, khzt) values ('M0666', '王五', '1')", none, notASelect},
        {"a DROP TABLE", "001", "drop table kh04", none, notASelect},
        {"a CREATE TABLE", "001", "create table zz (a text(5))", none, notASelect},
        {"an ATTACH", "001", QStringLiteral("attach database '%1' as other").arg(attached), none, notStored},
        {"a PRAGMA", "001", "PRAGMA writable_schema = 1", none, notStored},
        {"a SELECT and a DELETE", "001", "select khbm from kh00; delete from kh00", none, notStored},
        {"no statement", "001", "", none, notStored},
        {"a name with a full stop", "a.b", "select khbm from kh00", none, badName},
        {"a name that starts with a blank", " 001", "select khbm from kh00", none, badName},
        {"an empty name", "", "select khbm from kh00", none, badName},
        {"a table's name", "USEZL", "select khbm from kh00", none,
         "表 MSysQueries 中名为 USEZL 的保存查询，它与表 usezl 同名。"},
        {"the text as bytes", "001", "select khbm from kh00", none,
         "表 MSysQueries 中名为 001 的保存查询，字段 sql 不是文本。"},
        {"no values", "001", "select khbm from kh00", "NULL", badValues},
        {"values cut short", "001", "select khbm from kh00 where khzt = ?", "X'01000000010100000002'", badValues},
        {"fewer values than parameters", "001", "select khbm from kh00 where khzt = ?", none,
         "表 MSysQueries 中名为 001 的保存查询，它有 1 个参数，保存的参数值却有 0 个。"},
        {"more values than parameters", "001", "select khbm from kh00", one, badValues},
        {"a stored day no calendar has", "001", "select khbm from kh00 where khbd = ?",
         "X'0100000001037FFFFFFFFFFFFFFF00000000'", badValues},
        // No box, workbook or file text gives half a character, and no date box a day before
        // 0001-01-01 or after 9999-12-31.
        {"a text of half a pair", "001", "select khbm from kh00 where khzt = ?", "X'01000000010100000002D800'", badValues},
        {"a text with the second half of a pair alone", "001", "select khbm from kh00 where khmc like ?",
         "X'01000000010100000004DC000031'", badValues},
        {"the day before the date boxes' first", "001", "select khbm from kh00 where khbd = ?",
         "X'01000000010300000000001A445100000000'", badValues},
        {"the day after their last", "001", "select khbm from kh00 where khbd = ?",
         "X'010000000103000000000051FE2D00000000'", badValues},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        QString statement = c.statement;
        statement.replace(u'\'', QStringLiteral("''"));
        const QString text = QByteArray(c.what) == "the text as bytes" ? QStringLiteral("CAST('%1' AS BLOB)") : QStringLiteral("'%1'");
        ExecRawSql(crafted, DatabaseKey(),
                   QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('%1', %2, %3);")
                       .arg(c.name, text.arg(statement), c.values));
        expectEachRefusedSaying(w, underEitherKey(crafted), c.found);
        EXPECT_FALSE(QFileInfo::exists(attached));
    }
    EXPECT_EQ(dataFileContents().filter(QStringLiteral("M0")), QStringList{"M0001"});

    // Values of every kind, as the layer stores them, under the names the windows use; a text of
    // any length a box takes, past what the check reads whole.
    const dao::Params values = {dao::Value(), QStringLiteral("张三"), *Currency::parse(QStringLiteral("-1.5")),
                                QDateTime(QDate(2023, 5, 17), QTime(23, 59, 59)), dao::Value::integer(-32768),
                                1LL << 40, QByteArray("\0\xff", 2), QStringLiteral("笑😀"), QDate(1, 1, 1),
                                QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), QString(530000, u'备')};
    QStringList terms;
    for (size_t i = 0; i < values.size(); ++i)
        terms << QStringLiteral("? is null");
    {
        dao::Database db = dao::Database::open(sound, DatabaseKey());
        db.createQueryDef(QStringLiteral("userpname"), QStringLiteral("select khbm from kh00 where ") + terms.join(QStringLiteral(" or ")),
                          values);
        db.createQueryDef(QStringLiteral("0000"), QStringLiteral("select * from 000 where xsje > (select count(*) from yhmc)"));
    }
    for (const QString& chosen : underEitherKey(sound)) {
        SCOPED_TRACE(chosen.toStdString());
        copyWith(w, chosen);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        dao::Database db = open();
        EXPECT_EQ(db.queryDefNames(), (QStringList{"000", "yhmc", "userpname", "0000"}));
        EXPECT_EQ(db.queryDef(QStringLiteral("userpname")).parameters, values);
        EXPECT_EQ(db.openRecordset(QStringLiteral("userpname")).recordCount(), 2);
    }
}

// Every value of a column is one some build writes there (FieldDef::written): a Null only where a
// build leaves the field Null, but any text that a box or a workbook cell holds and any picture.
TEST_P(RestoreRowsOfEachFormat, AValueComesBackOnlyWhereSomeBuildWritesIt)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    struct Case
    {
        QString what;
        QString statement;
        bool restored;
        QString found = {}, foundEnds = {};  // where refused: the table and the field the box names
    };
    QList<Case> cases;
    for (const dao::TableDef& t : SchemaTables()) {
        QStringList indexed;
        for (const dao::IndexDef& ix : t.indexes)
            indexed << ix.fields;
        // A column an index holds is NOT NULL in the file: the engine's own check finds a Null there.
        for (const dao::FieldDef& f : t.fields)
            if (!indexed.contains(f.name))
                cases << Case{QStringLiteral("Null in %1.%2").arg(t.name, f.name),
                              QStringLiteral("UPDATE %1 SET %2 = NULL WHERE rowid = (SELECT min(rowid) FROM %1);")
                                  .arg(t.name, f.name),
                              f.written.null, QStringLiteral("表 %1 中").arg(t.name),
                              QStringLiteral("的一行，字段 %1 是空值（Null）。").arg(f.name)};
    }
    // Pasted into a box (a NUL only before the boxes dropped it) or read from a workbook cell.
    cases << Case{QStringLiteral("a name with a tab and control characters"),
                  QStringLiteral("UPDATE kh00 SET khmc = '张' || char(9) || char(1) || char(127) || '三' "
                                 "WHERE khbm = 'HY000001';"),
                  true}
          << Case{QStringLiteral("a name with a NUL"),
                  QStringLiteral("UPDATE kh00 SET khmc = CAST(X'E5BCA000E4B889' AS TEXT) WHERE khbm = 'HY000001';"),
                  true}
          // What another PC's image readers took: no reader here reads it.
          << Case{QStringLiteral("a picture no reader here reads"),
                  QStringLiteral("UPDATE usezl SET kv003 = X'52494646000000005758595A';"), true};
    ASSERT_GT(cases.size(), 60);
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        ExecRawSql(crafted, DatabaseKey(), c.statement);
        if (!c.restored) {
            expectEachRefusedSaying(w, {crafted}, c.found, c.foundEnds);
            continue;
        }
        expectRestoredWhole(w, crafted);
    }
}

// A column of a few values no window reads otherwise (a funds kind, a user's level) comes back with
// each of them as its writers store it, and with no other: not another value, not in other letter
// case, not with a blank.
TEST_P(RestoreRowsOfEachFormat, AColumnOfAFewValuesComesBackWithThoseAlone)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    // A second administrator, so that the first user may be a counter clerk.
    ExecRawSql(sound, DatabaseKey(), QStringLiteral("INSERT INTO usepa VALUES ('Boss', 'digest-two', 1);"));
    struct Column
    {
        const char* table;
        const char* field;
        QString row;                    // the first row of the table, as the box names it
        QString listed;                 // the values, as the box lists them
        QStringList values, outside;    // each as SQL
    };
    const QList<Column> columns = {
        {"kh03", "zjlx", kRowOne, QStringLiteral("“存款”、“退款”或“消费”"), {"'存款'", "'退款'", "'消费'"},
         {"'转账'", "'存款 '", "' 消费'"}},
        {"usepa", "passpids", QStringLiteral("编码为 Admin 的一行"), QStringLiteral(" 1 或 2"), {"1", "2"},
         {"99", "0", "3", "-1"}},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Column& c : columns) {
        const QString column = QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.field));
        for (const QString& value : c.values) {
            SCOPED_TRACE((column + QStringLiteral(" = ") + value).toStdString());
            expectRestoredWhole(w, withFirstRowsSet(sound, {{column, value}}));
        }
        for (const QString& value : c.outside) {
            SCOPED_TRACE((column + QStringLiteral(" = ") + value).toStdString());
            expectEachRefused(w, {withFirstRowsSet(sound, {{column, value}})},
                              QStringLiteral("表 %1 中%2，字段 %3 不是本系统写的值（本系统只写%4）。")
                                  .arg(QLatin1String(c.table), c.row, QLatin1String(c.field), c.listed));
        }
    }
    // Every column of a few values is here.
    qsizetype declared = 0;
    for (const dao::TableDef& t : SchemaTables())
        declared += std::count_if(t.fields.begin(), t.fields.end(), [](const dao::FieldDef& f) { return !f.written.only.isEmpty(); });
    EXPECT_EQ(declared, columns.size());
}

// A status, a kind or a state the windows read trimmed, or read by a rule for any other value (a
// status or a contact's state other than "1", an order line's state shown as stored), is the shop's
// own data whatever text of its column's size it holds: it comes back. What no build writes into any
// text field is still refused there: a text past the column's size, an empty text, Null, bytes, a
// text that is not UTF-8.
TEST_P(RestoreRowsOfEachFormat, AStatusKindOrStateTheWindowsReadComesBackAsAnyTextOfItsSize)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    struct Column
    {
        const char* table;
        const char* field;
        int size;
        QString row;  // the first row of the table, as the box names it
    };
    const Column columns[] = {
        {"kh00", "khzt", 2, QStringLiteral("编码为 HY000001 的一行")},
        {"xs00", "khzt", 2, QStringLiteral("编码为 YG001 的一行")},
        {"hw01", "kcbz", 3, kRowOne},
        {"hw04", "hwbz", 2, kRowOne},
        {"hw04", "czbz", 2, kRowOne},
        {"kh04", "lxjg", 20, kRowOne},
    };
    // What the Parts show or read: a state with a blank after it, one no window writes, a status
    // of another number, letters of either case, blanks before and after; each where it fits.
    const QStringList values = {"'B '", "'D'", "'0'", "'X'", "'3  '", "' 1'", "'c'", "'9'", "'注销'", "'已联系'",
                                "'  2'", "'A'", "'1'"};
    struct Refused
    {
        const char* what;
        QString value;  // SQL; %1 the column's size plus one
        QString found;  // what the box says of the field; %1 the size
    };
    const Refused refused[] = {
        {"a text past the size", QStringLiteral("substr('ZZZZZZZZZZZZZZZZZZZZZZZZZ', 1, %1)"), QStringLiteral("超过了 %1 个字符")},
        {"an empty text", QStringLiteral("''"), QStringLiteral("是空文本")},
        {"Null", QStringLiteral("NULL"), QStringLiteral("是空值（Null）")},
        {"bytes", QStringLiteral("X'31'"), QStringLiteral("不是文本")},
        {"a text not in UTF-8", QStringLiteral("CAST(X'E9' AS TEXT)"), QStringLiteral("不是 UTF-8 文本")},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    // Each value in every column it fits at once.
    const auto column = [](const Column& c) { return QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.field)); };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        QList<std::pair<QString, QString>> edits;
        for (const Column& c : columns)
            // Quoted, a character a byte or a Chinese one.
            if (value.size() - 2 <= c.size)
                edits.push_back({column(c), value});
        expectRestoredWhole(w, withFirstRowsSet(sound, edits));
    }
    // Each column past its size, and given one other value no build writes, in turn.
    for (size_t i = 0; i < std::size(columns); ++i) {
        const Column& c = columns[i];
        for (const Refused& r : {refused[0], refused[1 + i % (std::size(refused) - 1)]}) {
            SCOPED_TRACE((column(c) + QStringLiteral(": ") + QLatin1String(r.what)).toStdString());
            expectEachRefused(w, {withFirstRowsSet(sound, {{column(c), r.value.arg(c.size + 1)}})},
                              QStringLiteral("表 %1 中%2，字段 %3 %4。")
                                  .arg(QLatin1String(c.table), c.row, QLatin1String(c.field), r.found.arg(c.size)));
        }
    }
}

// What the readers have a rule for is the shop's own data: a goods item's category, origin or use
// Null (the goods search never lists the item, its list of categories stays empty where the first
// is Null), the shop's name or tax number Null (the details window shows empty boxes, the splash
// shows no shop line), a movement's or an order line's date with a time of the day (the lists
// show it after the date). The same elsewhere is still refused: a goods item's name (every list of
// movements compares it with Like, and would pass the item's rows over) or model (hwgg) or the
// shop's address Null, a contact's or an order line's delivery date with a time.
TEST_P(RestoreRowsOfEachFormat, WhatTheReadersHaveARuleForComesBack)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    const QString time = QStringLiteral("substr(%1, 1, 11) || '09:05:07'");
    const std::pair<QString, QString> comesBack[] = {
        {QStringLiteral("hw00.hwlb"), QStringLiteral("NULL")},
        {QStringLiteral("hw00.hwcd"), QStringLiteral("NULL")}, {QStringLiteral("hw00.hwyt"), QStringLiteral("NULL")},
        {QStringLiteral("hw01.hwsj"), time.arg(QStringLiteral("hwsj"))},
        {QStringLiteral("hw04.fssj"), time.arg(QStringLiteral("fssj"))},
        {QStringLiteral("uselz.kv000"), QStringLiteral("NULL")}, {QStringLiteral("uselz.kv001"), QStringLiteral("NULL")},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const auto& [column, value] : comesBack) {
        SCOPED_TRACE((column + QStringLiteral(" = ") + value).toStdString());
        expectRestoredWhole(w, withFirstRowsSet(sound, {{column, value}}));
    }
    expectRestoredWhole(w, withFirstRowsSet(sound, {std::begin(comesBack), std::end(comesBack)}));
    expectEachRefused(w, {withFirstRowsSet(sound, {{QStringLiteral("hw00.hwmc"), QStringLiteral("NULL")}})},
                      QStringLiteral("表 hw00 中编码为 SP00001 的一行，字段 hwmc 是空值（Null）。"));
    expectEachRefused(w, {withFirstRowsSet(sound, {{QStringLiteral("hw00.hwgg"), QStringLiteral("NULL")}})},
                      QStringLiteral("表 hw00 中编码为 SP00001 的一行，字段 hwgg 是空值（Null）。"));
    expectEachRefused(w, {withFirstRowsSet(sound, {{QStringLiteral("kh04.dlsj"), time.arg(QStringLiteral("dlsj"))}})},
                      QStringLiteral("表 kh04 中行号（rowid）为 1 的一行，字段 dlsj 是带时刻的日期（这里只写日期，时刻是 00:00:00）。"));
    expectEachRefused(w, {withFirstRowsSet(sound, {{QStringLiteral("hw04.jhsj"), time.arg(QStringLiteral("jhsj"))}})},
                      QStringLiteral("表 hw04 中行号（rowid）为 1 的一行，字段 jhsj 是带时刻的日期（这里只写日期，时刻是 00:00:00）。"));
    expectEachRefused(w, {withFirstRowsSet(sound, {{QStringLiteral("uselz.kv002"), QStringLiteral("NULL")}})},
                      QStringLiteral("表 uselz 中行号（rowid）为 1 的一行，字段 kv002 是空值（Null）。"));
}

// What would make a window fail, which no window, import or posting writes, refuses the backup,
// the box naming the table, the row and the field: a second picture row (every start reads every
// row's picture whole); a code, user name or password with a blank at an end (the windows look
// them up trimmed: a member window writing over another member, a user who can never log in); a
// goods item without a name (every list of movements passes its rows over); a day of the year 0,
// which no calendar has (no window reads it); users without an administrator (nobody reaches the
// restore or the users window); a member's funds past what a balance can sum (the fund-movement
// query fails for every member). What lies beside each comes back: one picture or none, blanks the
// windows keep (inside a code, a full-width one, a tab, in a movement's or a funds row's codes), the
// calendar's first day and days of the year 99 (earlier builds' imports stored such days), no users
// at all, a ledger at the ends of the range.
TEST_P(RestoreRowsOfEachFormat, WhatWouldMakeAWindowFailIsRefusedAndWhatLiesBesideItComesBack)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    // The reminder list as the login makes it, in the format's statement.
    ExecRawSql(sound, DatabaseKey(),
               (format == kTodaysFormat ? EarlierRunTimeTable(QStringLiteral("事务提醒"), format) + u';' : QString())
                   + QStringLiteral("INSERT INTO 事务提醒 VALUES ('HY000001', '张三', '2023-05-17 00:00:00', '生日问候', '1');"));
    struct Case
    {
        QString what, statements;
        QString found;  // empty: it comes back
    };
    QList<Case> cases;
    const auto in = [](const char* table, const QString& row, const char* field, const QString& what) {
        return QStringLiteral("表 %1 中%2，字段 %3 %4。").arg(QLatin1String(table), row, QLatin1String(field), what);
    };
    const QString extraRow = QStringLiteral("表 usezl 中行号（rowid）为 %1 的一行，是多出的一行（这个表本系统只写一行）。");
    cases << Case{"a second picture", "INSERT INTO usezl SELECT * FROM usezl;", extraRow.arg(2)}
          << Case{"a third picture where the second was deleted",
                  "INSERT INTO usezl SELECT * FROM usezl; INSERT INTO usezl SELECT * FROM usezl WHERE rowid = 1; "
                  "DELETE FROM usezl WHERE rowid = 2;",
                  extraRow.arg(3)}
          << Case{"no picture", "DELETE FROM usezl;", {}}
          << Case{"the picture in a later row alone", "INSERT INTO usezl SELECT * FROM usezl; DELETE FROM usezl WHERE rowid = 1;", {}};

    // A field of the first row, and the row as the box names it once the field is broken.
    struct Field
    {
        const char* table;
        const char* field;
        QString row;
    };
    const Field codes[] = {
        {"kh00", "khbm", kRowOne}, {"xs00", "xsbm", kRowOne}, {"hw00", "hwbm", kRowOne}, {"hw04", "ddhm", kRowOne},
        {"hw04", "hwbm", kRowOne}, {"usepa", "passuser", kRowOne}, {"usepa", "passwods", QStringLiteral("编码为 Admin 的一行")},
    };
    const QString blank = QStringLiteral("的开头或结尾有空格（本系统写入前去掉两端的空格）");
    for (const Field& c : codes)
        for (const char* value : {"%1 || ' '", "' ' || %1", "'   '"})
            cases << Case{QStringLiteral("%1.%2 = %3").arg(QLatin1String(c.table), QLatin1String(c.field), QLatin1String(value)),
                          QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = 1;")
                              .arg(QLatin1String(c.table), QLatin1String(c.field),
                                   QString::fromLatin1(value).arg(QLatin1String(c.field))),
                          in(c.table, c.row, c.field, blank)};
    cases << Case{"blanks the windows keep in codes",
                  "UPDATE kh00 SET khbm = '　HY000001' || char(9) WHERE rowid = 1; UPDATE xs00 SET xsbm = 'YG 001'; "
                  "UPDATE hw04 SET ddhm = 'DD 0000001';",
                  {}}
          << Case{"blanks in the codes of the other tables",
                  "UPDATE hw01 SET hwbm = 'SP00001 ', khbm = ' HY000001', hwdd = '  ', xsbm = ' '; "
                  "UPDATE kh02 SET khbm = 'HY000001 '; UPDATE kh03 SET khbm = ' HY000001'; UPDATE kh04 SET khbm = 'HY000001 '; "
                  "UPDATE hw02 SET hwbm = ' SP00001'; UPDATE hw03 SET hwbm = 'SP00001 '; UPDATE hw04 SET xsbm = ' YG001';",
                  {}};

    cases << Case{"a goods item without a name", "UPDATE hw00 SET hwmc = NULL;",
                  in("hw00", QStringLiteral("编码为 SP00001 的一行"), "hwmc", QStringLiteral("是空值（Null）"))};

    const Field days[] = {
        {"kh00", "khbd", QStringLiteral("编码为 HY000001 的一行")}, {"kh00", "khrh", QStringLiteral("编码为 HY000001 的一行")},
        {"xs00", "xsbd", QStringLiteral("编码为 YG001 的一行")},    {"xs00", "xsrh", QStringLiteral("编码为 YG001 的一行")},
        {"hw01", "hwsj", kRowOne}, {"hw04", "fssj", kRowOne}, {"hw04", "jhsj", kRowOne}, {"kh03", "zjsj", kRowOne},
        {"kh04", "lxsj", kRowOne}, {"kh04", "dlsj", kRowOne}, {"事务提醒", "联系时间", kRowOne}, {"srqk", "生日", kRowOne},
    };
    QString firstDays, year99;
    for (const Field& d : days) {
        const QString table = QString::fromUtf8(d.table), field = QString::fromUtf8(d.field);
        cases << Case{QStringLiteral("%1.%2 in the year 0").arg(table, field),
                      QStringLiteral("UPDATE %1 SET %2 = '0000-12-31 00:00:00' WHERE rowid = 1;").arg(table, field),
                      QStringLiteral("表 %1 中%2，字段 %3 不是日历上的日期。").arg(table, d.row, field)};
        firstDays += QStringLiteral("UPDATE %1 SET %2 = '0001-01-01 00:00:00' WHERE rowid = 1; ").arg(table, field);
        year99 += QStringLiteral("UPDATE %1 SET %2 = '0099-12-31 00:00:00' WHERE rowid = 1; ").arg(table, field);
    }
    cases << Case{"the calendar's first day in every date", firstDays, {}}
          << Case{"the year 99 in every date", year99, {}};

    cases << Case{"counter clerks only", "UPDATE usepa SET passpids = 2; INSERT INTO usepa VALUES ('clerk', 'digest-two', 2);",
                  in("usepa", QStringLiteral("编码为 Admin 的一行"), "passpids",
                     QStringLiteral("不是 1，表中没有能登录的管理员（本系统总留一个能登录、级别为 1 的用户）"))}
          << Case{"a counter clerk before the administrator",
                  "UPDATE usepa SET passpids = 2; INSERT INTO usepa VALUES ('Boss', 'digest-two', 1);", {}}
          << Case{"no users at all", "DELETE FROM usepa;", {}};

    // The sound file's member HY000001 holds a deposit of 500 (raw 5000000) in row 1.
    const QString max = QStringLiteral("9223372036854775807");
    const auto funds = [](const char* code, const char* kind, const QString& credit, const QString& debit) {
        return QStringLiteral("INSERT INTO kh03 VALUES ('%1', '2023-05-18 00:00:00', '%2', %3, %4); ")
            .arg(QLatin1String(code), QString::fromUtf8(kind), credit, debit);
    };
    const QString past = QStringLiteral("所指会员的各行存入合计或支出合计超出了金额的范围（本系统算不出这个会员的余额）");
    cases << Case{"deposits past the range", funds("HY000001", "存款", QStringLiteral("9223372036849775808"), "0"),
                  in("kh03", kRowOne, "khbm", past)}
          << Case{"deposits past the range, the code in other letter case",
                  funds("hy000001", "存款", QStringLiteral("9223372036849775808"), "0"), in("kh03", kRowOne, "khbm", past)}
          << Case{"spending past the range", funds("HY000001", "消费", "0", max) + funds("HY000001", "退款", "-2", "0"),
                  in("kh03", kRowOne, "khbm", past)}
          << Case{"one row past the range alone", funds("HY000003", "存款", max, "-1"),
                  in("kh03", QStringLiteral("行号（rowid）为 2 的一行"), "khbm", past)}
          << Case{"deposits up to the range's end, a member's in either case",
                  funds("hy000001", "存款", QStringLiteral("9223372036849775807"), "0"), {}}
          << Case{"spending down to the range's end, two members at once",
                  funds("HY000001", "消费", "0", max) + funds("HY000001", "退款", "-1", "0")
                      + funds("HY000002", "消费", "0", max) + funds("HY000002", "退款", "0", "1"),
                  {}}
          << Case{"a balance of nought from both ends", funds("HY000003", "存款", max, "0") + funds("HY000003", "消费", "0", max),
                  {}};

    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        ExecRawSql(crafted, DatabaseKey(), c.statements);
        if (c.found.isEmpty())
            expectRestoredWhole(w, crafted);
        else
            expectEachRefused(w, {crafted}, c.found);
    }
}

// The program never runs ANALYZE: a backup's statistics, the engine's own or a tool's whatever
// they hold, never come back, and the engine plans as in a file the program made.
TEST_P(RestoreRowsOfEachFormat, TheStatisticsOfABackupNeverComeBack)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    const QStringList rows = contents(sound);
    struct Case
    {
        const char* what;
        QString statements;
    };
    const Case cases[] = {
        {"the engine's", QStringLiteral("ANALYZE;")},
        {"nonsense, twice over, and about the statistics themselves",
         QStringLiteral("ANALYZE; INSERT INTO sqlite_stat1 VALUES ('hw01', 'hw01.hwbmi', 'no numbers at all'); "
                        "INSERT INTO sqlite_stat1 VALUES ('kh00', NULL, '-5'); "
                        "INSERT INTO sqlite_stat1 SELECT * FROM sqlite_stat1; "
                        "INSERT INTO sqlite_stat1 VALUES ('sqlite_stat1', NULL, '1000000');")},
        {"in WAL mode", QStringLiteral("PRAGMA journal_mode = WAL; ANALYZE;")},
    };
    const QString statistics = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'");
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
        ExecRawSql(crafted, DatabaseKey(), c.statements);
        {
            dao::Database db = dao::Database::openReadOnly(crafted, DatabaseKey());
            ASSERT_TRUE(HasOwnSchema(db));
        }
        ASSERT_EQ(RawSqlColumn(crafted, DatabaseKey(), statistics), QStringList{"1"});
        for (const QString& chosen : underEitherKey(crafted)) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(RawSqlColumn(dbPath(), DatabaseKey(), statistics), QStringList{"0"});
            EXPECT_EQ(dataFileContents(), rows);
            EXPECT_EQ(journalMode(), QStringLiteral("delete"));
            expectNothingBesideTheDataFile();
        }
    }
}

TEST_P(RestoreRowsOfEachFormat, ASoundBackupComesBackWithEveryRow)
{
    const int format = GetParam();
    const QString sound = soundFile(QStringLiteral("sound.mdb"), format);
    const QStringList rows = contents(sound);
    // What a shop may do to its file with the stock shell: tidy it, give the engine statistics,
    // set what the engine keeps in the header for it. The stock shell has no "ZH" for the first
    // format's texts, and the program converts that format's files itself.
    QStringList tidied;
    if (format == kTodaysFormat) {
        const QString scripts[] = {
            QStringLiteral("VACUUM;"),
            QStringLiteral("ANALYZE;"),
            QStringLiteral("PRAGMA auto_vacuum = FULL; VACUUM;"),
            QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL; VACUUM; PRAGMA incremental_vacuum;"),
            QStringLiteral("PRAGMA user_version = 7; PRAGMA application_id = 1234567;"),
            QStringLiteral("PRAGMA legacy_file_format = ON; VACUUM;"),
        };
        for (int i = 0; i < int(std::size(scripts)); ++i) {
            const QString path = inD(QStringLiteral("tidied %1.mdb").arg(i));
            ASSERT_TRUE(QFile::copy(sound, path));
            const QString said = RunSqlcipherShell(path, DatabaseKey(), scripts[i] + u'\n');
            EXPECT_TRUE(said.isEmpty()) << scripts[i].toStdString() << ": " << said.toStdString();
            tidied << path;
        }
    }
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const QString& path : QStringList{sound} + tidied) {
        for (const QString& chosen : underEitherKey(path)) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            EXPECT_EQ(dataFileContents(), rows);
            dao::Database db = open();
            EXPECT_TRUE(db.isCurrentFormat());
            EXPECT_TRUE(HasOwnRows(db));
            expectNothingBesideTheDataFile();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RestoreRowsOfEachFormat, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Format" + std::to_string(info.param);
                         });
