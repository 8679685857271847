/*
 * Writes contacts into kh04 and reads kh04 and the reminder table back as ContactRow values. It
 * also holds a shared table of contact states and a printer for failure messages.
 */
#include "support/ContactFixture.h"

#include "core/Values.h"

#include <ostream>

namespace ms::test {

void ContactFixture::addContact(const QString& code, const QDate& date, const QString& content,
                                const QString& result, const QDate& recorded)
{
    // A result of blanks only, like the default " ", gives status 1; anything else gives 2.
    const QString status = Trim(result).isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
    // Without a valid recorded date, the contact's own date is stored as the recorded one.
    open().execute(QStringLiteral("insert into kh04 values (?, ?, ?, ?, ?, ?)"),
                   {code, date, content, status, result, recorded.isValid() ? recorded : date},
                   dao::ExecOption::FailOnError);
}

std::vector<ContactRow> ContactFixture::contacts() const
{
    std::vector<ContactRow> rows;
    dao::Recordset rs = open().openRecordset(
        QStringLiteral("select khbm, lxsj, lxnr, lxjg, lxqk, dlsj from kh04 order by khbm, lxsj"));
    // The columns map in order to code, date, content, status, result and recorded; textOrEmpty
    // turns a null text into an empty one.
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(0).textOrEmpty(), QString(), rs.value(1).toDate(), rs.value(2).textOrEmpty(),
                        rs.value(3).textOrEmpty(), rs.value(4).textOrEmpty(), rs.value(5).toDate()});
    return rows;
}

std::vector<ContactRow> ContactFixture::reminders() const
{
    std::vector<ContactRow> rows;
    // select * relies on the table's column order: code, name, date, content, status.
    dao::Recordset rs = open().openRecordset(QStringLiteral("select * from 事务提醒"));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(0).textOrEmpty(), rs.value(1).textOrEmpty(), rs.value(2).toDate(),
                        rs.value(3).textOrEmpty(), rs.value(4).textOrEmpty(), QString(), QDate()});
    return rows;
}

bool ContactFixture::reminderTableExists() const
{
    return open().tableNames().contains(QStringLiteral("事务提醒"));
}

const std::vector<ContactInAnyState>& ContactsInAnyState()
{
    // " 1 " still counts as not contacted because the state is trimmed, while "12" counts as
    // contacted. A third or fourth value replaces the default name or content.
    static const std::vector<ContactInAnyState> contacts = {
        {"已联系", true},        {"abc", true}, {"ABCDEFGHIJKLMNOPQRST", true}, {"   ", true},
        {"2 ", true},            {"  2  ", true}, {"12", true},               {"1", false},
        {" 1 ", false},          {"1", false, " "}, {"2", true, "某人", "  "},   {"1", false, "  ", "   "},
    };
    return contacts;
}

std::ostream& operator<<(std::ostream& os, const ContactRow& r)
{
    return os << "{" << r.code.toStdString() << ", " << r.name.toStdString() << ", "
              << r.date.toString(Qt::ISODate).toStdString() << ", " << r.content.toStdString() << ", "
              << r.status.toStdString() << ", " << r.result.toStdString() << ", "
              << r.recorded.toString(Qt::ISODate).toStdString() << "}";
}

}  // namespace ms::test
