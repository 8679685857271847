#pragma once

#include "core/Currency.h"
#include "support/Money.h"
#include "support/ShellDbEnv.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms::test {

// The main window over a fresh database (ShellDbEnv), with helpers that put points and funds
// rows into it and read them back.
class MembersEnv : public ShellDbEnv
{
protected:
    void addPoints(const QString& code, Currency points);
    void addFunds(const QString& code, const QDate& date, const QString& kind, Currency credit,
                  Currency debit = Currency());

    // The member's points (kh02.dslj); Null when the member has no points row.
    dao::Value points(const QString& code);
    // Every kh03 row in the order they were added: code, date, kind, credit, debit.
    struct FundsRow
    {
        QString code;
        QDate date;
        QString kind;
        Currency credit;
        Currency debit;
    };
    std::vector<FundsRow> fundsRows();
};

}  // namespace ms::test
