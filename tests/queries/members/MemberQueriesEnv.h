#pragma once

#include "support/EntryWindowEnv.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ms::test {

// The main window over a fresh file, logged in as an administrator, with the members, staff,
// sales, funds, points, contacts and shop details the member queries read.
class MemberQueriesEnv : public EntryWindowEnv
{
protected:
    // A kh00 or xs00 row with its birthday; status "1" active, "2" cancelled.
    void addPerson(const QString& code, const QString& name, const QDate& born,
                   const QString& status = QStringLiteral("1"));
    void addStaffBorn(const QString& code, const QString& name, const QDate& born,
                      const QString& status = QStringLiteral("1"));
    // A goods row with its name, size and unit.
    void addItem(const QString& code, const QString& name, const QString& spec, const QString& unit);
    // A sale movement (kind "4") of a member.
    void addSale(const QString& member, const QString& goods, const QDate& day, const char* quantity,
                 const char* amount);
    void addFunds(const QString& code, const QDate& day, const QString& kind, const char* credit,
                  const char* debit = "0");
    void addPoints(const QString& code, const char* points);
    void addContact(const QString& code, const QDate& day, const QString& content, const QString& state,
                    const QString& result);
    // The shop's details as the shop-details window stores them.
    void addShop();

    // A mouse click in the grid below its last row.
    static void clickBelowRows(FlexGrid* grid);
    // The texts of the boxes shown so far.
    QStringList prompts() const;
    // The text calls of the last printed document, in order.
    QStringList printedTexts() const;
};

}  // namespace ms::test
