/*
 * Tests where the database key comes from and where it must never appear. The DbKey fixture points
 * XDG_CONFIG_HOME at a temporary folder and clears any key taken from the environment. After that,
 * ms::CreateDb either writes a per-user key file there or, after TakeDatabaseKeyFromEnvironment,
 * uses the environment's key and writes no file. The tests check the key file's permissions and
 * form, that the environment is read once and emptied, and that errors, saved queries and the
 * database file's bytes never contain the key.
 */
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "support/CoreTestEnv.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using ms::test::ErrorNumber;

class DbKey : public ms::test::CoreTestEnv {
protected:
    // Starts each test with no key: a fresh configuration folder, no environment variable and no
    // key remembered from it; kvdata is made because the database file lives there.
    DbKey()
    {
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qunsetenv("MEMBERSTORE_DB_KEY");
        ms::ForgetDatabaseKeyFromEnvironment();
        QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    }
    // Restores XDG_CONFIG_HOME, unsetting it when qgetenv found it absent and returned a null
    // array.
    ~DbKey() override
    {
        if (savedConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    // Returns a path's permission bits, such as 0600; a failed stat leaves st zeroed and gives 0.
    static int mode(const QString& path)
    {
        struct stat st{};
        ::stat(QFile::encodeName(path).constData(), &st);
        return int(st.st_mode & 0777);
    }
    QTemporaryDir config_;
    QByteArray savedConfig_;
};

TEST_F(DbKey, TheKeyFileIsMadeWithTheDatabaseAndReadableByTheUserOnly)
{
    const QString file = ms::DatabaseKeyFilePath();
    EXPECT_TRUE(file.startsWith(config_.path()));
    // Before any database is created there is no key, and asking for one fails as WrongPassword.
    EXPECT_EQ(ErrorNumber([] { ms::DatabaseKey(); }), ms::dao::err::WrongPassword);
    ms::CreateDb();
    ASSERT_TRUE(QFile::exists(file));
    // The key file is open to its owner only, and so is its folder.
    EXPECT_EQ(mode(file), 0600);
    EXPECT_EQ(mode(QFileInfo(file).absolutePath()), 0700);
    const QString key = ms::DatabaseKey();
    // The key is exactly 20 letters or digits; a failure prints its length, not the key.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{20}$")).match(key).hasMatch()) << key.size();
    EXPECT_EQ(ms::EnsureDatabaseKey(), key);  // kept, not made again
    EXPECT_TRUE(ms::OpenDb().isOpen());

    // Another user's configuration gets another key.
    QTemporaryDir elsewhere;
    qputenv("XDG_CONFIG_HOME", elsewhere.path().toLocal8Bit());
    // The key belongs to the configuration folder, so a different XDG_CONFIG_HOME yields a new
    // one.
    EXPECT_NE(ms::EnsureDatabaseKey(), key);
}

TEST_F(DbKey, TheEnvironmentWinsAndNoFileIsMade)
{
    qputenv("MEMBERSTORE_DB_KEY", "FromTheEnvironment01");
    ms::TakeDatabaseKeyFromEnvironment();
    EXPECT_EQ(ms::DatabaseKey(), QStringLiteral("FromTheEnvironment01"));
    ms::CreateDb();
    // With the key from the environment, CreateDb writes no key file.
    EXPECT_FALSE(QFile::exists(ms::DatabaseKeyFilePath()));
    EXPECT_TRUE(ms::dao::Database::open(ms::DbFilePath(), QStringLiteral("FromTheEnvironment01")).isOpen());
    ms::ForgetDatabaseKeyFromEnvironment();
    // Once the environment's key is forgotten, no file remains to fall back on, so opening fails
    // as WrongPassword.
    EXPECT_EQ(ErrorNumber([] { ms::OpenDb(); }), ms::dao::err::WrongPassword);
}

TEST_F(DbKey, TheEnvironmentIsReadOnceAndLeftWithoutTheKey)
{
    qputenv("MEMBERSTORE_DB_KEY", "FromTheEnvironment01");
    ms::TakeDatabaseKeyFromEnvironment();
    // Taking the key removes the variable, so the key no longer sits in the environment.
    EXPECT_FALSE(qEnvironmentVariableIsSet("MEMBERSTORE_DB_KEY"));
    ms::CreateDb();
    // A value put there later is not looked at: the key of the run stays.
    qputenv("MEMBERSTORE_DB_KEY", "SomethingElse0000000");
    EXPECT_EQ(ms::DatabaseKey(), QStringLiteral("FromTheEnvironment01"));
    EXPECT_TRUE(ms::OpenDb().isOpen());
    qunsetenv("MEMBERSTORE_DB_KEY");
    // Nothing set at a later call leaves the key as it is.
    ms::TakeDatabaseKeyFromEnvironment();
    EXPECT_EQ(ms::DatabaseKey(), QStringLiteral("FromTheEnvironment01"));
}

TEST_F(DbKey, TheKeyAppearsInNoErrorAndNoSavedQuery)
{
    ms::CreateDb();
    const QString key = ms::DatabaseKey();
    QFile::copy(ms::DbFilePath(), ms::DbFilePath() + QStringLiteral(".bak"));
    {
        ms::dao::Database db = ms::OpenDb();
        db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from kh00"));
        for (const QString& name : db.queryDefNames()) {
            const auto q = db.queryDef(name);
            // Every saved query's text, including the one just made, is free of the key.
            EXPECT_FALSE(q.sql.contains(key));
        }
        // Three failures: an unknown table, the key with one extra character, and a path that does
        // not exist.
        const QString texts[] = {
            ms::test::ErrorText([&] { db.openRecordset(QStringLiteral("select * from nosuch")); }),
            ms::test::ErrorText([&] { ms::dao::Database::open(ms::DbFilePath(), key + QStringLiteral("0")); }),
            ms::test::ErrorText([&] { ms::dao::Database::open(ms::DbFilePath() + QStringLiteral("x"), key); }),
        };
        for (const QString& t : texts) {
            EXPECT_FALSE(t.isEmpty());
            EXPECT_FALSE(t.contains(key));
        }
    }
    QFile f(ms::DbFilePath());
    f.open(QIODevice::ReadOnly);
    // The raw file bytes never hold the key as Latin-1 text.
    EXPECT_EQ(f.readAll().indexOf(key.toLatin1()), -1);
}
