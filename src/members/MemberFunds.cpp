#include "members/MemberFunds.h"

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

}  // namespace ms::MemberFunds
