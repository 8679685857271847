#include "store/DbKey.h"
#include "store/dao/DaoError.h"
#include "store/dao/RowStore.h"
#include "store/dao/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

class Recordsets : public ms::test::DbFixture {
protected:
    void SetUp() override { db = open(); }
    void contact(const char* code, QDate day, const char* text)
    {
        db.execute(QStringLiteral("insert into kh04 values (?, ?, ?, '1', ' ', ?)"), {code, day, text, day},
                   ExecOption::FailOnError);
    }
    Database db;
};

TEST_F(Recordsets, SeekByTheTablesOwnIndexWithOneOrTwoKeys)
{
    contact("M01", QDate(2024, 3, 1), "a");
    contact("M01", QDate(2024, 3, 2), "b");
    contact("M02", QDate(2024, 3, 1), "c");
    db.execute(QStringLiteral("insert into kh02 values ('M01', 12.5, null)"));

    Recordset contacts = db.openTable(QStringLiteral("kh04"));
    contacts.setIndex(QStringLiteral("khbmi"));  // (khbm, lxsj) on kh04
    EXPECT_EQ(contacts.index(), QStringLiteral("khbmi"));
    contacts.seek(QStringLiteral("="), {"m01", QDate(2024, 3, 2)});
    ASSERT_FALSE(contacts.noMatch());
    EXPECT_EQ(contacts.value(2), Value("b"));
    contacts.seek(QStringLiteral("="), {"M01", QDate(2024, 3, 3)});
    EXPECT_TRUE(contacts.noMatch());
    EXPECT_EQ(ErrorNumber([&] { contacts.value(0); }), err::NoCurrentRecord);
    contacts.seek(QStringLiteral("="), {"M02"});  // the leading key alone
    ASSERT_FALSE(contacts.noMatch());
    EXPECT_EQ(contacts.value(2), Value("c"));

    Recordset points = db.openTable(QStringLiteral("kh02"));
    points.setIndex(QStringLiteral("khbmi"));  // (khbm) on kh02: the same name, its own index
    points.seek(QStringLiteral("="), {"M01"});
    ASSERT_FALSE(points.noMatch());
    EXPECT_EQ(points.value(1), Value(Currency::fromRaw(125000)));
    EXPECT_EQ(ErrorNumber([&] { points.seek(QStringLiteral("="), {"M01", "x"}); }), err::InvalidArgument);
    EXPECT_EQ(ErrorNumber([&] { points.seek(QStringLiteral(">="), {"M01"}); }), err::InvalidArgument);
    EXPECT_EQ(ErrorNumber([&] { points.setIndex(QStringLiteral("ddbmi")); }), err::NotAnIndex);
    Recordset unindexed = db.openTable(QStringLiteral("kh02"));
    EXPECT_EQ(ErrorNumber([&] { unindexed.seek(QStringLiteral("="), {"M01"}); }), err::NoCurrentIndex);
}

TEST_F(Recordsets, AddEditUpdateAndDeleteByPosition)
{
    Recordset rs = db.openTable(QStringLiteral("kh00"));
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(ErrorNumber([&] { rs.update(); }), err::UpdateWithoutEdit);
    EXPECT_EQ(ErrorNumber([&] { rs.setValue(0, "x"); }), err::UpdateWithoutEdit);
    EXPECT_EQ(ErrorNumber([&] { rs.edit(); }), err::NoCurrentRecord);
    rs.addNew();
    rs.setValue(0, "M0001");
    rs.setValue(1, QStringLiteral("张三"));
    rs.setValue(4, QDate(1980, 2, 29));
    rs.setValue(12, QStringLiteral("多行\r\n备注"));
    rs.setValue(13, "1");
    EXPECT_EQ(rs.value(1), Value(QStringLiteral("张三")));  // the pending row while adding
    rs.update();
    EXPECT_EQ(rs.recordCount(), 1);

    rs.setIndex(QStringLiteral("khbmi"));
    rs.seek(QStringLiteral("="), {"M0001"});
    rs.edit();
    rs.setValue(13, "2");
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(13), Value("1"));
    rs.edit();
    rs.setValue(13, "2");
    rs.update();
    EXPECT_EQ(rs.value(13), Value("2"));
    EXPECT_EQ(rs.value(4), Value(QDate(1980, 2, 29)));
    EXPECT_EQ(rs.value(12), Value(QStringLiteral("多行\r\n备注")));
    EXPECT_TRUE(rs.value(2).isNull());
    Recordset other = open().openRecordset(QStringLiteral("kh00"));
    EXPECT_EQ(other.value(13), Value("2"));

    rs.deleteRecord();
    EXPECT_EQ(ErrorNumber([&] { rs.value(0); }), err::RecordDeleted);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(ErrorNumber([&] { rs.value(99); }), err::ItemNotFound);
    EXPECT_EQ(ErrorNumber([&] { rs.fieldIndex(QStringLiteral("nosuch")); }), err::ItemNotFound);
}

TEST_F(Recordsets, MovesFollowTheIndexOrElseTheOrderOfAdding)
{
    const char* codes[] = {"M03", "M01", "M04", "M02"};
    for (const char* c : codes)
        db.execute(QStringLiteral("insert into kh02 values (?, 0, null)"), {c});
    auto walk = [](Recordset& rs, bool backwards) {
        QStringList out;
        if (backwards)
            for (rs.moveLast(); !rs.bof(); rs.movePrevious())
                out << rs.value(0).toText();
        else
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << rs.value(0).toText();
        return out;
    };
    Recordset rs = db.openTable(QStringLiteral("kh02"));
    EXPECT_EQ(rs.value(0), Value("M03"));  // opened on its first row
    EXPECT_EQ(walk(rs, false), (QStringList{"M03", "M01", "M04", "M02"}));
    rs.setIndex(QStringLiteral("khbmi"));
    EXPECT_EQ(rs.value(0), Value("M01"));
    EXPECT_EQ(walk(rs, false), (QStringList{"M01", "M02", "M03", "M04"}));
    EXPECT_EQ(walk(rs, true), (QStringList{"M04", "M03", "M02", "M01"}));
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(ErrorNumber([&] { rs.movePrevious(); }), err::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.value(0), Value("M01"));
    // From a deleted row the moves go on from where it stood.
    rs.seek(QStringLiteral("="), {"M02"});
    rs.deleteRecord();
    rs.moveNext();
    EXPECT_EQ(rs.value(0), Value("M03"));
    rs.moveLast();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(ErrorNumber([&] { rs.moveNext(); }), err::NoCurrentRecord);
    rs.movePrevious();
    EXPECT_EQ(rs.value(0), Value("M04"));
    // Equal keys of a non-unique index keep the order they were added in.
    for (int i = 0; i < 3; ++i)
        db.execute(QStringLiteral("insert into kh03 values ('M01', '2024-01-01', '存款', ?, 0)"), {Currency::fromInt(i)});
    Recordset funds = db.openTable(QStringLiteral("kh03"));
    funds.setIndex(QStringLiteral("khbmi"));
    QStringList amounts;
    for (; !funds.eof(); funds.moveNext())
        amounts << funds.value(3).toText();
    EXPECT_EQ(amounts, (QStringList{"0", "1", "2"}));
}

TEST_F(Recordsets, LongBinaryInChunks)
{
    QByteArray picture;
    for (int i = 0; i < 300000; ++i)
        picture.append(char(i * 7 % 256));
    {
        Recordset rs = db.openTable(QStringLiteral("usezl"));
        rs.addNew();
        for (qsizetype at = 0; at < picture.size(); at += 65536)
            rs.appendChunk(3, picture.mid(at, 65536));
        EXPECT_EQ(ErrorNumber([&] { rs.appendChunk(0, "x"); }), err::NotForThisObject);
        rs.update();
    }
    Recordset rs = open().openTable(QStringLiteral("usezl"));
    QByteArray back;
    for (long long at = 0;; at += 50000) {
        const QByteArray chunk = rs.getChunk(3, at, 50000);
        if (chunk.isEmpty())
            break;
        back += chunk;
    }
    EXPECT_EQ(back, picture);
    EXPECT_EQ(rs.value(3).kind(), Value::Kind::Binary);
    EXPECT_EQ(ErrorNumber([&] { rs.getChunk(4, 0, 1); }), err::NotForThisObject);  // an Integer field
    db.execute(QStringLiteral("insert into kh02 values ('M01', 0, null)"));
    EXPECT_TRUE(db.openTable(QStringLiteral("kh02")).getChunk(2, 0, 10).isEmpty());  // a Null picture
    // The picture is replaced by editing the row.
    rs.edit();
    rs.setValue(3, Value());
    rs.appendChunk(3, "new");
    rs.update();
    EXPECT_EQ(open().openRecordset(QStringLiteral("usezl")).value(3), Value(QByteArray("new")));
}

TEST_F(Recordsets, AppendingChunksKeepsTheBytesInPlace)
{
    // A picture of 4 MB in the chunks of 4096 bytes the picture window appends: the bytes move
    // only as often as their room doubles, never once a chunk (a copy of all that is held).
    constexpr int chunks = 1024;
    QByteArray chunk(4096, Qt::Uninitialized);
    QByteArray expected;
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "a stored picture replaced" : "a new row");
        Recordset rs = db.openTable(QStringLiteral("usezl"));
        if (replacing) {
            rs.edit();
            rs.setValue(3, Value());
        } else {
            rs.addNew();
        }
        expected.clear();
        const char* at = nullptr;
        int moves = 0;
        for (int i = 0; i < chunks; ++i) {
            chunk.fill(char(i * 13 + (replacing ? 1 : 0)));
            rs.appendChunk(3, chunk);
            expected.append(chunk);
            const char* now = rs.value(3).toBinary().constData();
            moves += now != at;
            at = now;
        }
        EXPECT_LE(moves, 2 * 11 + 2);  // 4096 bytes doubled eleven times hold 4 MB
        rs.update();
        EXPECT_EQ(open().openTable(QStringLiteral("usezl")).value(3).toBinary(), expected);
    }
    EXPECT_EQ(open().openTable(QStringLiteral("usezl")).recordCount(), 1);
}

TEST_F(Recordsets, AChunkPastTheLengthTheEngineHoldsIsRefused)
{
    // A connection that checks a file holds no value past a megabyte: the bound of the engine
    // there, as a gigabyte is everywhere else, which a larger value would be written as Null past.
    Database check = Database::openToCheck(dbPath(), ms::DatabaseKey());
    Recordset rs = check.openTable(QStringLiteral("usezl"));
    rs.addNew();
    const QByteArray chunk(65536, 'p');
    for (int i = 0; i < 16; ++i)
        rs.appendChunk(3, chunk);
    EXPECT_EQ(rs.value(3).toBinary().size(), 1 << 20);
    EXPECT_EQ(ErrorNumber([&] { rs.appendChunk(3, "x"); }), err::ReservedError);
    EXPECT_EQ(rs.value(3).toBinary().size(), 1 << 20);  // the value as it was
}

TEST_F(Recordsets, AValuePastTheLengthTheEngineHoldsIsRefusedNotTakenForANull)
{
    db.execute(QStringLiteral("insert into kh02 values (?, 0, null)"), {"M01"});
    Database check = Database::openToCheck(dbPath(), ms::DatabaseKey());
    // A byte past the bound, and fewer characters than it whose UTF-8 is past it.
    for (const QString& text : {QString((1 << 20) + 1, u'x'), QString(400000, u'字')})
        EXPECT_EQ(ErrorNumber([&] { check.openRecordset(QStringLiteral("select * from kh02 where khbm <> ?"), {text}); }),
                  err::ReservedError);
    // Within it, as ever.
    EXPECT_EQ(check.openRecordset(QStringLiteral("select * from kh02 where khbm <> ?"), {QString(1000, u'x')}).recordCount(), 1);
}

TEST_F(Recordsets, DynasetsAreReadOnlyAndCountTheirRows)
{
    for (const char* c : {"M01", "M02", "M03"})
        db.execute(QStringLiteral("insert into kh02 values (?, 0, null)"), {c});
    Recordset rs = db.openRecordset(QStringLiteral("select * from kh02 order by khbm desc"));
    EXPECT_EQ(rs.type(), Recordset::Type::Dynaset);
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveLast();
    EXPECT_EQ(rs.value(0), Value("M01"));
    rs.moveFirst();
    EXPECT_EQ(rs.value(0), Value("M03"));
    EXPECT_EQ(ErrorNumber([&] { rs.addNew(); }), err::ReadOnly);
    EXPECT_EQ(ErrorNumber([&] { rs.edit(); }), err::ReadOnly);
    EXPECT_EQ(ErrorNumber([&] { rs.seek(QStringLiteral("="), {"M01"}); }), err::NotForThisObject);
    Recordset empty = db.openRecordset(QStringLiteral("select * from kh02 where khbm = ?"), {"none"});
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.eof() && empty.bof());
    // A table recordset of a closed database is closed with it.
    Recordset table = db.openTable(QStringLiteral("kh02"));
    db.close();
    EXPECT_EQ(ErrorNumber([&] { table.moveFirst(); }), err::ObjectClosed);
    EXPECT_EQ(rs.recordCount(), 3);
}

// A reader takes a dynaset's rows over whole: nothing is copied, and the dynaset is closed.
TEST_F(Recordsets, ADynasetHandsItsRowsOverWhole)
{
    for (const char* c : {"M01", "M02"})
        db.execute(QStringLiteral("insert into kh02 values (?, 1.5, null)"), {c});
    Recordset rs = db.openRecordset(QStringLiteral("select khbm, dslj from kh02 order by khbm"));
    const RowStore rows = rs.takeRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at(0), Value("M01"));
    EXPECT_EQ(rows.at(3), Value(*Currency::parse(QStringLiteral("1.5"))));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(ErrorNumber([&] { rs.recordCount(); }), err::ObjectClosed);
    EXPECT_EQ(ErrorNumber([&] { rs.takeRows(); }), err::ObjectClosed);
    Recordset table = db.openTable(QStringLiteral("kh02"));
    EXPECT_EQ(ErrorNumber([&] { table.takeRows(); }), err::NotForThisObject);
    EXPECT_TRUE(table.isOpen());
}

// A dynaset of some fields only: the source's rows in its order, the named fields in the
// source's order of its fields, named as they are without regard to case.
TEST_F(Recordsets, ADynasetReadsOnlyTheFieldsAskedFor)
{
    contact("M02", QDate(2024, 1, 2), "b");
    contact("M01", QDate(2024, 1, 3), "a");
    contact("M03", QDate(2024, 1, 1), "c");
    db.createQueryDef(QStringLiteral("000"), QStringLiteral("select * from kh04 where lxnr <> ? order by lxsj"), {"x"});
    struct Case
    {
        const char* source;
        QStringList fields;
        QStringList names;
        QList<Value> firstRow;
    };
    const Case cases[] = {
        {"select * from kh04 order by khbm", {"lxnr"}, {"lxnr"}, {Value("a")}},
        {"select * from kh04 order by khbm", {"LXSJ", "khbm"}, {"khbm", "lxsj"}, {Value("M01"), Value(QDate(2024, 1, 3))}},
        {"kh04", {"khbm"}, {"khbm"}, {Value("M02")}},
        {"000", {"khbm", "khbm"}, {"khbm"}, {Value("M03")}},
    };
    for (const Case& c : cases) {
        Recordset rs = db.openRecordset(QString::fromLatin1(c.source), {}, c.fields);
        EXPECT_EQ(rs.recordCount(), 3) << c.source;
        ASSERT_EQ(rs.fieldCount(), c.names.size()) << c.source;
        for (int f = 0; f < rs.fieldCount(); ++f) {
            EXPECT_EQ(rs.fieldName(f), c.names[f]) << c.source;
            EXPECT_EQ(rs.value(f), c.firstRow[f]) << c.source << " " << f;
        }
    }
    EXPECT_EQ(ErrorNumber([&] { db.openRecordset(QStringLiteral("kh04"), {}, {QStringLiteral("khmc")}); }),
              err::ItemNotFound);

    // A text key not asked for still puts the rows in the collator's order: 阿 (a) before 张
    // (zhang), though its bytes come after.
    contact("M05", QDate(2024, 1, 5), "张");
    contact("M04", QDate(2024, 1, 4), "阿");
    Recordset rs = db.openRecordset(QStringLiteral("select * from kh04 where lxsj > ? order by lxnr"), {QDate(2024, 1, 3)},
                                    {QStringLiteral("khbm")});
    ASSERT_EQ(rs.fieldCount(), 1);
    EXPECT_EQ(rs.value(0), Value("M04"));
    rs.moveNext();
    EXPECT_EQ(rs.value(0), Value("M05"));
}

// Some fields of a table's whole rows are all the file makes into values, but they are those of
// the whole read, in its order: the table's order though an index holds the field (an index
// walk would give the codes' order), the condition's rows, every kind of value, and a table
// whose every column an index holds.
TEST_F(Recordsets, SomeFieldsOfWholeRowsAreThoseOfTheWholeRead)
{
    for (const char* code : {"M03", "M01", "M04", "M02"})
        db.execute(QStringLiteral("insert into kh02 values (?, ?, ?)"),
                   {code, Currency::fromRaw(QString::fromLatin1(code).mid(1).toLongLong() * 15000), QByteArray(code)},
                   ExecOption::FailOnError);
    contact("M02", QDate(2024, 1, 2), "b");
    contact("M01", QDate(2024, 1, 3), "a");
    contact("M03", QDate(2024, 1, 1), "c");
    db.execute(QStringLiteral("create table codes (a char(10), b char(10))"));
    for (const char* pair : {"x2", "x1", "y1"})
        db.execute(QStringLiteral("insert into codes values (?, ?)"),
                   {QString::fromLatin1(pair).left(1), QString::fromLatin1(pair).mid(1)}, ExecOption::FailOnError);
    db.ensureUnlistedIndex(QStringLiteral("codes"), QStringLiteral("ab"), {QStringLiteral("a"), QStringLiteral("b")});
    db.close();
    db = open();
    struct Case
    {
        const char* source;
        Params params;
        QStringList fields;
    };
    const Case cases[] = {
        {"select * from kh02", {}, {"khbm"}},
        {"kh02", {}, {"DSLJ", "khpi"}},
        {"select * from kh02 where dslj > ?", {Currency::fromInt(2)}, {"khbm", "khpi"}},
        {"select * from kh04 where lxnr <> 'b'", {}, {"khbm", "lxsj"}},
        {"select * from codes", {}, {"b"}},
        {"select * from codes where a = 'x'", {}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        const QString source = QString::fromLatin1(c.source);
        Recordset whole = db.openRecordset(source, c.params);
        Recordset some = db.openRecordset(source, c.params, c.fields);
        ASSERT_EQ(some.recordCount(), whole.recordCount()) << c.source;
        ASSERT_GT(some.recordCount(), 1) << c.source;
        for (; !whole.eof(); whole.moveNext(), some.moveNext())
            for (int f = 0; f < some.fieldCount(); ++f)
                EXPECT_EQ(some.value(f), whole.value(whole.fieldIndex(some.fieldName(f))))
                    << c.source << " " << some.fieldName(f).toStdString();
    }
}

// Equal texts of a column share one string while they repeat; every value reads as it would
// one by one, whatever the column holds.
TEST_F(Recordsets, RepeatedTextsShareOneStringAndReadAsStored)
{
    struct Case
    {
        const char* what;
        int rows;
        std::function<QString(int row)> khmc;  // a null text writes Null
        int later;                              // a row with row 0's text; -1 for none
        bool shared;                            // whether the two share one string
    };
    const Case cases[] = {
        {"one text", 3000, [](int) { return QStringLiteral("会员"); }, 2999, true},
        {"a few texts", 3000, [](int r) { return QStringLiteral("组%1").arg(r % 7); }, 2996, true},
        {"texts that hardly repeat", 3000, [](int r) { return QStringLiteral("会员%1").arg(r % 2500); }, 2500, false},
        {"more distinct texts than are kept", 20000,
         [](int r) { return r % 2 ? QStringLiteral("单%1").arg(r) : QStringLiteral("双"); }, 19998, true},
        {"Null and blanks", 3000,
         [](int r) { return r % 3 == 0 ? QStringLiteral(" ") : r % 3 == 1 ? QString() : QStringLiteral("  a "); }, 2997,
         true},
    };
    for (const Case& c : cases) {
        db.execute(QStringLiteral("delete from kh00"));
        {
            Transaction t(db);
            for (int r = 0; r < c.rows; ++r) {
                const QString name = c.khmc(r);
                db.execute(QStringLiteral("insert into kh00 (khbm, khmc) values (?, ?)"),
                           {QStringLiteral("M%1").arg(r, 5, 10, QLatin1Char('0')), name.isNull() ? Value() : Value(name)});
            }
            t.commit();
        }
        Recordset rs = db.openRecordset(QStringLiteral("select khmc, khbm from kh00 order by khbm"));
        ASSERT_EQ(rs.recordCount(), c.rows) << c.what;
        QString first, again;
        for (int r = 0; !rs.eof(); rs.moveNext(), ++r) {
            const QString name = c.khmc(r);
            const Value v = rs.value(0);
            ASSERT_EQ(v, name.isNull() ? Value() : Value(name)) << c.what << ", row " << r;
            if (r == 0)
                first = v.toText();
            if (r == c.later)
                again = v.toText();
        }
        ASSERT_EQ(again, first) << c.what;
        EXPECT_EQ(again.isSharedWith(first), c.shared) << c.what;
    }
}
