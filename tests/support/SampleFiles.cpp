/*
 * Builds sample database files for tests. Filled files get rows in every table through the layer;
 * files of an earlier format are laid out as those builds made them, written through the raw
 * engine. WriteFilledFile picks the route. Format 3 is created through dao::Database with
 * SchemaTables and EnsureUnlistedIndexes. Any other format goes through WriteEarlierBuildFile,
 * which turns each schema table into that format's columns, CHECK constraints, indexes and
 * MSysIndexes rows for CreateRawFile. Either way FillEveryTable then adds the rows.
 * RunSqlcipherShell and AddMemberSql serve tests that reach the file outside the layer.
 */
#include "support/SampleFiles.h"

#include "store/Schema.h"
#include "store/dao/Database.h"
#include "store/dao/SqlParser.h"
#include "support/RawSql.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace ms::test {

namespace {

using dao::FieldDef;
using dao::FieldType;

// Doubles any inner double quote, so a"b becomes "a""b"; the name is taken by value, so the
// replace changes only the copy.
QString quote(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The column definitions of those builds, word for word: format 1 declared texts "ZH" and sized
// them by length(), format 2 declared them NOCASE and sized them by the layer's mslen.
QString earlierColumn(const FieldDef& f, bool required, int format)
{
    const QString n = quote(f.name);
    auto check = [&](int number, const QString& expr) {
        // Constraint names take the form "ms<number>_<field>", so number 3163 on field hwbm gives
        // "ms3163_hwbm".
        return QStringLiteral(" CONSTRAINT %1 CHECK (%2)").arg(quote(QStringLiteral("ms%1_%2").arg(number).arg(f.name)), expr);
    };
    QString s = n + u' ';
    switch (f.type) {
    case FieldType::Text: s += QStringLiteral("TEXT(%1)").arg(f.size); break;
    case FieldType::Memo: s += QStringLiteral("LONGTEXT"); break;
    case FieldType::Currency: s += QStringLiteral("CURRENCY"); break;
    case FieldType::Date: s += QStringLiteral("DATETIME"); break;
    case FieldType::Binary: s += QStringLiteral("LONGBINARY"); break;
    case FieldType::Integer: s += QStringLiteral("SMALLINT"); break;
    // A Long field gets no type word and, below, no checks: only its name and perhaps NOT NULL.
    case FieldType::Long: break;
    }
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
        s += format == 1 ? QStringLiteral(" COLLATE ZH") : QStringLiteral(" COLLATE NOCASE");
    if (required)
        s += QStringLiteral(" NOT NULL");
    // Format 1 counts characters and format 2 counts the text's bytes: '张三' has length 2 but six
    // UTF-8 bytes. Either way, an empty string fails the check.
    const QString notEmpty = format == 1 ? QStringLiteral("length(%1) > 0") : QStringLiteral("length(CAST(%1 AS BLOB)) > 0");
    switch (f.type) {
    case FieldType::Text:
        s += check(13, QStringLiteral("typeof(%1) IN ('text', 'null')").arg(n));
        s += check(3315, notEmpty.arg(n));
        // A TEXT(8) field in format 1 gets CHECK (length("f") <= 8); in format 2 the same bound
        // goes through the layer's mslen.
        s += check(3163, (format == 1 ? QStringLiteral("length(%1) <= %2") : QStringLiteral("mslen(%1) <= %2")).arg(n).arg(f.size));
        break;
    case FieldType::Memo:
        s += check(13, QStringLiteral("typeof(%1) IN ('text', 'null')").arg(n));
        s += check(3315, notEmpty.arg(n));
        break;
    case FieldType::Currency: s += check(13, QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(n)); break;
    case FieldType::Date:
        // The GLOB allows only the shape 'YYYY-MM-DD hh:mm:ss' with loosely bounded digits, so a
        // value such as '2023-19-39 29:59:59' still passes.
        s += check(13, QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                                      "'[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                           .arg(n));
        break;
    case FieldType::Binary: s += check(13, QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(n)); break;
    case FieldType::Integer:
        s += check(13, QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(n));
        // Holds an Integer field to the 16-bit range.
        s += check(3349, QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(n));
        break;
    case FieldType::Long: break;
    }
    return s;
}

}  // namespace

void FillEveryTable(dao::Database& db)
{
    FillThePermanentTables(db);
    // Files written with their run-time tables already hold srqk, so the table is made only where
    // it is absent.
    if (!db.tableNames().contains(QStringLiteral("srqk")))
        db.execute(QString::fromUtf16(BirthdayTableStatement));
    // 29 February 1980 is a leap day.
    db.execute(QStringLiteral("insert into srqk values (?, ?)"), {QStringLiteral("张三"), QDate(1980, 2, 29)},
               dao::ExecOption::FailOnError);
    const QDate day(2023, 5, 17);
    // Query "000" is stored with four values, one for each ?: the dates 17 May and 22 May 2023
    // (five days on), the pattern "*HY*" and the amount 1.
    db.createQueryDef(QStringLiteral("000"),
                      QStringLiteral("select d.hwbm, sum(d.xsje) as xsje from hw01 d where d.hwsj between ? and ? "
                                     "and d.khbm like ? group by d.hwbm having sum(d.cksl) >= ?"),
                      {day, day.addDays(5), "*HY*", *ms::Currency::parse(QStringLiteral("1"))});
    db.createQueryDef(QStringLiteral("yhmc"), QStringLiteral("select passuser from usepa"));
}

dao::Params MemberRow(const QString& code, const QString& name, const QString& status)
{
    // Fourteen values in the column order of kh00, matching AddMember's fourteen placeholders.
    return {code, name, QStringLiteral("ZS"), QStringLiteral("男"), QDate(1990, 5, 6),
            QStringLiteral("110101199005060011"), QStringLiteral(" "), QStringLiteral("北京市东城区"),
            QStringLiteral("01012345678"), QStringLiteral(" "), QDate(2020, 1, 2),
            QStringLiteral("100010"), QStringLiteral(" "), status};
}

const QString AddMember = QStringLiteral("insert into kh00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QString AddMemberSql(const QString& code, const QString& name, const QString& status)
{
    QStringList values;
    for (const dao::Value& v : MemberRow(code, name, status)) {
        // Dates are written as the layer stores them, using only the date part at time 0; every
        // other value is written as its text.
        const QString text = v.kind() == dao::Value::Kind::DateTime
                                 ? QString::fromLatin1(dao::StoredDateText(v.datePart(), 0))
                                 : v.toText();
        // Each value goes in single quotes with inner quotes doubled, so O'Neil becomes 'O''Neil'.
        values << u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return QStringLiteral("INSERT INTO kh00 VALUES (%1);").arg(values.join(QStringLiteral(", ")));
}

// Chinese text, dates, money, pictures, as a shop's file holds them.
void FillThePermanentTables(dao::Database& db)
{
    const QDate day(2023, 5, 17);
    const auto money = [](const char* text) { return *ms::Currency::parse(QString::fromLatin1(text)); };
    // The first member's notes span two lines with a CR LF between them.
    db.execute(QStringLiteral("insert into kh00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {"HY000001", QStringLiteral("张三"), "ZS", QStringLiteral("男"), QDate(1980, 2, 29), "110101198002290011",
                QStringLiteral("北京某公司"), QStringLiteral("北京市东城区"), "13900000000", "zs@example.com", day, "100010",
                QStringLiteral("老会员\r\n第二行"), "1"},
               dao::ExecOption::FailOnError);
    // A cancelled member whose optional texts were left empty: blanks, as the windows store them.
    db.execute(QStringLiteral("insert into kh00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {"hy000002", QStringLiteral("李四"), "LS", QStringLiteral("女"), QDate(1975, 12, 31), "110101197512310022",
                " ", QStringLiteral("北京市西城区"), "13900000001", " ", day, " ", " ", "2"},
               dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into xs00 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {"YG001", QStringLiteral("王五"), "WW", QStringLiteral("男"), QDate(1990, 1, 1), "110101199001010033",
                QStringLiteral("北京市海淀区"), "13900000002", " ", day, " ", "1"},
               dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into hw00 values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {"SP00001", QStringLiteral("可乐"), QStringLiteral("饮料"), "500ML", QStringLiteral("杭州"), QStringLiteral("瓶"),
                money("3.5"), money("0.25"), "  "},
               dao::ExecOption::FailOnError);
    // Three hw01 rows on consecutive days. The first holds 100 and 250.5 with marker "2" and a
    // blank member; the next two belong to HY000001 with 2 and 7 and marker "4".
    for (int i = 0; i < 3; ++i)
        db.execute(QStringLiteral("insert into hw01 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {day.addDays(i), "SP00001", i ? "HY000001" : " ", i ? "  " : " ", "YG001",
                    i ? QStringLiteral("销售") : QStringLiteral("采购入库"), money(i ? "0" : "100"), money(i ? "0" : "250.5"),
                    money(i ? "2" : "0"), money("0"), money(i ? "7" : "0"), i ? "4" : "2"},
                   dao::ExecOption::FailOnError);
    // The totals agree with hw01: 4 is the two rows of 2, and 96 is 100 − 4.
    db.execute(QStringLiteral("insert into hw02 values (?, ?, ?, ?, ?)"),
               {"SP00001", money("100"), money("250.5"), money("4"), money("96")}, dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into hw03 values (?, ?)"), {"SP00001", QByteArray("\x89PNG\0\1\2", 7)},
               dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into kh02 values (?, ?, ?)"), {"HY000001", money("12.5"), QByteArray("pic")},
               dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into hw04 values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {"DD0000001", QStringLiteral("供货商"), "SP00001", day, day, "YG001", money("10"), money("0"), "A", "A", " "},
               dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into kh03 values (?, ?, ?, ?, ?)"),
               {"HY000001", day, QStringLiteral("存款"), money("500"), money("0")}, dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into kh04 values (?, ?, ?, ?, ?, ?)"),
               {"HY000001", day, QStringLiteral("生日问候"), "1", " ", day}, dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into uselz values (?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("某商店"), "TAX01", QStringLiteral("某路1号"), "010-1", QStringLiteral("某银行"), "6222"},
               dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into usezl values (?, ?, ?, ?, ?)"),
               {" ", " ", " ", QByteArray("BM picture bytes"), dao::Value::integer(-7)}, dao::ExecOption::FailOnError);
    db.execute(QStringLiteral("insert into usepa values (?, ?, ?)"), {"Admin", "digest-form", dao::Value::integer(1)},
               dao::ExecOption::FailOnError);
}

QString RunSqlcipherShell(const QString& path, const QString& key, const QString& statements)
{
    QProcess p;
    // The shell's path is fixed at /usr/bin/sqlcipher.
    p.start(QStringLiteral("/usr/bin/sqlcipher"), {QStringLiteral("-batch"), path});
    p.waitForStarted();
    // The key and page size go in on standard input ahead of the statements, so they take effect
    // before anything else runs.
    p.write((QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_page_size = 4096;\n").arg(key) + statements).toUtf8());
    p.closeWriteChannel();
    // Waits up to 30 s. Standard output and standard error come back joined and trimmed, and the
    // result is empty if the shell never ran.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

void WriteEarlierBuildFile(const QString& path, const QString& key, int format, bool runTimeTables)
{
    QStringList sql;
    // The three MSys tables come first; the locale row is written for every format, the format row
    // only above 1.
    sql << QStringLiteral("CREATE TABLE \"MSysInfo\" (\"name\" TEXT NOT NULL PRIMARY KEY, \"value\" TEXT)");
    sql << QStringLiteral("CREATE TABLE \"MSysIndexes\" (\"tbl\" TEXT NOT NULL, \"seq\" INTEGER NOT NULL, "
                          "\"name\" TEXT NOT NULL, \"physical\" TEXT NOT NULL, \"required\" INTEGER NOT NULL, "
                          "\"isunique\" INTEGER NOT NULL, \"clustered\" INTEGER NOT NULL)");
    sql << QStringLiteral("CREATE TABLE \"MSysQueries\" (\"name\" TEXT NOT NULL COLLATE %1 UNIQUE, "
                          "\"sql\" TEXT NOT NULL, \"params\" BLOB)")
               .arg(format == 1 ? QStringLiteral("ZH") : QStringLiteral("NOCASE"));
    sql << QStringLiteral("INSERT INTO \"MSysInfo\" VALUES ('locale', ';LANGID=0x0804;CP=936;COUNTRY=0')");
    if (format > 1)
        sql << QStringLiteral("INSERT INTO \"MSysInfo\" VALUES ('format', %1)").arg(format);
    for (const dao::TableDef& t : SchemaTables()) {
        QStringList required;
        // Any column that an index names is declared NOT NULL.
        for (const dao::IndexDef& ix : t.indexes)
            required << ix.fields;
        QStringList cols;
        for (const FieldDef& f : t.fields)
            cols << earlierColumn(f, required.contains(f.name), format);
        sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(t.name), cols.join(QStringLiteral(", ")));
        for (int i = 0; i < t.indexes.size(); ++i) {
            const dao::IndexDef& ix = t.indexes[i];
            // Each index gets a physical name "<table>.<index>", so index "x" on hw00 becomes
            // "hw00.x".
            const QString physical = t.name + u'.' + ix.name;
            QStringList fields;
            for (const QString& f : ix.fields)
                fields << quote(f);
            sql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quote(physical), quote(t.name),
                            fields.join(QStringLiteral(", ")));
            // Records each index with its position i as seq, required always 1, and the unique and
            // clustered flags as 0 or 1.
            sql << QStringLiteral("INSERT INTO \"MSysIndexes\" VALUES ('%1', %2, '%3', '%4', 1, %5, %6)")
                       .arg(t.name)
                       .arg(i)
                       .arg(ix.name, physical)
                       .arg(ix.unique ? 1 : 0)
                       .arg(ix.clustered ? 1 : 0);
        }
    }
    if (runTimeTables)
        for (const char16_t* statement : {ReminderTableStatement, BirthdayTableStatement}) {
            // The run-time tables' columns come from parsing their own CREATE statements, and none
            // is declared NOT NULL.
            const dao::TableDef t = dao::sql::SqlParser::parse(QString::fromUtf16(statement)).definition;
            QStringList cols;
            for (const FieldDef& f : t.fields)
                cols << earlierColumn(f, false, format);
            sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(t.name), cols.join(QStringLiteral(", ")));
        }
    // Format 2 files had the indexes for speed of their day.
    if (format == 2)
        sql << QStringLiteral(
            "CREATE INDEX \"hw01.hwbmsj\" ON \"hw01\" (\"hwbm\", \"hwsj\", \"rkjy\", \"rksl\", \"rkje\", \"cksl\", \"ckje\");"
            "CREATE INDEX \"hw01.khbmsj\" ON \"hw01\" (\"khbm\", \"hwsj\");"
            "CREATE INDEX \"hw01.fxsj\" ON \"hw01\" (\"hwsj\", \"hwbm\", \"rkjy\", \"cksl\", \"ckje\", \"kcbz\") "
            "WHERE (trim(\"kcbz\") COLLATE NOCASE) = ('3' COLLATE NOCASE)");
    // All statements are joined by ";\n" and run by CreateRawFile in one transaction, so a refusal
    // leaves nothing half made.
    CreateRawFile(path, key, sql.join(QStringLiteral(";\n")));
}

void WriteFilledFile(const QString& path, const QString& key, int format)
{
    // Removes any earlier file first, so both routes start from nothing.
    QFile::remove(path);
    // Any format other than 3 takes the earlier-build route with its run-time tables, then is
    // opened through the layer for the rows.
    if (format == 3) {
        dao::Database db = dao::Database::create(path, key);
        for (const dao::TableDef& t : SchemaTables())
            db.createTable(t);
        EnsureUnlistedIndexes(db);
        FillEveryTable(db);
        return;
    }
    WriteEarlierBuildFile(path, key, format, true);
    dao::Database db = dao::Database::open(path, key);
    FillEveryTable(db);
}

}  // namespace ms::test
