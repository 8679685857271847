/*
 * Writes rows straight into the points table kh02 and the funds table kh03 and reads them back,
 * each helper through its own dao::Database from open(). Inserts run with FailOnError.
 */
#include "support/MembersEnv.h"


namespace ms::test {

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
    // A positional insert, so the five values must follow kh03's column order.
    db.execute(QStringLiteral("insert into kh03 values (?, ?, ?, ?, ?)"), {code, date, kind, credit, debit},
               dao::ExecOption::FailOnError);
}

dao::Value MembersEnv::points(const QString& code)
{
    dao::Database db = open();
    dao::Recordset rs = db.openRecordset(QStringLiteral("select dslj from kh02 where khbm=?"), {code});
    // A missing row gives a default dao::Value, so a test can tell a member with no row from one
    // with zero points.
    if (rs.recordCount() == 0)
        return {};
    return rs.value(0);
}

std::vector<MembersEnv::FundsRow> MembersEnv::fundsRows()
{
    dao::Database db = open();
    dao::Recordset rs = db.openTable(QStringLiteral("kh03"));
    std::vector<FundsRow> rows;
    // Columns are read by position, in kh03's order, and rows come in the order the table yields
    // them.
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(0).toText(), rs.value(1).toDate(), rs.value(2).toText(),
                        rs.value(3).toCurrency(), rs.value(4).toCurrency()});
    return rows;
}

}  // namespace ms::test
