/*
 * Makes the kvdata folder and a fresh database; every helper then opens its own connection through
 * OpenDb, so each read sees what earlier writes stored.
 */
#include "support/ShellDbEnv.h"

#include "store/DbAccess.h"
#include "store/Schema.h"
#include "support/SampleFiles.h"
#include "support/TableTexts.h"

#include <QDir>
#include <QFile>

namespace ms::test {

ShellDbEnv::ShellDbEnv()
{
    QDir(driveC()).mkpath(QStringLiteral("kvdata"));
    CreateDb();
}

dao::Database ShellDbEnv::open() const { return OpenDb(); }

QString ShellDbEnv::dbPath() const { return DbFilePath(); }

void ShellDbEnv::insertRow(const QString& table, const dao::Params& values)
{
    // One placeholder per value, in column order: three values give "insert into t values
    // (?,?,?)".
    QStringList marks;
    for (size_t i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    open().execute(QStringLiteral("insert into %1 values (%2)").arg(table, marks.join(u',')), values,
                   dao::ExecOption::FailOnError);
}

long long ShellDbEnv::rows(const QString& table) const { return open().openTable(table).recordCount(); }

void ShellDbEnv::addMember(const QString& code, const QString& name, const QString& status)
{
    insertRow(QStringLiteral("kh00"), MemberRow(code, name, status));
}

QStringList ShellDbEnv::savedQueries() const { return open().queryDefNames(); }

void ShellDbEnv::removeDatabase() { QFile::remove(DbFilePath()); }

QStringList ShellDbEnv::recordTexts(const QString& table, const QString& index, const dao::Params& keys) const
{
    dao::Database db = open();
    dao::Recordset rs = db.openTable(table);
    rs.setIndex(index);
    // Looks for an exact match on the index keys. With no match the list stays empty; otherwise
    // every field, in the table's order, becomes text through ValueText.
    rs.seek(QStringLiteral("="), keys);
    QStringList out;
    if (rs.noMatch())
        return out;
    for (int i = 0; i < rs.fieldCount(); ++i)
        out << ValueText(rs.value(i));
    return out;
}

}  // namespace ms::test
