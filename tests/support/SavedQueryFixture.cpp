/*
 * Supports saved-query tests. SetUp adds goods G01 to G03, and storeRaw writes an MSysQueries row
 * past the layer. `everything` snapshots the schema, user_version and every row so a test can
 * compare them before and after. The free functions give statements a saved query must not run,
 * plus definitions that chain or loop with the error each should raise.
 */
#include "support/SavedQueryFixture.h"

#include "core/Currency.h"
#include "store/DbKey.h"
#include "store/dao/Connection.h"
#include "store/dao/DaoError.h"
#include "support/RawSql.h"

namespace ms::test {

using namespace ms::dao;

void SavedQueryFixture::SetUp()
{
    Database db = open();
    // Each price is the code's last digit: "G03" gets 3.
    for (const char* code : {"G01", "G02", "G03"})
        db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwlb, dwdj) values (?, ?, '饮料', ?)"),
                   {code, QStringLiteral("名称") + QLatin1String(code), Currency::fromInt(code[2] - '0')},
                   ExecOption::FailOnError);
}

void SavedQueryFixture::storeRaw(const QString& name, const QString& statement, const char* values) const
{
    QString text = statement;
    text.replace(u'\'', QStringLiteral("''"));
    // `values` are hex digits written as an X'..' blob literal; an empty string stores NULL
    // params. Single quotes in the statement are doubled so it survives as an SQL literal.
    const QString blob = *values ? QStringLiteral("X'%1'").arg(QLatin1String(values)) : QStringLiteral("NULL");
    ExecRawSql(QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('%1', '%2', %3);")
                   .arg(name, text, blob));
}

QStringList SavedQueryFixture::everything() const
{
    // Sorting by name keeps the schema list in a stable order from one snapshot to the next.
    QStringList out = RawSqlColumn(dbPath(), DatabaseKey(),
                                   QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY name"));
    out += RawSqlColumn(dbPath(), DatabaseKey(), QStringLiteral("PRAGMA user_version"));
    Database db = open();
    for (const QString& table : db.tableNames()) {
        Recordset rs = db.openRecordset(QStringLiteral("select * from [%1]").arg(table));
        for (; !rs.eof(); rs.moveNext()) {
            QString row = table;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row += u'|' + (rs.value(i).isNull()                           ? QStringLiteral("Null")
                               : rs.value(i).kind() == Value::Kind::Binary ? QString::fromLatin1(rs.value(i).toBinary().toHex())
                                                                            : rs.value(i).toText());
            out << row;
        }
    }
    return out;
}

// Takes the recordset by value and collects its first column up to eof.
QStringList SavedQueryFixture::codes(Recordset rs)
{
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toText();
    return out;
}

QStringList StatementsNoSavedQueryRuns(const QString& attached)
{
    return {
        QStringLiteral("delete from kh00"),
        QStringLiteral("delete * from kh04 where khbm = 'M01';"),
        QStringLiteral("update kh00 set khmc = '改了'"),
        QStringLiteral("insert into hw00 (hwbm, hwmc) values ('G09', '新')"),
        QStringLiteral("drop table kh04"),
        QStringLiteral("create table zz (a text(5))"),
        QStringLiteral("attach database '%1' as other").arg(attached),
        QStringLiteral("ATTACH '%1' AS other; CREATE TABLE other.t (a)").arg(attached),
        QStringLiteral("PRAGMA user_version = 7"),
        QStringLiteral("pragma writable_schema = 1"),
        QStringLiteral("select khbm from kh00; delete from kh00"),
        QStringLiteral("vacuum"),
        QString(),
    };
}

QList<std::pair<QString, QString>> SavedQueryChain(int links)
{
    // With links = 2 this gives c0 on hw00, c1 on c0 and c2 on c1: three queries in all.
    QList<std::pair<QString, QString>> chain{{"c0", "select hwbm from hw00"}};
    for (int i = 1; i <= links; ++i)
        chain.append({QStringLiteral("c%1").arg(i), QStringLiteral("select hwbm from c%1").arg(i - 1)});
    return chain;
}

std::vector<SavedQueryLoop> SavedQueryLoops()
{
    // Each selecting from the one before twice: the last expands every other one 2, 4, 8 ... times.
    QList<std::pair<QString, QString>> lattice{{"l0", "select hwbm from hw00"}};
    // l5 expands l4 twice, each of which expands l3 twice, and so on, so hw00's query l0 is
    // reached 32 times.
    for (int i = 1; i <= 5; ++i)
        lattice.append({QStringLiteral("l%1").arg(i),
                        QStringLiteral("select hwbm from l%1 where hwbm in (select hwbm from l%1)").arg(i - 1)});
    return {
        {"one that selects from itself", {{"self", "select * from self"}}, dao::err::CircularReference},
        {"two that select from each other", {{"a", "select * from b"}, {"b", "select * from a"}}, dao::err::CircularReference},
        {"three round", {{"x", "select * from z"}, {"y", "select * from x"}, {"z", "select * from y"}},
         dao::err::CircularReference},
        {"a chain longer than a statement expands", SavedQueryChain(SavedQueriesInAStatement + 1), dao::err::QueryTooComplex},
        {"a lattice", lattice, dao::err::QueryTooComplex},
    };
}

}  // namespace ms::test
