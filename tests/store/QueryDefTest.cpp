#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/Connection.h"
#include "store/dao/DaoError.h"
#include "store/dao/QueryParameters.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/SavedQueryFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

class SavedQueries : public ms::test::SavedQueryFixture {};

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

// Each way a saved query runs: opened by name (whole or some fields), named in a later statement's
// FROM (a select's, an update's subquery), or given to the raw engine; read by a data control in
// forms/DataControlTest.
TEST_F(SavedQueries, OnlyASelectTheDialectReadsRunsFromTheFileWhateverTheWay)
{
    {
        Database db = open();
        db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values ('M01', '张三', '1')"), {}, ExecOption::FailOnError);
        db.execute(QStringLiteral("insert into kh04 (khbm, lxsj, lxnr) values ('M01', ?, '问候')"),
                   {QDate(2023, 5, 17)}, ExecOption::FailOnError);
    }
    const QString attached = QDir(QDir::tempPath()).filePath(QStringLiteral("memberstore-attached-%1.mdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(attached);
    const QStringList texts = ms::test::StatementsNoSavedQueryRuns(attached);
    const QStringList before = everything();
    ASSERT_TRUE(before.contains(QStringLiteral("kh00|M01|张三|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|1")))
        << before.join(u'\n').toStdString();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        storeRaw(QStringLiteral("000"), text);
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"by name", [&] { open().openRecordset(QStringLiteral("000")); }},
            {"some fields by name", [&] { open().openRecordset(QStringLiteral("000"), {}, {QStringLiteral("khbm")}); }},
            {"in a select's FROM", [&] { open().openRecordset(QStringLiteral("select * from [000]")); }},
            {"in a subquery of an update",
             [&] { open().execute(QStringLiteral("update kh04 set lxnr = 'x' where khbm in (select khbm from 000)")); }},
            {"to the raw engine", [&] { open().fileStatement(QStringLiteral("000")); }},
        };
        for (const auto& [way, run] : ways)
            EXPECT_EQ(ms::test::ErrorNumber(run), err::InvalidOperation) << way;
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(QFileInfo::exists(attached));
        ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
    }
    // What the layer stores runs as before.
    storeRaw(QStringLiteral("000"), QStringLiteral("select khbm from kh00 where khzt = ?"), "01000000010100000002" "0031");
    EXPECT_EQ(codes(open().openRecordset(QStringLiteral("select * from 000"))), QStringList{"M01"});
}

// Saved queries put into the file past the layer that select from each other, or from one another
// so long or so often that a statement would grow without end: whatever way one runs, it is refused
// before anything is expanded past the bound, never followed round.
TEST_F(SavedQueries, ACycleOrAChainOfSavedQueriesIsRefusedWhateverTheWay)
{
    const QList<std::pair<QString, QString>> chain = ms::test::SavedQueryChain(ms::dao::SavedQueriesInAStatement + 1);
    for (const ms::test::SavedQueryLoop& c : ms::test::SavedQueryLoops()) {
        SCOPED_TRACE(c.what);
        ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
        for (const auto& [name, statement] : c.queries)
            storeRaw(name, statement);
        const QString last = c.queries.back().first;
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"by name", [&] { open().openRecordset(last); }},
            {"in a select's FROM", [&] { open().openRecordset(QStringLiteral("select * from [%1]").arg(last)); }},
            {"in a subquery of an update",
             [&] { open().execute(QStringLiteral("update hw00 set hwmc = 'x' where hwbm in (select hwbm from %1)").arg(last)); }},
        };
        for (const auto& [way, run] : ways)
            EXPECT_EQ(ms::test::ErrorNumber(run), c.number) << way;
    }
    // One link fewer runs.
    ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        storeRaw(chain[i].first, chain[i].second);
    EXPECT_EQ(open().openRecordset(chain[chain.size() - 2].first).recordCount(), 3);
}

namespace {

// Values a file may hold for a statement of one parameter, none of them as the layer writes them.
struct BadValues
{
    const char* what;
    const char* values;  // hex; empty: Null
};
const BadValues kBadValues[] = {
        {"none at all", ""},
        {"no byte", ""},
        {"another version", "02000000010100000002" "0031"},
        {"a count of four thousand million and no value", "01FFFFFFFF"},
        {"more values than the statement has parameters", "01000000020000"},
        {"fewer bytes than the count", "0100000001"},
        {"a kind of value the layer has not", "010000000109"},
        {"an Integer out of its range", "0100000001040000000000009C40"},
        {"a time past the day's end", "0100000001030000000000256D800001FBD0"},
        {"a day after the calendar's last", "0100000001037FFFFFFFFFFFFFFF00000000"},
        {"a day before the calendar's first", "01000000010380000000000000000000A8C0"},
        {"a text longer than the bytes left", "01000000010100000FFE0031"},
        {"a text declared two thousand million bytes long", "01000000010180000000" "0031"},
        {"bytes declared as long", "01000000010680000000" "31"},
        {"a byte after the last value", "01000000010100000002" "0031" "00"},
        // What no box, workbook or file text gives, nor a date box.
        {"a text of half a pair", "01000000010100000002" "D800"},
        {"a text with the second half of a pair alone", "01000000010100000004" "DC000031"},
        {"the day before the date boxes' first", "010000000103" "00000000001A4451" "00000000"},
        {"the day after their last", "010000000103" "000000000051FE2D" "00000000"},
};

}  // namespace

// The values a saved query was stored with, read from bytes a file may hold: anything but what
// the layer writes is refused (3343) before any of it is used, and nothing runs.
TEST_F(SavedQueries, StoredValuesAreReadOnlyAsTheLayerWritesThem)
{
    open().execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values ('M01', '张三', '1')"), {}, ExecOption::FailOnError);
    const QString statement = QStringLiteral("select khbm from kh00 where khzt = ?");
    for (const BadValues& c : kBadValues) {
        SCOPED_TRACE(c.what);
        ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
        if (QByteArray(c.what) == "no byte")
            ms::test::ExecRawSql(QStringLiteral("INSERT INTO \"MSysQueries\" VALUES ('000', '%1', X'');").arg(statement));
        else
            storeRaw(QStringLiteral("000"), statement, c.values);
        EXPECT_EQ(ms::test::ErrorNumber([&] { open().openRecordset(QStringLiteral("000")); }), err::NotADatabase);
        EXPECT_EQ(ms::test::ErrorNumber([&] { open().openRecordset(QStringLiteral("select * from 000")); }),
                  err::NotADatabase);
    }
    // The same bytes as the layer writes them.
    ms::test::ExecRawSql(QStringLiteral("DELETE FROM \"MSysQueries\";"));
    storeRaw(QStringLiteral("000"), statement, "01000000010100000002" "0031");
    EXPECT_EQ(codes(open().openRecordset(QStringLiteral("000"))), QStringList{"M01"});
    open().createQueryDef(QStringLiteral("001"), statement, {"1"});
    EXPECT_EQ(ms::test::RawSqlColumn(dbPath(), ms::DatabaseKey(),
                                     QStringLiteral("SELECT hex(params) FROM \"MSysQueries\" WHERE name = '001'")),
              QStringList{"01000000010100000002" "0031"});
    // A whole pair, the date boxes' first and last days.
    for (const ms::dao::Value& value :
         {ms::dao::Value(QStringLiteral("😀")), ms::dao::Value(QDate(1, 1, 1)), ms::dao::Value(QDate(99, 12, 31)),
          ms::dao::Value(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)))}) {
        SCOPED_TRACE(value.debugString().toStdString());
        open().deleteQueryDefs();
        open().createQueryDef(QStringLiteral("002"), statement, {value});
        EXPECT_EQ(open().queryDef(QStringLiteral("002")).parameters, ms::dao::Params{value});
        EXPECT_EQ(open().openRecordset(QStringLiteral("002")).recordCount(), 0);
    }
}

// As in the old engine, a table and a saved query never share a name: opened by name, the saved
// query would stand for the table (a data control bound to a table reads it by name).
TEST_F(SavedQueries, NeverTakeATablesName)
{
    Database db = open();
    for (const char* name : {"usezl", "KH00", "srqk"}) {
        SCOPED_TRACE(name);
        if (QByteArray(name) == "srqk")
            db.execute(QStringLiteral("create table srqk (姓名 text(10), 生日 date)"));
        EXPECT_EQ(ms::test::ErrorNumber([&] {
                      db.createQueryDef(QString::fromLatin1(name), QStringLiteral("select passuser from usepa"));
                  }),
                  err::ObjectExists);
    }
    EXPECT_TRUE(db.queryDefNames().isEmpty());
}

// Values too large to read whole are judged a piece at a time by the very rules they are read by:
// whatever the bytes, the same refusal or the same count, and never more than a piece read at once.
TEST(StoredValues, AreJudgedAPieceAtATimeAsTheyAreRead)
{
    struct Pieces final : ParameterBytes
    {
        explicit Pieces(QByteArray b) : bytes(std::move(b)) {}
        qint64 size() const override { return bytes.size(); }
        bool read(char* into, qint64 n, qint64 at) override
        {
            largest = std::max(largest, n);
            std::memcpy(into, bytes.constData() + at, size_t(n));
            return true;
        }
        QByteArray bytes;
        qint64 largest = 0;
    };
    const qsizetype piece = ParameterPieceBytes / 2;
    // A text of n characters, a pair's two halves or one of them put in at a place.
    const auto text = [](qsizetype n, qsizetype at, const QString& put) {
        return QString(n, u'备').replace(at, put.size(), put);
    };
    const QChar high(u'\xD83D'), low(u'\xDE00'), other(u'x');
    const QString pair = QString(high) + low, firstAlone = QString(high) + other, secondAlone = QString(other) + low,
                  half(high);
    QList<std::pair<std::string, QByteArray>> cases;
    for (const BadValues& c : kBadValues)
        cases.push_back({c.what, QByteArray::fromHex(c.values)});
    const std::pair<const char*, Params> encoded[] = {
        {"a pair across a piece's end", {text(3 * piece, piece - 1, pair)}},
        {"a pair's first half alone at a piece's end", {text(3 * piece, piece - 1, firstAlone)}},
        {"a pair's second half alone at a piece's start", {text(3 * piece, piece - 1, secondAlone)}},
        {"half a pair at the end", {text(3 * piece, 3 * piece - 1, half)}},
        {"a value of every kind", {Value(), QStringLiteral("张三"), Currency::fromInt(-2), QDate(2023, 5, 17), Value::integer(-7),
                                   1LL << 40, QByteArray(5 * piece, 'x'), text(piece + 1, 0, QString())}},
        {"an empty text and empty bytes", {QString(QLatin1String("")), QByteArray("")}},
    };
    for (const auto& [what, values] : encoded)
        cases.push_back({what, EncodeQueryParameters(values)});
    QByteArray cut = EncodeQueryParameters({text(3 * piece, 0, QString())});
    cut.chop(2);
    cases.push_back({"a text's length declared past the values", cut});
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        for (const qsizetype most : {1, 8}) {
            Params whole;
            const int refused = ms::test::ErrorNumber([&] { whole = DecodeQueryParameters(bytes, most); });
            Pieces pieces(bytes);
            qsizetype count = -1;
            EXPECT_EQ(ms::test::ErrorNumber([&] { count = JudgeQueryParameters(pieces, most); }), refused);
            if (refused == 0) {
                EXPECT_EQ(count, qsizetype(whole.size()));
            }
            EXPECT_LE(pieces.largest, ParameterPieceBytes);
        }
    }
}
