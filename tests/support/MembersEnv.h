#pragma once

#include "platform/Currency.h"
#include "shell/MdiFkvhy.h"  // ShellEnv holds a pointer to it
#include "store/dao/Database.h"
#include "support/ShellEnv.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms::test {

// The main window standing (ShellEnv) over a freshly created database, with a few helpers that
// put members, points and funds rows into it and read them back.
class MembersEnv : public ShellEnv
{
protected:
    MembersEnv();

    dao::Database open() const;

    // A member row of kh00 with every required column filled; status "1" active, "2" cancelled.
    void addMember(const QString& code, const QString& name, const QString& status = QStringLiteral("1"));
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
    QStringList savedQueries();

    // Makes the next action's open fail (the file is gone).
    void removeDatabase();
};

// Money from its text, for tables of cases.
Currency Money(const char* text);

}  // namespace ms::test
