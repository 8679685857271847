#pragma once

#include "support/DaoPrinters.h"
#include "support/ShellDbEnv.h"

#include <QDate>
#include <QString>

#include <vector>

namespace ms::test {

// One row of kh04 or of the reminder table, as stored.
struct ContactRow
{
    QString code;
    QString name;  // the reminder table only
    QDate date;
    QString content;
    QString status;
    QString result;  // kh04 only
    QDate recorded;  // kh04 only

    bool operator==(const ContactRow&) const = default;
};

// The main window standing over a freshly created database file, with the members and
// contacts a contact-log or reminder test starts from.
class ContactFixture : public ShellDbEnv
{
protected:
    // A contact as the log stores it: status "2" exactly when the result holds more than blanks.
    void addContact(const QString& code, const QDate& date, const QString& content,
                    const QString& result = QStringLiteral(" "), const QDate& recorded = QDate());

    // kh04 in code and date order (name left empty).
    std::vector<ContactRow> contacts() const;
    // The reminder table in its own order (result and recorded left empty).
    std::vector<ContactRow> reminders() const;
    bool reminderTableExists() const;

    QDate today() const { return now().date(); }
};

std::ostream& operator<<(std::ostream& os, const ContactRow& r);

// Contacts a file may hold though no window writes them: states of every kind (as every window
// reads them: not yet contacted where "1" once trimmed, contacted otherwise), a member's name or a
// content of blanks only.
struct ContactInAnyState
{
    QString state;
    bool contacted;
    QString name = QStringLiteral("某人"), content = QStringLiteral("回访");
};
const std::vector<ContactInAnyState>& ContactsInAnyState();

}  // namespace ms::test
