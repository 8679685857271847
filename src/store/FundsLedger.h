#pragma once

#include "core/Currency.h"
#include "store/dao/TableDef.h"

// The rule a member's funds ledger (kh03) keeps, so that its balance can always be computed. Each
// row changes the member's funds by zjjf − zjdf; the balance is their sum, which the engine adds
// in whatever order it reads the rows (the fund-movement query adds every member's in one
// statement). So, per member code as the file compares codes (without regard to letter case), the
// positive changes summed and the negative ones summed, each apart, stay within Currency's range:
// then every sum of a member's rows, in any order, fits. The funds window and the sale keep it as
// they add a row (members/MemberFunds ChangeFits); a restore holds every member of a backup to it.
namespace ms::FundsLedger {

// The changes of one member's rows, taken one at a time.
class Totals
{
public:
    // A row's amounts; a row with a Null amount drops out of every sum, so it is never added.
    void add(Currency credit, Currency debit);
    // A change the row to be written makes.
    void add(Currency change);
    // Whether what the changes add and what they take away each stay within Currency's range.
    bool fit() const;

private:
    void count(__int128 change);

    __int128 added_ = 0;
    __int128 taken_ = 0;
};

// The same over the rows of a file, as a rule of the table kh03 (TableDef::written): a term in the
// file's SQL that each row of a member whose rows keep the rule holds. It sums every member's rows
// once for the whole pass (a subquery the engine runs once, grouped by the code as the column
// compares it, which reads the code's index in its order where the file has it), exactly: each
// amount is split at its 32nd bit, so that no sum of a part overflows the engine's integers (below
// 2^31 rows of one member).
dao::TableRule Rule();

}  // namespace ms::FundsLedger
