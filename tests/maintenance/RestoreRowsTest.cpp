#include "maintenance/BackupWindowEnv.h"
#include "maintenance/DataFileCopy.h"
#include "maintenance/Frmcopy.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Database.h"
#include "support/FullDrive.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ms;
using namespace ms::test;

namespace {

// The format this build writes; 1 and 2 are earlier builds'.
constexpr int kTodaysFormat = 3;

const QString kNotDataFile = QStringLiteral("所选文件不是本系统的数据文件，不能恢复数据。");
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
        QFile::remove(path);
        if (format == kTodaysFormat) {
            dao::Database db = dao::Database::create(path, DatabaseKey());
            for (const dao::TableDef& t : SchemaTables())
                db.createTable(t);
            EnsureUnlistedIndexes(db);
            FillEveryTable(db);
        } else {
            WriteEarlierBuildFile(path, DatabaseKey(), format, true);
            dao::Database db = dao::Database::open(path, DatabaseKey());
            FillEveryTable(db);
        }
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

    // Each file chosen in turn is refused with the box: the data file as it was, nothing left.
    void expectEachRefused(Frmcopy* w, const QStringList& files)
    {
        const QByteArray before = readFile(dbPath());
        for (const QString& chosen : files) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            expectRefused(w, kNotDataFile, before, 64);
            expectNothingBesideTheDataFile();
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
            expectEachRefused(w, underEitherKey(path));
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
    expectEachRefused(w, {backups[0].first, backups[1].first});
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
    expectEachRefused(w, {good});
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

// Each format's backups: a row that breaks what the file declares for it, or holds what the
// program never writes there, refuses the whole file; a sound one comes back.
class RestoreRowsOfEachFormat : public RestoreRowsTest, public ::testing::WithParamInterface<int>
{};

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
        QList<int> formats = {1, 2, 3};
        bool integrityCheckFindsIt = false;
    };
    const Case cases[] = {
        {"a member code of 30 characters",
         unchecked("UPDATE kh00 SET khbm = 'HY0000010000000000000000000000' WHERE khbm = 'HY000001';")},
        {"a text in a money column", unchecked("UPDATE hw01 SET rkje = 'abc' WHERE rowid = 1;")},
        {"a fraction in a money column", unchecked("UPDATE hw02 SET rksl = 1.5;")},
        {"a Null where an index holds the column",
         {schemaChange("hw01", " NOT NULL CONSTRAINT \"ms13_hwbm\"", " CONSTRAINT \"ms13_hwbm\""),
          QStringLiteral("UPDATE hw01 SET hwbm = NULL WHERE rowid = 2;"),
          schemaChange("hw01", "\"hwbm\" TEXT(20) COLLATE NOCASE CONSTRAINT",
                       "\"hwbm\" TEXT(20) COLLATE NOCASE NOT NULL CONSTRAINT")
              + schemaChange("hw01", "\"hwbm\" TEXT(20) COLLATE ZH CONSTRAINT",
                           "\"hwbm\" TEXT(20) COLLATE ZH NOT NULL CONSTRAINT")},
         {1, 2, 3},
         true},
        {"a number in a text column",
         {schemaChange("kh00", "\"khmc\" TEXT(10)", "\"khmc\" NUMERIC"),
          QStringLiteral("PRAGMA ignore_check_constraints = 1; UPDATE kh00 SET khmc = 12345 WHERE khbm = 'HY000001';"),
          schemaChange("kh00", "\"khmc\" NUMERIC", "\"khmc\" TEXT(10)")}},
        {"a date of another shape", unchecked("UPDATE kh00 SET khbd = '1980-2-29' WHERE khbm = 'HY000001';")},
        {"the 30th of February", {QStringLiteral("UPDATE kh04 SET lxsj = '2023-02-30 00:00:00';")}},
        {"a 13th month", {QStringLiteral("UPDATE hw01 SET hwsj = '2023-13-01 00:00:00' WHERE rowid = 3;")}},
        {"an Integer out of its range", unchecked("UPDATE usepa SET passpids = 40000;")},
        {"an empty text", unchecked("UPDATE xs00 SET xsmc = '';")},
        {"a text in a picture column", unchecked("UPDATE usezl SET kv003 = 'picture';")},
        // length() stops at a NUL: the first build counted such a name as empty and refused it.
        {"a text the first format counted as empty",
         unchecked("UPDATE kh00 SET khmc = CAST(X'0041' AS TEXT) WHERE khbm = 'HY000001';"),
         {1}},
        // What no build writes, though the file's declarations take it.
        {"Null in a movement's quantities and amounts",
         {QStringLiteral("UPDATE hw01 SET rksl = NULL, rkje = NULL, cksl = NULL, xsje = NULL WHERE rowid = 1;")}},
        {"a join date with a time of the day",
         {QStringLiteral("UPDATE kh00 SET khrh = '2023-05-17 10:30:00' WHERE khbm = 'HY000001';")}},
        {"a member code in Latin-1, not UTF-8",
         {QStringLiteral("UPDATE kh00 SET khbm = CAST(X'485930303030E9' AS TEXT) WHERE khbm = 'HY000001';")}},
        {"a funds movement of an unknown kind", {QStringLiteral("UPDATE kh03 SET zjlx = '转账';")}},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        if (!c.formats.contains(format))
            continue;
        SCOPED_TRACE(c.what);
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(sound, crafted));
        for (const QString& batch : c.batches)
            ExecRawSql(crafted, DatabaseKey(), batch);
        // Still the program's own schema, pages and indexes: only the rows tell, and of those
        // the engine's own check finds only a Null in a NOT NULL column.
        {
            dao::Database db = dao::Database::openReadOnly(crafted, DatabaseKey());
            ASSERT_TRUE(HasOwnSchema(db));
            ASSERT_EQ(db.integrityCheck(), !c.integrityCheckFindsIt);
        }
        expectEachRefused(w, underEitherKey(crafted));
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
    struct Case
    {
        const char* what;
        QString name, statement, values;
    };
    const Case cases[] = {
        {"a DELETE", "001", "delete from kh00", none},
        {"an UPDATE", "001", "update kh00 set khmc = '改了'", none},
        {"an INSERT", "001", "insert into kh00 (khbm, khmc, khzt) values ('M0666', '王五', '1')", none},
        {"a DROP TABLE", "001", "drop table kh04", none},
        {"a CREATE TABLE", "001", "create table zz (a text(5))", none},
        {"an ATTACH", "001", QStringLiteral("attach database '%1' as other").arg(attached), none},
        {"a PRAGMA", "001", "PRAGMA writable_schema = 1", none},
        {"a SELECT and a DELETE", "001", "select khbm from kh00; delete from kh00", none},
        {"no statement", "001", "", none},
        {"a name with a full stop", "a.b", "select khbm from kh00", none},
        {"a name that starts with a blank", " 001", "select khbm from kh00", none},
        {"an empty name", "", "select khbm from kh00", none},
        {"a table's name", "USEZL", "select khbm from kh00", none},
        {"the text as bytes", "001", "select khbm from kh00", none},
        {"no values", "001", "select khbm from kh00", "NULL"},
        {"values cut short", "001", "select khbm from kh00 where khzt = ?", "X'01000000010100000002'"},
        {"fewer values than parameters", "001", "select khbm from kh00 where khzt = ?", none},
        {"more values than parameters", "001", "select khbm from kh00", one},
        {"a stored day no calendar has", "001", "select khbm from kh00 where khbd = ?",
         "X'0100000001037FFFFFFFFFFFFFFF00000000'"},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(sound, crafted));
        QString statement = c.statement;
        statement.replace(u'\'', QStringLiteral("''"));
        const QString text = QByteArray(c.what) == "the text as bytes" ? QStringLiteral("CAST('%1' AS BLOB)") : QStringLiteral("'%1'");
        ExecRawSql(crafted, DatabaseKey(),
                   QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('%1', %2, %3);")
                       .arg(c.name, text.arg(statement), c.values));
        expectEachRefused(w, underEitherKey(crafted));
        EXPECT_FALSE(QFileInfo::exists(attached));
    }
    EXPECT_EQ(dataFileContents().filter(QStringLiteral("M0")), QStringList{"M0001"});

    // Values of every kind, as the layer stores them, under the names the windows use.
    const dao::Params values = {dao::Value(), QStringLiteral("张三"), *Currency::parse(QStringLiteral("-1.5")),
                                QDateTime(QDate(2023, 5, 17), QTime(23, 59, 59)), dao::Value::integer(-32768),
                                1LL << 40, QByteArray("\0\xff", 2)};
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
                              f.written.null};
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
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(sound, crafted));
        ExecRawSql(crafted, DatabaseKey(), c.statement);
        if (!c.restored) {
            expectEachRefused(w, {crafted});
            continue;
        }
        const QStringList rows = everyValue(crafted);
        copyWith(w, crafted);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(everyValue(dbPath()), rows);
        expectNothingBesideTheDataFile();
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
