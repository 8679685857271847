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
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    QByteArray noise(8192, '\0');
    QRandomGenerator rng(7);
    for (char& c : noise)
        c = char(rng.bounded(256));
    write(folder + QStringLiteral("empty.mdb"), QByteArray());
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
        EXPECT_EQ(ErrorNumber([&] { Database::open(path, key); }), c.error) << c.file;
        EXPECT_FALSE(ms::test::ErrorText([&] { Database::open(path, key); }).contains(key)) << c.file;
    }
    EXPECT_TRUE(ms::test::ErrorText([&] { Database::open(folder + QStringLiteral("missing.mdb"), key); })
                    .contains(QStringLiteral("missing.mdb")));
    // The action's open on a file that was removed.
    QFile::remove(dbPath());
    EXPECT_EQ(ErrorNumber([] { ms::OpenDb(); }), err::FileNotFound);
}

TEST_F(Connections, CreateRefusesATakenPathAndOtherLocales)
{
    EXPECT_EQ(ErrorNumber([&] { Database::create(dbPath(), QStringLiteral("k")); }), err::DatabaseExists);
    const QString path = driveC() + QStringLiteral("/kvdata/other.mdb");
    EXPECT_EQ(ErrorNumber([&] { Database::create(path, QStringLiteral("k"), QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0")); }),
              err::InvalidArgument);
    Database made = Database::create(path, QStringLiteral("another key"));
    EXPECT_TRUE(made.tableNames().isEmpty());
    made.close();
    EXPECT_TRUE(Database::open(path, QStringLiteral("another key")).isOpen());
}

TEST_F(Connections, ManyOpensAgreeOnTheDerivedKey)
{
    // Each action opens the file afresh; the key is derived once and every open reads it.
    for (int i = 0; i < 50; ++i) {
        Database db = ms::OpenDb();
        db.execute(QStringLiteral("insert into kh02 values (?, 0, null)"), {QStringLiteral("M%1").arg(i)});
    }
    EXPECT_EQ(ms::OpenDb().openTable(QStringLiteral("kh02")).recordCount(), 50);
}
