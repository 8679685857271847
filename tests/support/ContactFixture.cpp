#include "support/ContactFixture.h"

#include "platform/Values.h"

#include <ostream>

namespace ms::test {

namespace {

QString text(const dao::Value& v) { return v.isNull() ? QString() : v.toText(); }

}  // namespace

void ContactFixture::addContact(const QString& code, const QDate& date, const QString& content,
                                const QString& result, const QDate& recorded)
{
    const QString status = Trim(result).isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
    open().execute(QStringLiteral("insert into kh04 values (?, ?, ?, ?, ?, ?)"),
                   {code, date, content, status, result, recorded.isValid() ? recorded : date},
                   dao::ExecOption::FailOnError);
}

std::vector<ContactRow> ContactFixture::contacts() const
{
    std::vector<ContactRow> rows;
    dao::Recordset rs = open().openRecordset(
        QStringLiteral("select khbm, lxsj, lxnr, lxjg, lxqk, dlsj from kh04 order by khbm, lxsj"));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({text(rs.value(0)), QString(), rs.value(1).toDate(), text(rs.value(2)),
                        text(rs.value(3)), text(rs.value(4)), rs.value(5).toDate()});
    return rows;
}

std::vector<ContactRow> ContactFixture::reminders() const
{
    std::vector<ContactRow> rows;
    dao::Recordset rs = open().openRecordset(QStringLiteral("select * from 事务提醒"));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({text(rs.value(0)), text(rs.value(1)), rs.value(2).toDate(), text(rs.value(3)),
                        text(rs.value(4)), QString(), QDate()});
    return rows;
}

bool ContactFixture::reminderTableExists() const
{
    return open().tableNames().contains(QStringLiteral("事务提醒"));
}

std::ostream& operator<<(std::ostream& os, const ContactRow& r)
{
    return os << "{" << r.code.toStdString() << ", " << r.name.toStdString() << ", "
              << r.date.toString(Qt::ISODate).toStdString() << ", " << r.content.toStdString() << ", "
              << r.status.toStdString() << ", " << r.result.toStdString() << ", "
              << r.recorded.toString(Qt::ISODate).toStdString() << "}";
}

}  // namespace ms::test
