#include "store/DbAccess.h"
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

class SavedQueries : public ms::test::DbFixture {
protected:
    void SetUp() override
    {
        Database db = open();
        for (const char* code : {"G01", "G02", "G03"})
            db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwlb, dwdj) values (?, ?, '饮料', ?)"),
                       {code, QStringLiteral("名称") + QLatin1String(code), Currency::fromInt(code[2] - '0')},
                       ExecOption::FailOnError);
    }
    static QStringList codes(Recordset rs)
    {
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toText();
        return out;
    }
};

TEST_F(SavedQueries, KeepTheirValuesAndOpenByNameFromAnotherConnection)
{
    {
        Database one = open();
        one.createQueryDef(QStringLiteral("000"), QStringLiteral("select hwbm, dwdj from hw00 where dwdj >= ? order by hwbm"),
                           {Currency::fromInt(2)});
        const QueryDef q = one.queryDef(QStringLiteral("000"));
        EXPECT_EQ(q.parameters, Params{Currency::fromInt(2)});
    }
    Database other = open();
    const Recordset rs = other.openRecordset(QStringLiteral("000"));
    EXPECT_EQ(codes(other.openRecordset(QStringLiteral("000"))), (QStringList{"G02", "G03"}));
    EXPECT_EQ(rs.fieldType(1), FieldType::Currency);
    EXPECT_EQ(ErrorNumber([&] { other.openRecordset(QStringLiteral("000"), {Currency::fromInt(1)}); }),
              err::InvalidArgument);
    // Names compare without regard to case, as the old engine's did.
    EXPECT_EQ(ErrorNumber([&] { other.openRecordset(QStringLiteral("yhmc")); }), err::InputNotFound);
    other.createQueryDef(QStringLiteral("yhmc"), QStringLiteral("select passuser from usepa"));
    EXPECT_EQ(other.openRecordset(QStringLiteral("YHMC")).fieldName(0), QStringLiteral("passuser"));
}

TEST_F(SavedQueries, ALaterStatementSelectsFromOneByName)
{
    Database db = open();
    db.createQueryDef(QStringLiteral("000"),
                      QStringLiteral("select hwbm, hwmc, sum(dwdj) as je from hw00 where hwlb = ? group by hwbm, hwmc"),
                      {QStringLiteral("饮料")});
    db.createQueryDef(QStringLiteral("001"), QStringLiteral("select * from 000 where hwbm=?"), {"g02"});
    Recordset rs = db.openRecordset(QStringLiteral("001"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0), Value("G02"));
    EXPECT_EQ(rs.value(2), Value(Currency::fromInt(2)));
    EXPECT_EQ(rs.fieldName(2), QStringLiteral("je"));
    // A chain of three, with the statement's own value after the stored ones.
    db.createQueryDef(QStringLiteral("002"), QStringLiteral("select hwbm, je from 001 where je > ?"), {Currency::fromInt(1)});
    EXPECT_EQ(codes(db.openRecordset(QStringLiteral("select * from 002 where hwbm like ?"), {"*2"})), QStringList{"G02"});
    EXPECT_EQ(codes(db.openRecordset(QStringLiteral("select * from [002]"))), QStringList{"G02"});

    // "001" and "002" go, "000" of the search stays; a missing one raises 3265.
    db.deleteQueryDef(QStringLiteral("001"));
    db.deleteQueryDef(QStringLiteral("002"));
    EXPECT_EQ(ErrorNumber([&] { db.deleteQueryDef(QStringLiteral("002")); }), err::ItemNotFound);
    EXPECT_EQ(db.queryDefNames(), QStringList{"000"});
    // A query whose input is gone says so when opened.
    db.createQueryDef(QStringLiteral("003"), QStringLiteral("select * from 000"));
    db.deleteQueryDef(QStringLiteral("000"));
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("003")); }), err::InputNotFound);
}

TEST_F(SavedQueries, DynasetsHoldTheirRows)
{
    Database db = open();
    db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from hw00 order by hwbm"));
    Recordset rs = db.openRecordset(QStringLiteral("000"));
    ms::PurgeQueryDefs(db);
    db.execute(QStringLiteral("delete from hw00"));
    db.close();
    EXPECT_EQ(codes(std::move(rs)), (QStringList{"G01", "G02", "G03"}));
}

TEST_F(SavedQueries, PurgeEnumerateAndRefuse)
{
    Database db = open();
    const QStringList names = {"000", "yhmc", "001", "0000", "userpname"};
    for (const QString& n : names)
        db.createQueryDef(n, QStringLiteral("select passuser from usepa"));
    EXPECT_EQ(db.queryDefNames(), names);
    EXPECT_EQ(db.tableNames().size(), 13);  // saved queries are not tables
    EXPECT_EQ(ErrorNumber([&] { db.createQueryDef(QStringLiteral("YHMC"), QStringLiteral("select * from usepa")); }),
              err::ObjectExists);
    EXPECT_EQ(ErrorNumber([&] { db.openTable(QStringLiteral("000")); }), err::InvalidOperation);
    EXPECT_EQ(ErrorNumber([&] { db.createQueryDef(QStringLiteral("004"), QStringLiteral("delete from usepa")); }),
              err::InvalidOperation);
    EXPECT_EQ(ErrorNumber([&] { db.createQueryDef(QStringLiteral("004"), QStringLiteral("select * from usepa where passuser = ?")); }),
              err::TooFewParameters);
    EXPECT_EQ(ErrorNumber([&] { db.createQueryDef(QStringLiteral("a.b"), QStringLiteral("select * from usepa")); }),
              err::InvalidName);
    EXPECT_EQ(ErrorNumber([&] { db.createQueryDef(QStringLiteral("005"), QStringLiteral("select * from nosuch")); }),
              err::InputNotFound);
    db.createQueryDef(QStringLiteral("loop"), QStringLiteral("select * from usepa"));
    db.deleteQueryDef(QStringLiteral("LOOP"));
    ms::PurgeQueryDefs(db);
    EXPECT_TRUE(db.queryDefNames().isEmpty());
    EXPECT_TRUE(open().queryDefNames().isEmpty());
}
