#include "store/FundsLedger.h"

#include <cstdint>
#include <limits>

namespace ms::FundsLedger {

void Totals::count(__int128 change) { (change > 0 ? added_ : taken_) += change; }

void Totals::add(Currency credit, Currency debit) { count(__int128(credit.raw()) - debit.raw()); }

void Totals::add(Currency change) { count(change.raw()); }

bool Totals::fit() const
{
    return added_ <= std::numeric_limits<std::int64_t>::max() && taken_ >= std::numeric_limits<std::int64_t>::min();
}

namespace {

// The changes of the rows that add (">") or take away ("<") summed as the engine can: with
// h = amount >> 32 and l = amount & 0xFFFFFFFF for each amount, the sum is H · 2^32 + L, where H and
// L sum the parts' differences; its high part, H + (L >> 32), tells on which side of Currency's
// range it lies (the low part is 0 to 2^32 − 1).
QString highPart(const char* side)
{
    const QString rows = QStringLiteral("CASE WHEN \"zjjf\" %1 \"zjdf\" THEN %2 END").arg(QLatin1String(side));
    return QStringLiteral("sum(%1) + (sum(%2) >> 32)")
        .arg(rows.arg(QStringLiteral("(\"zjjf\" >> 32) - (\"zjdf\" >> 32)")),
             rows.arg(QStringLiteral("(\"zjjf\" & 4294967295) - (\"zjdf\" & 4294967295)")));
}

}  // namespace

dao::TableRule Rule()
{
    // Currency's range is -2^63 to 2^63 − 1: high parts -2^31 to 2^31 − 1.
    return {QStringLiteral("\"khbm\" NOT IN (SELECT \"khbm\" FROM \"kh03\" GROUP BY \"khbm\" "
                           "HAVING %1 > 2147483647 OR %2 < -2147483648)")
                .arg(highPart(">"), highPart("<")),
            dao::Flaw::LedgerPastTheRange, QStringLiteral("khbm")};
}

}  // namespace ms::FundsLedger
