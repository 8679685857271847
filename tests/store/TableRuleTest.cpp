#include "store/DbKey.h"
#include "store/dao/Database.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ms::dao;

namespace {

class TableRules : public ms::test::DbFixture
{
protected:
    // A table the program would keep one row in, its rows named by their codes, with notes that may
    // be larger than a row the check reads whole.
    static TableDef notes()
    {
        return {QStringLiteral("notes"),
                {{QStringLiteral("code"), FieldType::Text, 10, {.null = false, .timeOfDay = false, .only = {}}},
                 {QStringLiteral("note"), FieldType::Memo, 0, {.null = false, .timeOfDay = false, .only = {}}}},
                {{QStringLiteral("codei"), {QStringLiteral("code")}, true, true, false}},
                {{QStringLiteral("rowid = (SELECT min(rowid) FROM \"notes\")"), Flaw::PastTheOneRow}}};
    }

    // A file holding the table with a row of each note given (in the file's SQL), coded A0001 on.
    QString fileWith(const QStringList& rows) const
    {
        const QString path = QDir(driveC()).filePath(QStringLiteral("notes.mdb"));
        QFile::remove(path);
        Database::create(path, ms::DatabaseKey()).createTable(notes());
        QString inserts;
        for (int i = 0; i < rows.size(); ++i)
            inserts +=
                QStringLiteral("INSERT INTO notes VALUES ('A%1', %2); ").arg(i + 1, 4, 10, QChar(u'0')).arg(rows[i]);
        ms::test::ExecRawSql(path, ms::DatabaseKey(), inserts);
        return path;
    }
};

}  // namespace

// A table's own rule over its rows is judged with the rules of its fields: the first row that breaks
// it is named as a field's rule names it, whether the pass reads that row whole or, too large for
// that, a value at a time; the rows that hold it pass.
TEST_F(TableRules, TheFirstRowThatBreaksATablesRuleIsNamedWhateverTheSizeOfTheRow)
{
    // Notes past the 1 MB a check reads of a row whole.
    const QString large = QStringLiteral("hex(zeroblob(1 << 20))");
    const QString second = QStringLiteral("表 notes 中编码为 A0002 的一行，是多出的一行（这个表本系统只写一行）。");
    struct Case
    {
        const char* what;
        QStringList rows;
        QString found;  // empty: sound
    };
    const Case cases[] = {
        {"one row", {"'回访'"}, {}},
        {"one large row", {large}, {}},
        {"two rows", {"'回访'", "'回访'"}, second},
        {"a large row after the first", {"'回访'", large}, second},
        {"a row after a large first", {large, "'回访'"}, second},
        {"three rows", {"'回访'", "'回访'", "'回访'"}, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict v = Database::openToCheck(fileWith(c.rows), ms::DatabaseKey()).hasOwnRows({notes()});
        EXPECT_EQ(v.finding(), c.found);
    }
}
