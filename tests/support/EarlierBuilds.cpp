/*
 * Recreates database files as earlier builds made them, for conversion tests. EarlierFiles lists
 * each kind of file. WriteEarlierFile builds one from SQL texts read from EARLIER_BUILDS_FOLDER,
 * plus the speed indexes and run-time tables its kind calls for, and FillEarlierFile puts rows in.
 * PermanentRows renders every schema table's rows as text. ExpectConverted opens a file, checks
 * its format, its schema and those rows against a list taken earlier, and checks each run-time
 * table's definition and row count.
 */
#include "support/EarlierBuilds.h"

#include "core/Currency.h"
#include "store/Schema.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace ms::test {

namespace {

using enum SpeedIndexes;

// The indexes for speed as the builds made them.
constexpr char GoodsIndexWithAmounts[] =
    R"(CREATE INDEX "hw01.hwbmsj" ON "hw01" ("hwbm", "hwsj", "rkjy", "rksl", "rkje", "cksl", "ckje"))";
// The same goods index without the amount columns, used by the format-3 kinds.
constexpr char GoodsIndex[] = R"(CREATE INDEX "hw01.hwbmsj" ON "hw01" ("hwbm", "hwsj", "rkjy"))";
constexpr char MembersIndex[] = R"(CREATE INDEX "hw01.khbmsj" ON "hw01" ("khbm", "hwsj"))";
// A partial index on rows whose trimmed kcbz equals 3, ignoring case; the stock-ins index below
// does the same for 2.
constexpr char StockOutsIndex[] =
    R"(CREATE INDEX "hw01.fxsj" ON "hw01" ("hwsj", "hwbm", "rkjy", "cksl", "ckje", "kcbz") WHERE (trim("kcbz") COLLATE NOCASE) = ('3' COLLATE NOCASE))";
constexpr char StockInsIndex[] =
    R"(CREATE INDEX "hw01.rksj" ON "hw01" ("hwsj", "hwbm", "khbm", "hwdd") WHERE (trim("kcbz") COLLATE NOCASE) = ('2' COLLATE NOCASE))";
// Only order lines with both hwbz and fssj set are indexed.
constexpr char OrderLinesIndex[] =
    R"(CREATE INDEX "hw04.ddsj" ON "hw04" ("ddhm", "hwbm", "hwbz", "fssj", "khmc", "spsl") WHERE "hwbz" IS NOT NULL AND "fssj" IS NOT NULL)";

// Each kind adds to the one before, except two. Format3 swaps the goods index for the one without
// amounts, and Today adds the stock-ins and order-lines indexes to Format3's.
QStringList indexStatements(SpeedIndexes indexes)
{
    switch (indexes) {
    case None: return {};
    case GoodsWithAmounts: return {GoodsIndexWithAmounts};
    case Members: return {GoodsIndexWithAmounts, MembersIndex};
    case StockOuts: return {GoodsIndexWithAmounts, MembersIndex, StockOutsIndex};
    case Format3: return {GoodsIndex, MembersIndex, StockOutsIndex};
    case Today: return {GoodsIndex, MembersIndex, StockOutsIndex, StockInsIndex, OrderLinesIndex};
    }
    // Reached only with a value outside the enumerators.
    return {};
}

// Reads a SQL text from EARLIER_BUILDS_FOLDER as UTF-8; a missing file throws std::runtime_error
// naming it.
QString statements(const QString& fileName)
{
    QFile f(QStringLiteral(EARLIER_BUILDS_FOLDER "/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + fileName.toStdString());
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// Built once. In each entry the description is followed by the file's format and speed indexes,
// then by two numbers. Each is 0 where the description names no login or no birthday list;
// otherwise it gives the format of the build that made that table.
const std::vector<EarlierFile>& EarlierFiles()
{
    static const std::vector<EarlierFile> files{
        {"a format-1 file of the first builds", 1, None, 0, 0},
        {"a format-1 file of the first builds after a login", 1, None, 1, 0},
        {"a format-1 file with the goods index", 1, GoodsWithAmounts, 0, 0},
        {"a format-1 file with the goods index after a login", 1, GoodsWithAmounts, 1, 0},
        {"a format-1 file after a format-2 build's login", 1, GoodsWithAmounts, 2, 0},

        {"a format-2 file of the first format-2 builds", 2, GoodsWithAmounts, 0, 0},
        {"a format-2 file of the first format-2 builds after a login", 2, GoodsWithAmounts, 2, 0},
        {"a format-2 file of the first format-2 builds after a format-1 build's login", 2, GoodsWithAmounts, 1, 0},
        {"a format-2 file with the members' index", 2, Members, 0, 0},
        {"a format-2 file with the members' index after a login", 2, Members, 2, 0},
        {"a format-2 file with the members' index after a login and a birthday list", 2, Members, 2, 2},
        {"a format-2 file with the members' index after a format-1 build's login", 2, Members, 1, 0},
        {"a format-2 file with the members' index after a birthday list and a format-1 build's login", 2, Members, 1, 2},
        {"a format-2 file with the stock-outs' index", 2, StockOuts, 0, 0},
        {"a format-2 file with the stock-outs' index after a login", 2, StockOuts, 2, 0},
        {"a format-2 file with the stock-outs' index after a login and a birthday list", 2, StockOuts, 2, 2},
        {"a format-2 file with the stock-outs' index after a format-1 build's login", 2, StockOuts, 1, 0},
        {"a format-2 file with the stock-outs' index after a birthday list and a format-1 build's login", 2, StockOuts,
         1, 2},

        {"a format-3 file of the first format-3 builds", 3, Format3, 0, 0},
        {"a format-3 file of the first format-3 builds after a login", 3, Format3, 3, 0},
        {"a format-3 file of the first format-3 builds after a login and a birthday list", 3, Format3, 3, 3},
        {"a format-3 file of the first format-3 builds after a format-1 build's login", 3, Format3, 1, 0},
        {"a format-3 file of the first format-3 builds after a format-2 build's birthday list and a format-1 "
         "build's login",
         3, Format3, 1, 2},
        {"a format-3 file of the first format-3 builds after a birthday list and a format-1 build's login", 3, Format3,
         1, 3},
        {"a format-3 file of the first format-3 builds after a format-2 build's login", 3, Format3, 2, 0},
        {"a format-3 file of the first format-3 builds after a format-2 build's login and birthday list", 3, Format3,
         2, 2},
        {"a format-3 file of the first format-3 builds after a birthday list and a format-2 build's login", 3, Format3,
         2, 3},
        {"a format-3 file of the first format-3 builds after a format-2 build's birthday list and a login", 3, Format3,
         3, 2},

        {"a format-3 file of today's builds", 3, Today, 0, 0},
        {"a format-3 file of today's builds after a login", 3, Today, 3, 0},
        {"a format-3 file of today's builds after a login and a birthday list", 3, Today, 3, 3},
        {"a format-3 file of today's builds after a format-1 build's login", 3, Today, 1, 0},
        {"a format-3 file of today's builds after a format-2 build's birthday list and a format-1 build's login", 3,
         Today, 1, 2},
        {"a format-3 file of today's builds after a birthday list and a format-1 build's login", 3, Today, 1, 3},
        {"a format-3 file of today's builds after a format-2 build's login", 3, Today, 2, 0},
        {"a format-3 file of today's builds after a format-2 build's login and birthday list", 3, Today, 2, 2},
        {"a format-3 file of today's builds after a birthday list and a format-2 build's login", 3, Today, 2, 3},
        {"a format-3 file of today's builds after a format-2 build's birthday list and a login", 3, Today, 3, 2},
    };
    return files;
}

QString EarlierRunTimeTable(const QString& name, int format)
{
    // Any name other than srqk reads the reminder table's file; srqk with format 2 reads
    // birthday-table-format-2.sql.
    const QString kind = name == QStringLiteral("srqk") ? QStringLiteral("birthday") : QStringLiteral("reminder");
    // Each file holds the one statement and a comment before it.
    QString sql = statements(QStringLiteral("%1-table-format-%2.sql").arg(kind).arg(format));
    sql = sql.mid(sql.indexOf(QStringLiteral("CREATE TABLE"))).trimmed();
    // The trailing semicolon is dropped so the statement joins the others at ";\n" and compares
    // with the text read back from sqlite_master.
    return sql.endsWith(u';') ? sql.chopped(1) : sql;
}

void WriteEarlierFile(const QString& path, const QString& key, const EarlierFile& file)
{
    // The format's base file and the listed indexes come first, then the speed indexes and then
    // the run-time tables.
    QStringList sql{statements(QStringLiteral("format-%1-file.sql").arg(file.format)),
                    statements(QStringLiteral("listed-indexes.sql"))};
    sql << indexStatements(file.indexes);
    // A run-time table takes the format of the build that made it, not the file's, so a format-3
    // file after a format-1 build's login gets reminder-table-format-1.sql.
    if (file.reminderTable)
        sql << EarlierRunTimeTable(QStringLiteral("事务提醒"), file.reminderTable);
    if (file.birthdayTable)
        sql << EarlierRunTimeTable(QStringLiteral("srqk"), file.birthdayTable);
    CreateRawFile(path, key, sql.join(QStringLiteral(";\n")));
}

void FillEarlierFile(dao::Database& db, const EarlierFile& file)
{
    FillThePermanentTables(db);
    // The import came with the builds that gave a file the goods index.
    if (file.indexes != None)
        FillEarlierImport(db);
    // Each run-time table present gets one row: a reminder for HY000001, or a birthday on 29
    // February.
    if (file.reminderTable)
        db.execute(QStringLiteral("insert into 事务提醒 values (?, ?, ?, ?, ?)"),
                   {"HY000001", QStringLiteral("张三"), QDate(2023, 5, 17), QStringLiteral("生日问候"), "1"},
                   dao::ExecOption::FailOnError);
    if (file.birthdayTable)
        db.execute(QStringLiteral("insert into srqk values (?, ?)"), {QStringLiteral("张三"), QDate(1980, 2, 29)},
                   dao::ExecOption::FailOnError);
}

void FillEarlierImport(dao::Database& db)
{
    // The day those builds' import read from each date typed: four digits of the year, a month and a
    // day, written with '-', '/' or '.', any day of the calendar.
    const std::map<QString, QDate> days = {
        {"0050-1-1", QDate(50, 1, 1)}, {"0099-12-31", QDate(99, 12, 31)}, {"0001-01-01", QDate(1, 1, 1)},
        {"0099/1/1", QDate(99, 1, 1)}, {"2020-1-2", QDate(2020, 1, 2)},   {"2021.3.4", QDate(2021, 3, 4)},
    };
    // The cells of each workbook row as the import stored them once read (trimmed, the short name
    // in capitals, an empty optional text as a blank), the dates as typed.
    const QStringList members[] = {
        {"M0050", "古一", "GY", "男", "0050-1-1", "110101195001010011", " ", "北京市东城区", "01012345678", " ",
         "2020-1-2", "100010", " "},
        {"M0099", "古二", "GE", "女", "0099-12-31", "110101199912310022", "某公司", "北京市西城区", "01012345679", " ",
         "0099/1/1", "100011", "导入"},
        {"M0001", "古三", "GS", "男", "0001-01-01", "110101200101010033", " ", "北京市海淀区", "01012345670", "g@x.cn",
         "2021.3.4", "100012", " "},
        {"M0098", "古四", "GF", "女", "0099/1/1", "110101199901010044", " ", "北京市朝阳区", "01012345671", " ",
         "0099-12-31", "100013", " "},
    };
    const QStringList staff[] = {
        {"S0050", "员古一", "YGY", "男", "0050-1-1", "110101195001010055", "北京市东城区", "13900000050", " ",
         "0099-12-31", " "},
        {"S0001", "员古二", "YGE", "女", "0001-01-01", "110101200101010066", "北京市西城区", "13900000001", " ",
         "0099/1/1", " "},
    };
    // The row's values as the import bound them: the dates as days, the status "1" after the cells.
    const auto values = [&days](const QStringList& cells, std::initializer_list<int> dates) {
        // Cells at the positions listed in dates become the QDate the days map gives for their
        // text, through at(), which throws std::out_of_range for text not in the map. The rest are
        // bound as text.
        dao::Params v;
        for (int i = 0; i < cells.size(); ++i) {
            if (std::find(dates.begin(), dates.end(), i) == dates.end())
                v.emplace_back(cells[i]);
            else
                v.emplace_back(days.at(cells[i]));
        }
        // The status goes last, so a member's 13 cells become the 14 values of the kh00 insert and
        // a staff row's 11 become the 12 of xs00.
        v.emplace_back("1");
        return v;
    };
    for (const QStringList& m : members) {
        // Member dates sit at positions 4 and 10, the khbd and khrh columns.
        db.execute(
            QStringLiteral("INSERT INTO kh00(khbm,khmc,khjc,khxb,khbd,khsf,khdw,khdz,khdh,khma,khrh,khyz,khbc,khzt) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values(m, {4, 10}), dao::ExecOption::FailOnError);
        // Each member also gets a kh02 row holding its code and a default Currency, added through
        // the khbmi index.
        dao::Recordset points = db.openTable(QStringLiteral("kh02"));
        points.setIndex(QStringLiteral("khbmi"));
        points.addNew();
        points.setValue(0, m[0]);
        points.setValue(1, Currency());
        points.update();
    }
    for (const QStringList& s : staff)
        db.execute(QStringLiteral("INSERT INTO xs00 VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"), values(s, {4, 9}),
                   dao::ExecOption::FailOnError);
}

QStringList PermanentRows(dao::Database& db)
{
    QStringList rows;
    // Tables go in schema order and rows in the order openTable yields them. Each row becomes
    // name:value|value through debugString, so two lists compare value for value.
    for (const dao::TableDef& t : SchemaTables())
        for (dao::Recordset rs = db.openTable(t.name); !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.fieldCount(); ++i)
                values << rs.value(i).debugString();
            rows << t.name + u':' + values.join(u'|');
        }
    return rows;
}

void ExpectConverted(const QString& path, const QString& key, const EarlierFile& file, const QStringList& rows)
{
    // The file must be in the current format, with its own schema, up to date, and with every
    // permanent row unchanged.
    dao::Database db = dao::Database::open(path, key);
    EXPECT_TRUE(db.isCurrentFormat());
    EXPECT_TRUE(HasOwnSchema(db));
    EXPECT_TRUE(IsUpToDate(db));
    EXPECT_EQ(PermanentRows(db), rows);
    const struct
    {
        QString name;
        int madeBy;
    } runTime[] = {{QStringLiteral("事务提醒"), file.reminderTable}, {QStringLiteral("srqk"), file.birthdayTable}};
    for (const auto& t : runTime) {
        SCOPED_TRACE(t.name.toStdString());
        // A table that no build made must still be absent.
        if (!t.madeBy) {
            EXPECT_FALSE(db.tableNames().contains(t.name));
            continue;
        }
        // Whichever build made it, the stored definition must now be the format-3 one.
        EXPECT_EQ(RawSqlColumn(path, key, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(t.name)),
                  QStringList{EarlierRunTimeTable(t.name, 3)});
        // Only a table made by a format-3 build keeps its row; one made by a format-1 or format-2
        // build is expected to be empty.
        EXPECT_EQ(db.openTable(t.name).recordCount(), t.madeBy == 3 ? 1 : 0);
    }
}

}  // namespace ms::test
