/*
 * Tests the saved-query helpers against a file prepared by SetUp with three goods rows (G01 to
 * G03) and four saved queries named 000, 001, 002 and yhmc. RunSavedQuery drops every saved query,
 * stores its statement under 000 together with its values, and returns a recordset that still
 * holds all its rows after the file is closed. OpenSavedQuery with deleteOnly removes only the
 * listed names, skips names that are absent without failing, and leaves the file open. OpenCleared
 * opens the file with no saved queries, and StoreAndOpen then stores one and opens it.
 */
#include "store/SavedQuery.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms;
using namespace ms::dao;

class SavedQuerySequence : public ms::test::DbFixture
{
protected:
    void SetUp() override
    {
        Database db = open();
        for (const char* code : {"G01", "G02", "G03"})
            db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc) values (?, ?)"),
                       {code, QStringLiteral("名称") + QLatin1String(code)}, ExecOption::FailOnError);
        for (const char* name : {"000", "001", "002", "yhmc"})
            db.createQueryDef(QString::fromLatin1(name), QStringLiteral("select hwbm from hw00"));
    }
    // Opens the file anew on every call, so it reads what is stored rather than a held
    // connection's view.
    QStringList names() const { return open().queryDefNames(); }
};

TEST_F(SavedQuerySequence, PurgesEveryQueryStoresItsOwnWithItsValuesAndReadsItWhole)
{
    Recordset rs = RunSavedQuery({QStringLiteral("select hwbm from hw00 where hwbm >= ? order by hwbm"), {"G02"}});
    // The file is closed again; the result still holds its rows.
    QStringList codes;
    for (; !rs.eof(); rs.moveNext())
        codes << rs.value(0).toText();
    EXPECT_EQ(codes, (QStringList{"G02", "G03"}));
    // The four queries from SetUp are gone and only the one just stored remains.
    EXPECT_EQ(names(), QStringList{"000"});
    EXPECT_EQ(open().queryDef("000").parameters, Params{"G02"});
}

TEST_F(SavedQuerySequence, DeletesOnlyTheNamedQueriesWhenAskedAndAMissingOneIsNoFailure)
{
    OpenedQuery opened = OpenSavedQuery({.statement = QStringLiteral("select hwbm from hw00 where hwbm = ?"),
                                         .values = {"G03"},
                                         .name = QStringLiteral("002"),
                                         .deleteOnly = {"002", "404"}});
    EXPECT_TRUE(opened.db.isOpen());
    EXPECT_EQ(opened.rs.recordCount(), 1);
    opened.db.close();
    QStringList left = names();
    left.sort();
    // 002 is listed because it was deleted and stored again; 000, 001 and yhmc were not in
    // deleteOnly and were kept.
    EXPECT_EQ(left, (QStringList{"000", "001", "002", "yhmc"}));
    // The stored 002 now carries the values of this call.
    EXPECT_EQ(open().queryDef("002").parameters, Params{"G03"});
}

TEST_F(SavedQuerySequence, OpenClearedLeavesTheFileOpenWithoutSavedQueries)
{
    Database db = OpenCleared();
    EXPECT_TRUE(db.queryDefNames().isEmpty());
    Recordset rs = StoreAndOpen(db, QStringLiteral("001"), QStringLiteral("select hwmc from hw00 where hwbm = ?"), {"G01"});
    EXPECT_EQ(rs.value(0).toText(), QStringLiteral("名称G01"));
    EXPECT_EQ(db.queryDefNames(), QStringList{"001"});
}
