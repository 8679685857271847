// Writes the data files scripts/fresh-root-check.sh starts the installed program on, at the data
// file's place under MEMBERSTORE_DRIVE_C with the key MEMBERSTORE_DB_KEY gives, as the program
// finds them:
//   shop     today's file with what a sale needs: the administrator 店长 (password 1234), the
//            shop's details, member M0001 张三 with 100.00 in funds, goods G0001 矿泉水 (10 on
//            hand at 3), staff S0001 郑一
//   earlier  a file of the first format, as the first builds wrote it, with member HY000001 张三
//   later    today's file marked as a later build marks its own
//   format   prints "current" or "not current", and the members' codes
#include "core/Currency.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"
#include "system/PasswordDigest.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

using namespace ms;

namespace {

Currency money(int amount) { return Currency::fromInt(amount); }

void makeFolder() { QDir().mkpath(QFileInfo(DbFilePath()).absolutePath()); }

void writeShop()
{
    makeFolder();
    CreateDb();
    dao::Database db = OpenDb();
    const auto run = [&db](const char* statement, const dao::Params& values) {
        db.execute(QString::fromUtf8(statement), values, dao::ExecOption::FailOnError);
    };
    run("insert into usepa values (?, ?, ?)", {QStringLiteral("店长"), MakePasswordDigest(QStringLiteral("1234")),
                                               dao::Value::integer(1)});
    run("insert into uselz values (?, ?, ?, ?, ?, ?)",
        {QStringLiteral("科万商店"), QStringLiteral("440100123456789"), QStringLiteral("广州市一路1号"),
         QStringLiteral("020-12345678"), QStringLiteral("工商银行"), QStringLiteral("6222 0000 1111")});
    db.execute(QStringLiteral("insert into kh00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               test::MemberRow(QStringLiteral("M0001"), QStringLiteral("张三")), dao::ExecOption::FailOnError);
    run("insert into kh02 values (?, ?, ?)", {QStringLiteral("M0001"), money(100), dao::Value()});
    run("insert into kh03 values (?, ?, ?, ?, ?)",
        {QStringLiteral("M0001"), QDate(2026, 1, 2), QStringLiteral("存款"), money(100), Currency()});
    run("insert into hw00 values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {QStringLiteral("G0001"), QStringLiteral("矿泉水"), QStringLiteral("饮料"), QStringLiteral("550ml"),
         QStringLiteral("杭州"), QStringLiteral("瓶"), money(3), Currency(), QStringLiteral("  ")});
    run("insert into hw02 values (?, ?, ?, ?, ?)", {QStringLiteral("G0001"), money(10), money(20), Currency(), money(10)});
    run("insert into xs00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {QStringLiteral("S0001"), QStringLiteral("郑一"), QStringLiteral("ZY"), QStringLiteral("男"), QDate(1990, 1, 1),
         QStringLiteral("110101199001010011"), QStringLiteral("北京市东城区"), QStringLiteral("13800001111"),
         QStringLiteral(" "), QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("1")});
}

void writeEarlier()
{
    makeFolder();
    test::WriteEarlierBuildFile(DbFilePath(), EnsureDatabaseKey());
    dao::Database db = OpenDb();
    db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"),
               {QStringLiteral("HY000001"), QStringLiteral("张三")}, dao::ExecOption::FailOnError);
}

void writeLater()
{
    makeFolder();
    CreateDb();
    test::ExecRawSql(DbFilePath(), EnsureDatabaseKey(), QStringLiteral("INSERT OR REPLACE INTO MSysInfo VALUES ('format', 99);"));
}

void printFormat()
{
    dao::Database db = OpenDb();
    std::printf("%s\n", db.isCurrentFormat() ? "current" : "not current");
    const QStringList codes = test::RawSqlColumn(DbFilePath(), DatabaseKey(), QStringLiteral("select khbm from kh00"));
    std::printf("members: %s\n", qPrintable(codes.join(u' ')));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString what = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    TakeDatabaseKeyFromEnvironment();
    try {
        if (what == u"shop")
            writeShop();
        else if (what == u"earlier")
            writeEarlier();
        else if (what == u"later")
            writeLater();
        else if (what == u"format")
            printFormat();
        else {
            std::fprintf(stderr, "usage: %s shop|earlier|later|format\n", argv[0]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
