/*
 * Tests how encrypted database files are opened, created and counted. Database::open refuses
 * missing, empty, unencrypted and unrelated files with distinct error numbers whose texts never
 * carry the key, and Database::create refuses a taken path and a locale argument. ms::OpenDb
 * reopens the program's file with the derived key on every call. A per-file connection count
 * follows handles, recordsets, failed opens and differently spelled paths. A read-only open leaves
 * the file's bytes untouched, and integrityCheck notices a page overwritten on disk.
 */
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::test::ErrorNumber;

class Connections : public ms::test::DbFixture {};

TEST_F(Connections, OpenRefusesWhatIsNoDatabaseOfThisProgram)
{
    const QString key = ms::DatabaseKey();
    const QString folder = driveC() + QStringLiteral("/kvdata/");
    // Each call replaces the file's whole content; the QFile closes as it goes out of scope at the
    // end of the lambda.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    QByteArray noise(8192, '\0');
    // The fixed seed 7 makes the 8192 random bytes the same on every run, so the expected
    // WrongPassword never depends on chance.
    QRandomGenerator rng(7);
    for (char& c : noise)
        c = char(rng.bounded(256));
    write(folder + QStringLiteral("empty.mdb"), QByteArray());
    // Starts with the SQLite header and is otherwise zero, so it is readable without any key and
    // must be refused rather than opened unencrypted.
    write(folder + QStringLiteral("plain.mdb"), QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(4080, '\0'));
    write(folder + QStringLiteral("noise.mdb"), noise);
    const struct
    {
        const char* file;
        int error;
    } cases[] = {
        {"missing.mdb", err::FileNotFound},
        {"empty.mdb", err::NotADatabase},
        {"plain.mdb", err::NotADatabase},  // an unencrypted file: the key would be ignored
        {"noise.mdb", err::WrongPassword},  // encrypted bytes and a wrong key look alike
        {"", err::FileNotFound},           // the folder itself
    };
    for (const auto& c : cases) {
        const QString path = folder + QString::fromLatin1(c.file);
        // Each failing open runs twice: once for its error number and once to show that the
        // message never quotes the key.
        EXPECT_EQ(ErrorNumber([&] { Database::open(path, key); }), c.error) << c.file;
        EXPECT_FALSE(ms::test::ErrorText([&] { Database::open(path, key); }).contains(key)) << c.file;
    }
    // The message for a missing file does name the file.
    EXPECT_TRUE(ms::test::ErrorText([&] { Database::open(folder + QStringLiteral("missing.mdb"), key); })
                    .contains(QStringLiteral("missing.mdb")));
    // The action's open on a file that was removed.
    QFile::remove(dbPath());
    // OpenDb supplies the program's own path and key, so the same refusal covers the action's
    // open.
    EXPECT_EQ(ErrorNumber([] { ms::OpenDb(); }), err::FileNotFound);
}

TEST_F(Connections, CreateRefusesATakenPathAndOtherLocales)
{
    // The fixture's database already exists at dbPath(), so creating it again is refused whatever
    // key is given.
    EXPECT_EQ(ErrorNumber([&] { Database::create(dbPath(), QStringLiteral("k")); }), err::DatabaseExists);
    const QString path = driveC() + QStringLiteral("/kvdata/other.mdb");
    // A third, locale argument is refused; only the two-argument create below succeeds.
    EXPECT_EQ(ErrorNumber([&] { Database::create(path, QStringLiteral("k"), QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0")); }),
              err::InvalidArgument);
    Database made = Database::create(path, QStringLiteral("another key"));
    // A freshly created file holds no tables: create makes only the empty keyed file.
    EXPECT_TRUE(made.tableNames().isEmpty());
    made.close();
    // Reopening with the key it was created with succeeds.
    EXPECT_TRUE(Database::open(path, QStringLiteral("another key")).isOpen());
}

TEST_F(Connections, ManyOpensAgreeOnTheDerivedKey)
{
    // Each action opens the file afresh; the key is derived once and every open reads it.
    for (int i = 0; i < 50; ++i) {
        // The handle is destroyed at the end of each pass, so 50 separate connections open and
        // close in turn.
        Database db = ms::OpenDb();
        db.execute(QStringLiteral("insert into kh02 values (?, 0, null)"), {QStringLiteral("M%1").arg(i)});
    }
    // One row per open, coded M0 to M49.
    EXPECT_EQ(ms::OpenDb().openTable(QStringLiteral("kh02")).recordCount(), 50);
}

TEST_F(Connections, TheProcessCountsItsOpenConnectionsPerFile)
{
    // The count covers the program's own file, and nothing is open when the test starts.
    EXPECT_EQ(ms::OpenDbConnections(), 0);
    {
        Database a = open();
        Database b = ms::OpenDb();
        EXPECT_EQ(ms::OpenDbConnections(), 2);
        // A table recordset keeps its connection open after the handle is gone.
        Recordset rs = b.openTable(QStringLiteral("kh00"));
        // Assigning an empty handle releases b, yet the count stays 2 because rs still holds that
        // connection.
        b = Database();
        EXPECT_EQ(ms::OpenDbConnections(), 2);
        rs.close();
        EXPECT_EQ(ms::OpenDbConnections(), 1);
        a.close();
        EXPECT_EQ(ms::OpenDbConnections(), 0);
    }
    // Failed opens count nothing; another file counts apart.
    const QString other = driveC() + QStringLiteral("/kvdata/other.mdb");
    Database created = Database::create(other, QStringLiteral("other key"));
    // The new file is counted under its own path, apart from the program's file.
    EXPECT_EQ(Database::openCount(other), 1);
    EXPECT_EQ(ms::OpenDbConnections(), 0);
    created.close();
    // The program's key does not fit the other file; the refused open leaves that file's count at
    // zero.
    EXPECT_NE(ErrorNumber([&] { Database::open(other, ms::DatabaseKey()); }), 0);
    EXPECT_EQ(Database::openCount(other), 0);
    // The same file under another spelling of its path is the same file.
    Database c = Database::open(driveC() + QStringLiteral("/kvdata/../kvdata/tolv6.mdb"), ms::DatabaseKey());
    // The path with ../ resolves to the program's file, so it raises that file's count.
    EXPECT_EQ(ms::OpenDbConnections(), 1);
}

TEST_F(Connections, AReadOnlyOpenReadsAndWritesNothing)
{
    // The temporary handle from open() ends with this statement, so the row is written before the
    // bytes are taken.
    open().execute(QStringLiteral("insert into hw02 (hwbm, rksl, rkje, cksl, ccjy) values ('A', 1, 2, 3, 4)"), {},
                   ExecOption::FailOnError);
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        Database db = Database::openReadOnly(dbPath(), ms::DatabaseKey());
        EXPECT_EQ(db.openRecordset(QStringLiteral("select hwbm from hw02")).recordCount(), 1);
        EXPECT_TRUE(db.integrityCheck());
        // Any write through a read-only handle fails; only a nonzero error number is required.
        EXPECT_NE(ErrorNumber([&] { db.execute(QStringLiteral("delete from hw02")); }), 0);
        EXPECT_EQ(ErrorNumber([&] { Database::openReadOnly(dbPath(), QStringLiteral("wrong key")); }),
                  err::WrongPassword);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading, the integrity check and two refused operations leave the file byte for byte as it
    // was.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(Connections, TheIntegrityCheckFindsADamagedPage)
{
    {
        Database db = open();
        db.beginTrans();
        // Three hundred rows in one transaction, coded G00000 to G00299, grow the table over
        // several pages.
        for (int i = 0; i < 300; ++i)
            db.execute(QStringLiteral("insert into hw02 (hwbm, rksl, rkje, cksl, ccjy) values (?, 1, 2, 3, 4)"),
                       {QStringLiteral("G%1").arg(i, 5, 10, QChar(u'0'))}, ExecOption::FailOnError);
        db.commitTrans();
        EXPECT_TRUE(db.integrityCheck());
    }
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The test counts the file in 4096-byte pages and needs more than three before damaging the
    // last.
    const qint64 pages = file.size() / 4096;
    ASSERT_GT(pages, 3);
    // A few bytes in the middle of the last page changed.
    file.seek((pages - 1) * 4096 + 2000);
    file.write("damage");
    file.close();
    // Damage may surface as an error thrown while opening or checking instead of a false result;
    // either counts as unsound.
    bool sound = true;
    try {
        sound = Database::openReadOnly(dbPath(), ms::DatabaseKey()).integrityCheck();
    } catch (const ms::RuntimeError&) {
        sound = false;
    }
    EXPECT_FALSE(sound);
}
