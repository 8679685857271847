/*
 * Tests that a newly created store file matches a schema written out independently in kExpected,
 * which parse turns into TableDef values compared with what the catalogue reports. Other tests
 * check that a fresh file is empty, opens only with its key and shows no names or row text in its
 * raw bytes. They also check that a failed creation leaves the data folder empty, and that the
 * stock sqlcipher shell opens the file given the key and a 4096-byte page size. Further tests
 * check that the unlisted hw01 index appears only through UpgradeDb, and that the process maps the
 * cipher library rather than plain SQLite.
 */
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Connection.h"
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::CreateDb;
using ms::DatabaseKey;
using ms::SetCreateDbStepHook;
namespace test = ms::test;

namespace {

// The schema as the file must hold it, written out here on its own so a slip in the program's
// table definitions shows. "T20" Text 20, "M" Memo, "C" Currency, "D" Date, "B" Long binary,
// "I" Integer; after "|" the indexes: name(fields) with U unique and C clustered.
const char* const kExpected[] = {
    "kh00: khbm T20, khmc T10, khjc T10, khxb T2, khbd D, khsf T20, khdw T150, khdz T150, khdh T50, "
    "khma T200, khrh D, khyz T10, khbc M, khzt T2 | khbmi(khbm) UC",
    "xs00: xsbm T20, xsmc T10, xsjc T10, xsxb T2, xsbd D, xssf T20, xsdz T100, xsdh T50, xsma T200, "
    "xsrh D, khbc M, khzt T2 | xsbmi(xsbm) UC",
    "hw00: hwbm T100, hwmc T100, hwlb T100, hwgg T100, hwcd T150, hwdw T100, dwdj C, hwds C, hwyt T240 "
    "| hwbmi(hwbm) UC",
    "hw01: hwsj D, hwbm T20, khbm T20, hwdd T20, xsbm T20, rkjy T50, rksl C, rkje C, cksl C, ckje C, "
    "xsje C, kcbz T3 | hwbmi(hwsj hwbm khbm hwdd) C",
    "hw02: hwbm T20, rksl C, rkje C, cksl C, ccjy C | hwbmi(hwbm) UC",
    "hw03: hwbm T20, hwpi B | hwbmi(hwbm) UC",
    "kh02: khbm T20, dslj C, khpi B | khbmi(khbm) UC",
    "hw04: ddhm T20, khmc T100, hwbm T20, fssj D, jhsj D, xsbm T20, spsl C, jhsl C, hwbz T2, czbz T2, "
    "bcsm M | ddbmi(ddhm hwbm) UC",
    "kh03: khbm T20, zjsj D, zjlx T50, zjjf C, zjdf C | khbmi(khbm zjlx) C",
    "kh04: khbm T20, lxsj D, lxnr T240, lxjg T20, lxqk T240, dlsj D | khbmi(khbm lxsj) UC",
    "uselz: kv000 T50, kv001 T20, kv002 T50, kv003 T50, kv004 T50, kv005 T100 |",
    "usezl: kv000 T200, kv001 T200, kv002 T200, kv003 B, kv004 I |",
    "usepa: passuser T20, passwods T30, passpids I | useri(passuser) UC, passi(passwods) U",
};

// Splits a kExpected line at the first ':' for the name, takes the text up to '|' as columns and
// the text after it as indexes. For example, "hw03: hwbm T20, hwpi B | hwbmi(hwbm) UC" gives hwbm
// as Text of size 20, hwpi as Binary of size 0, and one index hwbmi over hwbm that is unique and
// clustered.
TableDef parse(const QString& line)
{
    TableDef t;
    t.name = line.section(u':', 0, 0);
    const QString cols = line.section(u':', 1).section(u'|', 0, 0);
    const QString ixs = line.section(u'|', 1);
    // Skipping empty parts keeps a line like uselz, with nothing after '|', from producing a blank
    // field or index.
    for (const QString& c : cols.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = c.trimmed().split(u' ');
        // Every field starts as Text of size 0; only a T code sets a size, so Memo, Currency and
        // the other types keep size 0.
        FieldDef f{p[0], FieldType::Text, 0};
        switch (p[1][0].unicode()) {
        case u'T': f.size = p[1].mid(1).toInt(); break;
        case u'M': f.type = FieldType::Memo; break;
        case u'C': f.type = FieldType::Currency; break;
        case u'D': f.type = FieldType::Date; break;
        case u'B': f.type = FieldType::Binary; break;
        case u'I': f.type = FieldType::Integer; break;
        }
        t.fields << f;
    }
    for (const QString& x : ixs.split(u',', Qt::SkipEmptyParts)) {
        const QString s = x.trimmed();
        IndexDef ix;
        ix.name = s.section(u'(', 0, 0);
        // Index fields are separated by single spaces inside the parentheses, so "hwsj hwbm khbm
        // hwdd" gives four fields in that order.
        ix.fields = s.section(u'(', 1).section(u')', 0, 0).split(u' ');
        // The flags are whatever follows ')': "UC" sets both unique and clustered, "C" only
        // clustered, "U" only unique.
        const QString flags = s.section(u')', 1).trimmed();
        // Every index the list names is expected to be reported as required.
        ix.required = true;
        ix.unique = flags.contains(u'U');
        ix.clustered = flags.contains(u'C');
        t.indexes << ix;
    }
    return t;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

class Schema : public ms::test::DbFixture {};

TEST_F(Schema, FreshFileHoldsTheThirteenTablesWithTheirColumnsAndIndexesInOrder)
{
    Database db = open();
    QStringList names;
    int indexes = 0;
    for (const char* line : kExpected) {
        const TableDef want = parse(QString::fromLatin1(line));
        names << want.name;
        const TableDef got = db.tableDef(want.name);
        EXPECT_EQ(got.fields, want.fields) << line;
        EXPECT_EQ(got.indexes, want.indexes) << line;
        // Summing over all thirteen lines gives one index per table, none for uselz and usezl and
        // two for usepa, which makes 12.
        indexes += int(got.indexes.size());
    }
    // The names are compared as a list, so the catalogue must report the tables in kExpected's
    // order as well.
    EXPECT_EQ(db.tableNames(), names);
    EXPECT_EQ(indexes, 12);
    // The engine's type codes of the six types.
    EXPECT_EQ(TypeCode(FieldType::Text), 10);
    EXPECT_EQ(TypeCode(FieldType::Currency), 5);
    EXPECT_EQ(TypeCode(FieldType::Date), 8);
    EXPECT_EQ(TypeCode(FieldType::Memo), 12);
    EXPECT_EQ(TypeCode(FieldType::Binary), 11);
    EXPECT_EQ(TypeCode(FieldType::Integer), 3);
}

TEST_F(Schema, FreshFileHasNoRowsAndNoSavedQueries)
{
    Database db = open();
    for (const QString& t : db.tableNames()) {
        EXPECT_EQ(db.openTable(t).recordCount(), 0) << t.toStdString();
        EXPECT_EQ(db.openRecordset(t).recordCount(), 0) << t.toStdString();
    }
    EXPECT_TRUE(db.queryDefNames().isEmpty());
    EXPECT_EQ(db.locale(), QStringLiteral(";LANGID=0x0804;CP=936;COUNTRY=0"));
}

TEST_F(Schema, OpensOnlyWithItsKey)
{
    const QString key = DatabaseKey();
    const QString other = key + QStringLiteral("x");
    // The error text for the wrong key is kept so that the next lines can check it quotes neither
    // the right key nor the wrong one.
    const QString text = test::ErrorText([&] { Database::open(dbPath(), other); });
    EXPECT_EQ(test::ErrorNumber([&] { Database::open(dbPath(), other); }), err::WrongPassword);
    // An empty key is refused with the same error as a wrong one.
    EXPECT_EQ(test::ErrorNumber([&] { Database::open(dbPath(), QString()); }), err::WrongPassword);
    EXPECT_FALSE(text.contains(key));
    EXPECT_FALSE(text.contains(other));
    EXPECT_TRUE(Database::open(dbPath(), key).isOpen());
}

TEST_F(Schema, FileBytesShowNoTableNameOrRowText)
{
    {
        Database db = open();
        db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, ?)"),
                   {"ZQXMEMBER01", QStringLiteral("张三丰"), "1"});
        db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from kh00 where khbm = ?"), {"ZQXMEMBER01"});
    }
    // The inner block ends before this read, so the Database has been destroyed and the row and
    // saved query have already reached the file.
    const QByteArray bytes = fileBytes(dbPath());
    // The file must run past one page and come to a whole number of pages, so a partly written
    // page would show here.
    ASSERT_GT(bytes.size(), 4096);
    EXPECT_EQ(bytes.size() % 4096, 0);  // the cipher page size
    for (const QByteArray& visible :
         {QByteArray("kh00"), QByteArray("usepa"), QByteArray("khbmi"), QByteArray("CREATE TABLE"),
          QByteArray("MSys"), QByteArray("SQLite format 3"), QByteArray("ZQXMEMBER01"),
          QStringLiteral("张三丰").toUtf8(), QByteArray("select")})
        EXPECT_EQ(bytes.indexOf(visible), -1) << visible.constData();
}

TEST_F(Schema, CreationThatFailsMidwayLeavesNoFileBehind)
{
    const QString folder = driveC() + QStringLiteral("/kvdata");
    ASSERT_TRUE(QFile::remove(dbPath()));
    // The hook is called with the count of steps made so far; raising at the fifth makes creation
    // fail partway through.
    SetCreateDbStepHook([](int made) {
        if (made == 5)
            Raise(err::DiskFull);
    });
    EXPECT_EQ(test::ErrorNumber([] { CreateDb(); }), err::DiskFull);
    // The hook is cleared before any further CreateDb call, so later creation in this test runs
    // normally.
    SetCreateDbStepHook({});
    EXPECT_FALSE(QFile::exists(dbPath()));
    // Not even a hidden temporary or journal file may remain in the folder after the failure.
    EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());

    // A creation killed midway by an earlier run left its temporary file and journal.
    for (const char* left : {"/tolv6.mdb.999999.creating", "/tolv6.mdb.999999.creating-journal"}) {
        // These files follow the naming of a temporary creation file and its journal, so the next
        // CreateDb must clear them away.
        QFile f(folder + QLatin1String(left));
        f.open(QIODevice::WriteOnly);
        f.write("partial");
    }
    // After this call, the folder must hold tolv6.mdb alone, which shows the leftovers were
    // removed rather than reused.
    CreateDb();  // the next start creates it whole
    EXPECT_EQ(open().tableNames().size(), 13);
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("tolv6.mdb")});
}

TEST_F(Schema, CreationWithoutItsFolderRaisesAndLeavesNothing)
{
    // With its folder gone, CreateDb must raise some error and must not recreate the folder.
    QDir(driveC() + QStringLiteral("/kvdata")).removeRecursively();
    EXPECT_NE(test::ErrorNumber([] { CreateDb(); }), 0);
    EXPECT_FALSE(QDir(driveC() + QStringLiteral("/kvdata")).exists());
}

TEST_F(Schema, OpensWithThePassphraseInTheSqlcipherShell)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/sqlcipher")));
    auto shell = [&](const QString& key, bool pageSize) {
        QProcess p;
        // Only the path goes on the command line; the key is written to standard input below.
        p.start(QStringLiteral("/usr/bin/sqlcipher"), {QStringLiteral("-batch"), dbPath()});
        p.waitForStarted();
        // The key goes through the shell's input, never its command line.
        QString script = QStringLiteral("PRAGMA key = '%1';\n").arg(key);
        if (pageSize)
            script += QStringLiteral("PRAGMA cipher_page_size = 4096;\n");
        script += QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kh00';\n"
                                 "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%';\n");
        p.write(script.toUtf8());
        p.closeWriteChannel();
        // The shell is given up to 20 seconds; its trimmed output is one count per line, so a
        // correct file gives "1\n17".
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString key = DatabaseKey();
    // kh00 is there, the twelve listed indexes and the five unlisted ones of hw01 and hw04.
    EXPECT_EQ(shell(key, true), QStringLiteral("1\n17"));
    // A wrong key must not produce the two counts.
    EXPECT_NE(shell(key + QStringLiteral("x"), true), QStringLiteral("1\n17"));
    EXPECT_NE(shell(key, false), QStringLiteral("1\n17"));
}

TEST_F(Schema, AnOlderFileGetsTheUnlistedIndexByGoodsCodeAtStartUpNotAtAnOpen)
{
    // Opens its own connection on each call and returns the CREATE statement of index hw01.hwbmsj,
    // or an empty string when there is no such row.
    auto indexSql = [&] {
        auto c = Connection::open(dbPath(), DatabaseKey());
        sqlite3_stmt* s = c->prepare("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'hw01.hwbmsj'");
        const QString sql = sqlite3_step(s) == SQLITE_ROW
                                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                                : QString();
        // Resetting releases the statement's read before the connection returned by open goes out
        // of scope.
        sqlite3_reset(s);
        return sql;
    };
    const QString made = indexSql();
    EXPECT_EQ(made, QStringLiteral("CREATE INDEX \"hw01.hwbmsj\" ON \"hw01\" (\"hwbm\", \"hwsj\", \"rkjy\")"));
    // A file of an older program has only the listed indexes.
    Connection::open(dbPath(), DatabaseKey())->exec("DROP INDEX \"hw01.hwbmsj\"");
    ASSERT_EQ(indexSql(), QString());
    // An action's open makes nothing; the start-up's conversion does.
    ms::OpenDb();
    // An ordinary open must not recreate the index; only UpgradeDb at start-up does.
    EXPECT_EQ(indexSql(), QString());
    ms::UpgradeDb();
    EXPECT_EQ(indexSql(), made);
    // The catalogue knows nothing of it.
    EXPECT_EQ(open().tableDef(QStringLiteral("hw01")).indexes.size(), 1);
}

TEST(Engine, ProgramDoesNotLinkThePlainSqliteLibrary)
{
    // On Linux this file lists every shared object mapped into the running test process.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_EQ(mapped.indexOf("libsqlite3.so"), -1);
    EXPECT_NE(mapped.indexOf("libsqlcipher.so"), -1);

    // The program binary is looked up next to the test's directory and checked with ldd only if it
    // exists there.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/memberstore");
    if (QFile::exists(program)) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {program});
        ldd.waitForFinished(20000);
        const QByteArray out = ldd.readAllStandardOutput();
        EXPECT_EQ(out.indexOf("libsqlite3.so"), -1) << out.constData();
        EXPECT_NE(out.indexOf("libsqlcipher.so"), -1) << out.constData();
    }
}

TEST(Engine, RefusesAnEngineWhoseCipherVersionGivesNoAnswer)
{
    // An empty answer is refused with NoCipherEngine, a blank answer raises an error naming
    // SQLCipher, and a version string raises no error.
    EXPECT_EQ(test::ErrorNumber([] { CheckCipherAnswer(QByteArray()); }), err::NoCipherEngine);
    EXPECT_TRUE(test::ErrorText([] { CheckCipherAnswer(" "); }).contains(QStringLiteral("SQLCipher")));
    EXPECT_EQ(test::ErrorNumber([] { CheckCipherAnswer("3.4.1"); }), 0);
}
