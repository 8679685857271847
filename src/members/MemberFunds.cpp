#include "members/MemberFunds.h"

#include "store/FundsLedger.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"

namespace ms::MemberFunds {

namespace {

Currency sumOf(dao::Recordset& rs)
{
    if (rs.recordCount() == 0)
        return Currency();
    // Rows whose amounts are Null drop out of the sum; a member with only such rows has none.
    const dao::Value sum = rs.value(1);
    return sum.isNull() ? Currency() : sum.toCurrency();
}

}  // namespace

QString BalanceStatement()
{
    return QStringLiteral("select khbm,sum(zjjf-zjdf) as zjjy from kh03 where khbm=? group by khbm");
}

Currency Balance(dao::Database& db, const QString& code)
{
    dao::Recordset rs = db.openRecordset(BalanceStatement(), {code});
    return sumOf(rs);
}

Currency Balance(dao::Database& db, const QString& code, const QString& queryName)
{
    dao::Recordset rs = StoreAndOpen(db, queryName, BalanceStatement(), {code});
    return sumOf(rs);
}

bool ChangeFits(dao::Database& db, const QString& code, Currency change)
{
    FundsLedger::Totals totals;
    dao::Recordset rs = db.openRecordset(QStringLiteral("select zjjf,zjdf from kh03 where khbm=?"), {code});
    for (; !rs.eof(); rs.moveNext()) {
        // A row with a Null amount drops out of the sum, as it does from the balance.
        const dao::Value in = rs.value(0), out = rs.value(1);
        if (!in.isNull() && !out.isNull())
            totals.add(in.toCurrency(), out.toCurrency());
    }
    totals.add(change);
    return totals.fit();
}

}  // namespace ms::MemberFunds
