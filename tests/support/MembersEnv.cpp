#include "support/MembersEnv.h"

#include "store/DbAccess.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>

namespace ms::test {

MembersEnv::MembersEnv()
{
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    CreateDb();
}

dao::Database MembersEnv::open() const { return OpenDb(); }

void MembersEnv::addMember(const QString& code, const QString& name, const QString& status)
{
    dao::Database db = open();
    dao::Recordset rs = db.openTable(QStringLiteral("kh00"));
    rs.addNew();
    rs.setValue(0, code);
    rs.setValue(1, name);
    rs.setValue(2, QStringLiteral("ZS"));
    rs.setValue(3, QStringLiteral("男"));
    rs.setValue(4, QDate(1990, 5, 6));
    rs.setValue(5, QStringLiteral("110101199005060011"));
    rs.setValue(6, QStringLiteral(" "));
    rs.setValue(7, QStringLiteral("北京市东城区"));
    rs.setValue(8, QStringLiteral("01012345678"));
    rs.setValue(9, QStringLiteral(" "));
    rs.setValue(10, QDate(2020, 1, 2));
    rs.setValue(11, QStringLiteral("100010"));
    rs.setValue(12, QStringLiteral(" "));
    rs.setValue(13, status);
    rs.update();
}

void MembersEnv::addPoints(const QString& code, Currency points)
{
    dao::Database db = open();
    db.execute(QStringLiteral("insert into kh02 (khbm, dslj) values (?, ?)"), {code, points},
               dao::ExecOption::FailOnError);
}

void MembersEnv::addFunds(const QString& code, const QDate& date, const QString& kind, Currency credit,
                          Currency debit)
{
    dao::Database db = open();
    db.execute(QStringLiteral("insert into kh03 values (?, ?, ?, ?, ?)"), {code, date, kind, credit, debit},
               dao::ExecOption::FailOnError);
}

dao::Value MembersEnv::points(const QString& code)
{
    dao::Database db = open();
    dao::Recordset rs = db.openRecordset(QStringLiteral("select dslj from kh02 where khbm=?"), {code});
    if (rs.recordCount() == 0)
        return {};
    return rs.value(0);
}

std::vector<MembersEnv::FundsRow> MembersEnv::fundsRows()
{
    dao::Database db = open();
    dao::Recordset rs = db.openTable(QStringLiteral("kh03"));
    std::vector<FundsRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(0).toText(), rs.value(1).toDate(), rs.value(2).toText(),
                        rs.value(3).toCurrency(), rs.value(4).toCurrency()});
    return rows;
}

QStringList MembersEnv::savedQueries() { return open().queryDefNames(); }

void MembersEnv::removeDatabase() { QFile::remove(DbFilePath()); }

Currency Money(const char* text) { return *Currency::parse(QString::fromUtf8(text)); }

}  // namespace ms::test
