#pragma once

#include "core/Currency.h"

#include <QString>

namespace ms::dao {
class Database;
}

// The member funds rule, read by every window that shows a member's funds: the balance is the
// sum of zjjf - zjdf over the member's kh03 rows (0 when there are none). It is never stored;
// each reader computes it at the moment it shows it.
namespace ms::MemberFunds {

// The statement behind the balance: the member's code and the sum, grouped by the code, with
// the code as its one parameter. It yields no row for a member without movements.
QString BalanceStatement();

// The member's balance, read on the open database. The code is compared as the file compares
// codes (without regard to letter case); pass it trimmed.
Currency Balance(dao::Database& db, const QString& code);

// The same, read through a saved query stored under that name ("002" in the look-ups of the
// funds and sale windows). The query stays in the file until the next purge; the caller purges
// first when its action stores queries.
Currency Balance(dao::Database& db, const QString& code, const QString& queryName);

// Whether one more row changing the member's funds by `change` leaves the balance readable, by
// the ledger's rule (store/FundsLedger.h), which a restore holds a backup to as well: the engine
// sums the rows in whatever order it reads them, so what they add and what they take away must
// each stay within the range of Currency, not only the balance. Every writer of a funds row asks
// on its open database before it writes anything.
bool ChangeFits(dao::Database& db, const QString& code, Currency change);

}  // namespace ms::MemberFunds
