/*
 * Checks that the store refuses bad rows with the expected error number, both through a
 * recordset's addNew/edit then update and through parameterised SQL run with FailOnError, and that
 * plain execute drops some refused rows silently by returning zero. Rows come from validRow, which
 * fills every column of a schema table with an acceptable value so that each test can spoil just
 * one column. Most cases delete the table's rows after each trial, because validRow reuses one key
 * and a kept row would turn the next insert into a duplicate-key refusal.
 */
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace ms::dao;
using ms::Currency;
using ms::test::ErrorNumber;

namespace {

// A row the file takes, one value per column.
Params validRow(const TableDef& t, const QString& key = QStringLiteral("K0001"))
{
    // Values are pushed in field order, so row[i] lines up with t.fields[i] for the index-based
    // edits below.
    Params row;
    for (const FieldDef& f : t.fields) {
        switch (f.type) {
        // The key is cut to the column's size, so a narrow text column still gets a value that
        // fits.
        case FieldType::Text: row.push_back(key.left(f.size)); break;
        case FieldType::Memo: row.push_back(QStringLiteral("备注")); break;
        case FieldType::Currency: row.push_back(Currency::fromInt(1)); break;
        case FieldType::Date: row.push_back(QDate(2024, 1, 1)); break;
        case FieldType::Binary: row.push_back(QByteArray("\x01\x02", 2)); break;
        case FieldType::Integer: row.push_back(Value::integer(1)); break;
        case FieldType::Long: break;
        }
    }
    return row;
}

QString insertAll(const TableDef& t)
{
    QStringList marks;
    for (int i = 0; i < t.fields.size(); ++i)
        marks << QStringLiteral("?");
    // A positional insert with one placeholder per field, e.g. "insert into kh02 values (?,?,?)"
    // for three fields; the values must follow the column order.
    return QStringLiteral("insert into %1 values (%2)").arg(t.name, marks.join(u','));
}

int addThroughRecordset(Database& db, const TableDef& t, const Params& row)
{
    Recordset rs = db.openTable(t.name);
    rs.addNew();
    for (int i = 0; i < int(row.size()); ++i)
        rs.setValue(i, row[i]);
    // ErrorNumber runs the lambda and reports the raised error number, with 0 meaning update
    // succeeded.
    return ErrorNumber([&] { rs.update(); });
}

int editThroughRecordset(Database& db, const TableDef& t, int field, const Value& v)
{
    Recordset rs = db.openTable(t.name);
    // edit works on the current row, which is the only row when the table holds exactly one.
    rs.edit();
    rs.setValue(field, v);
    return ErrorNumber([&] { rs.update(); });
}

}  // namespace

class Refusal : public ms::test::DbFixture {};

// "" in any text or memo column, however the row is written; one blank is taken.
TEST_F(Refusal, EmptyTextInAnyTextColumn)
{
    Database db = open();
    int checked = 0;
    for (const TableDef& t : ms::SchemaTables()) {
        for (int i = 0; i < t.fields.size(); ++i) {
            const FieldDef& f = t.fields[i];
            if (f.type != FieldType::Text && f.type != FieldType::Memo)
                continue;
            const std::string where = (t.name + u'.' + f.name).toStdString();
            Params row = validRow(t);
            // A default QString stands in for the empty text "" here.
            row[i] = QString();
            EXPECT_EQ(addThroughRecordset(db, t, row), err::ZeroLengthText) << where;
            EXPECT_EQ(ErrorNumber([&] { db.execute(insertAll(t), row, ExecOption::FailOnError); }), err::ZeroLengthText) << where;
            // Plain execute reports 0 affected rows instead of raising, so a caller that ignores
            // the count loses the row unnoticed.
            EXPECT_EQ(db.execute(insertAll(t), row), 0) << where;  // left out without a word

            row[i] = QStringLiteral(" ");
            // The single blank is accepted, and this row is the one the following edits try to
            // empty.
            EXPECT_EQ(db.execute(insertAll(t), row, ExecOption::FailOnError), 1) << where;
            EXPECT_EQ(editThroughRecordset(db, t, i, QString()), err::ZeroLengthText) << where;
            EXPECT_EQ(ErrorNumber([&] {
                          db.execute(QStringLiteral("update %1 set %2 = ?").arg(t.name, f.name), {QString()},
                                     ExecOption::FailOnError);
                      }),
                      err::ZeroLengthText)
                << where;
            // Both refused updates left the stored blank in place.
            EXPECT_EQ(db.openRecordset(t.name).value(i), Value(QStringLiteral(" "))) << where;
            // Clears the row so the next column's inserts, which reuse the key K0001, are not
            // refused as duplicates.
            db.execute(QStringLiteral("delete from %1").arg(t.name));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 62);  // every text and memo column of the thirteen tables
}

TEST_F(Refusal, TextOverItsSize)
{
    Database db = open();
    struct Case
    {
        const char* table;
        const char* field;
        QString value;
        int error;
    };
    // Each case is tried twice, through a recordset and through SQL, and both paths must give the
    // same error number.
    const Case cases[] = {
        {"hw01", "hwbm", QString(21, u'G'), err::TextTooLong},  // a goods code of 21 characters
        {"hw01", "hwbm", QString(20, u'G'), 0},
        {"hw02", "hwbm", QString(21, u'G'), err::TextTooLong},
        {"hw04", "hwbm", QString(21, u'G'), err::TextTooLong},
        {"hw00", "hwbm", QString(100, u'G'), 0},  // 100 wide in the goods table
        {"hw00", "hwbm", QString(101, u'G'), err::TextTooLong},
        {"kh00", "khmc", QString(10, QChar(0x5F20)), 0},  // sizes count characters, not bytes
        {"kh00", "khmc", QString(11, QChar(0x5F20)), err::TextTooLong},
        {"usepa", "passwods", QString(31, u'p'), err::TextTooLong},
        // A character outside the basic plane (a surrogate pair) is one character; a NUL is one
        // character too and does not end the count.
        {"kh00", "khmc", QStringLiteral("😀").repeated(10), 0},
        {"kh00", "khmc", QStringLiteral("😀").repeated(11), err::TextTooLong},
        {"hw01", "hwbm", QString(19, u'A') + QChar(0) + QString(23, u'B'), err::TextTooLong},
        {"hw01", "hwbm", QString(10, u'A') + QChar(0) + QString(9, u'B'), 0},
        {"kh00", "khmc", QString(QChar(0)), 0},
    };
    // A passing case stores a row, so each path is followed by a delete before the next trial.
    for (const Case& c : cases) {
        const TableDef t = db.tableDef(QString::fromLatin1(c.table));
        const int f = t.fieldIndex(QString::fromLatin1(c.field));
        Params row = validRow(t);
        row[f] = c.value;
        // QString::size counts UTF-16 units, so the emoji cases show 20 and 22 in the message
        // although the limit counts 10 characters.
        const std::string where = std::string(c.table) + "." + c.field + " " + std::to_string(c.value.size());
        EXPECT_EQ(addThroughRecordset(db, t, row), c.error) << where;
        db.execute(QStringLiteral("delete from %1").arg(t.name));
        EXPECT_EQ(ErrorNumber([&] { db.execute(insertAll(t), row, ExecOption::FailOnError); }), c.error) << where;
        db.execute(QStringLiteral("delete from %1").arg(t.name));
    }
    // The description names the field.
    const TableDef hw01 = db.tableDef(QStringLiteral("hw01"));
    Params row = validRow(hw01);
    // Column 1 of hw01 is hwbm, the column the description is expected to name.
    row[1] = QString(21, u'G');
    try {
        db.execute(insertAll(hw01), row, ExecOption::FailOnError);
        // Reached only if the over-long insert did not throw.
        ADD_FAILURE();
    } catch (const ms::RuntimeError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("hwbm")));
    }
}

// Every listed column sits in an index, and a Null there is refused by both paths.
TEST_F(Refusal, NullInAnIndexColumn)
{
    Database db = open();
    const std::pair<const char*, const char*> indexColumns[] = {
        {"hw01", "hwsj"}, {"hw01", "hwbm"}, {"hw01", "khbm"}, {"hw01", "hwdd"}, {"kh03", "zjlx"},
        {"kh04", "lxsj"}, {"usepa", "passwods"}, {"usepa", "passuser"}, {"kh00", "khbm"},
        {"xs00", "xsbm"}, {"hw00", "hwbm"}, {"hw02", "hwbm"}, {"hw03", "hwbm"}, {"kh02", "khbm"},
        {"hw04", "ddhm"}, {"hw04", "hwbm"}, {"kh03", "khbm"}, {"kh04", "khbm"},
    };
    for (const auto& [table, field] : indexColumns) {
        const TableDef t = db.tableDef(QString::fromLatin1(table));
        Params row = validRow(t);
        // A default Value is Null.
        row[t.fieldIndex(QString::fromLatin1(field))] = Value();
        const std::string where = std::string(table) + "." + field;
        // No delete is needed between trials because every insert here is refused.
        EXPECT_EQ(addThroughRecordset(db, t, row), err::NullInIndex) << where;
        EXPECT_EQ(ErrorNumber([&] { db.execute(insertAll(t), row, ExecOption::FailOnError); }), err::NullInIndex) << where;
    }
    // A Null in a column outside every index is taken.
    const TableDef kh00 = db.tableDef(QStringLiteral("kh00"));
    Params row = validRow(kh00);
    row[4] = Value();   // khbd
    row[12] = Value();  // khbc
    EXPECT_EQ(addThroughRecordset(db, kh00, row), 0);
}

TEST_F(Refusal, DuplicateKeys)
{
    Database db = open();
    // Runs a positional insert with FailOnError into the named table and returns the error number,
    // 0 on success.
    auto add = [&](const char* table, const Params& row) {
        return ErrorNumber([&] {
            db.execute(insertAll(db.tableDef(QString::fromLatin1(table))), row, ExecOption::FailOnError);
        });
    };
    const QDate day(2024, 3, 5);
    const Currency one = Currency::fromInt(1);
    EXPECT_EQ(add("kh00", validRow(db.tableDef(QStringLiteral("kh00")), QStringLiteral("M0001"))), 0);
    // Keys are equal without regard to letter case.
    EXPECT_EQ(add("kh00", validRow(db.tableDef(QStringLiteral("kh00")), QStringLiteral("m0001"))), err::DuplicateKey);
    // The recordset path refuses the same stored key.
    EXPECT_EQ(addThroughRecordset(db, db.tableDef(QStringLiteral("kh00")),
                                  validRow(db.tableDef(QStringLiteral("kh00")), QStringLiteral("M0001"))),
              err::DuplicateKey);

    const Params movement = {day, "G0001", "M0001", " ", "S0001", QStringLiteral("销售"), one, one, one, one, one, "4"};
    EXPECT_EQ(add("hw01", movement), 0);
    // Accepted twice, so no unique index covers the hw01 row as a whole.
    EXPECT_EQ(add("hw01", movement), 0);  // two equal movements stand side by side
    EXPECT_EQ(db.openTable(QStringLiteral("hw01")).recordCount(), 2);

    // Three identical kh03 rows are all taken.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(add("kh03", {"M0001", day, QStringLiteral("存款"), one, Currency()}), 0);

    EXPECT_EQ(add("kh04", {"M0001", day, QStringLiteral("回访"), "1", " ", day}), 0);
    // Same customer and date as the first kh04 row but in lower case, hence a duplicate.
    EXPECT_EQ(add("kh04", {"m0001", day, QStringLiteral("再访"), "1", " ", day}), err::DuplicateKey);
    // Moving the date by one day is accepted, so the kh04 key spans the customer code and the
    // date.
    EXPECT_EQ(add("kh04", {"M0001", day.addDays(1), QStringLiteral("再访"), "1", " ", day}), 0);

    const Params line = {"D0001", QStringLiteral("供应商"), "G0001", day, day, "S0001", one, Currency(), "A", "A", " "};
    EXPECT_EQ(add("hw04", line), 0);
    Params sameGoods = line;
    sameGoods[1] = QStringLiteral("另一家");
    // Changing only the second column still clashes, while changing the goods code below is taken:
    // the hw04 key spans the order number and the goods code.
    EXPECT_EQ(add("hw04", sameGoods), err::DuplicateKey);
    Params otherGoods = line;
    otherGoods[2] = "G0002";
    EXPECT_EQ(add("hw04", otherGoods), 0);

    EXPECT_EQ(add("usepa", {"admin", "pw1", Value::integer(1)}), 0);
    // The password column is unique on its own, apart from the user name.
    EXPECT_EQ(add("usepa", {"clerk", "pw1", Value::integer(2)}), err::DuplicateKey);  // shared password
    EXPECT_EQ(add("usepa", {"ADMIN", "pw2", Value::integer(2)}), err::DuplicateKey);

    // Without fail-on-error a single-row insert of a stored key adds nothing and says nothing.
    EXPECT_EQ(db.execute(insertAll(db.tableDef(QStringLiteral("usepa"))), {"admin", "pw9", Value::integer(1)}), 0);
    // The silent insert added nothing; only admin is stored.
    EXPECT_EQ(db.openTable(QStringLiteral("usepa")).recordCount(), 1);
}

TEST_F(Refusal, PositionalInsertFollowsTheColumnOrder)
{
    Database db = open();
    Params staff = {"S0001", QStringLiteral("李四"), "LS", QStringLiteral("男"), QDate(1990, 5, 6),
                    "110101199005060011", QStringLiteral("北京"), "010-1", "a@b.c", QDate(2020, 1, 2),
                    QStringLiteral("备注文字"), "1"};
    // Twelve values map to the twelve xs00 columns by position alone.
    db.execute(QStringLiteral("insert into xs00 values (?,?,?,?,?,?,?,?,?,?,?,?)"), staff, ExecOption::FailOnError);
    Recordset rs = db.openTable(QStringLiteral("xs00"));
    EXPECT_EQ(rs.fieldName(10), QStringLiteral("khbc"));
    EXPECT_EQ(rs.value(10), Value(QStringLiteral("备注文字")));
    EXPECT_EQ(rs.fieldName(11), QStringLiteral("khzt"));
    EXPECT_EQ(rs.value(11), Value("1"));
    // Lookup by name returns the same value as lookup by position 11.
    EXPECT_EQ(rs.value(QStringLiteral("khzt")), Value("1"));
    EXPECT_EQ(rs.value(4), Value(QDate(1990, 5, 6)));
}

TEST_F(Refusal, WrongTypesAndIntegerRange)
{
    Database db = open();
    const TableDef usezl = db.tableDef(QStringLiteral("usezl"));
    Params row = validRow(usezl);
    // 40000 is refused while -32768 is taken, the range of a 16-bit signed integer.
    row[4] = 40000;
    EXPECT_EQ(addThroughRecordset(db, usezl, row), err::NumericOverflow);
    EXPECT_EQ(ErrorNumber([&] { db.execute(insertAll(usezl), row, ExecOption::FailOnError); }), err::NumericOverflow);
    row[4] = -32768;
    EXPECT_EQ(addThroughRecordset(db, usezl, row), 0);

    // A value that cannot be read as the column's type raises type mismatch (13).
    Recordset rs = db.openTable(QStringLiteral("kh02"));
    rs.addNew();
    // setValue raises the mismatch at assignment, before any update.
    EXPECT_EQ(ErrorNumber([&] { rs.setValue(1, "abc"); }), ms::err::TypeMismatch);
    EXPECT_EQ(ErrorNumber([&] { rs.setValue(2, "abc"); }), ms::err::TypeMismatch);
    // Unlike empty text or duplicate keys, a type mismatch raises even without FailOnError.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("insert into kh02 values (?, ?, null)"), {"M1", "abc"}); }),
              ms::err::TypeMismatch);
    // Month 13 cannot be read as a date.
    EXPECT_EQ(ErrorNumber([&] { db.execute(QStringLiteral("insert into kh04 (khbm, lxsj) values (?, ?)"), {"M1", "2024-13-01"}); }),
              ms::err::TypeMismatch);
    // Readable texts are converted.
    db.execute(QStringLiteral("insert into kh02 values (?, ?, null)"), {"M1", "1,234.5"}, ExecOption::FailOnError);
    // The thousands separator is read and 1234.5 is stored as the raw value 12345000, which is the
    // amount times 10000.
    EXPECT_EQ(db.openRecordset(QStringLiteral("kh02")).value(1), Value(Currency::fromRaw(12345000)));
}
