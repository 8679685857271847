#include "maintenance/BackupWindowEnv.h"
#include "store/DbKey.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"

using namespace ms;
using namespace ms::test;

namespace {

constexpr int kTodaysFormat = 3;

// What the box says below its sentence reads as text on its own lines, whatever names the file
// gives; and where the file says another format than its tables are of, it names the format row.
class RestoreFindingTextTest : public BackupWindowEnv
{
protected:
    RestoreFindingTextTest() : BackupWindowEnv(0) {}

    // A backup in the format given with a row in every table, the run-time tables and the saved
    // queries of a search.
    QString soundFile(int format)
    {
        const QString path = inD(QStringLiteral("sound %1.mdb").arg(format));
        WriteFilledFile(path, DatabaseKey(), format);
        return path;
    }

    // A change to a copy of a sound backup past the layer, and the whole box its restore shows.
    struct Change
    {
        const char* what;
        QString statements, box;
    };

    // Each change made to a fresh copy of the file in turn is refused with its box: the data file
    // as it was, the window ready again.
    void expectEachRefused(Frmcopy* w, const QString& sound, const QList<Change>& changes)
    {
        const QByteArray before = readFile(dbPath());
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            const QString crafted = freshCopy(sound, QStringLiteral("crafted.mdb"));
            ExecRawSql(crafted, DatabaseKey(), c.statements);
            copyWith(w, crafted);
            expectRefused(w, c.box, before, 64);
        }
        // The sound file itself comes back.
        copyWith(w, sound);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    }
};

QString repeated(const char* s, int n) { return QString::fromUtf8(s).repeated(n); }

// A member added by hand without the short name the member window always writes, under the code.
QString memberWithCode(const QString& code)
{
    return QStringLiteral("INSERT INTO kh00 (khbm, khmc, khzt) VALUES (%1, '李四', '1');").arg(code);
}

QString memberFinding(const QString& code)
{
    return notADataFileBox(QStringLiteral("表 kh00 中编码为 %1 的一行，字段 khjc 是空值（Null）。").arg(code));
}

// A saved query as the layer stores one without parameters, past the layer.
QString savedQuery(const QString& name, const QString& statement)
{
    return QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('%1', '%2', X'0100000000');")
        .arg(name, statement);
}

}  // namespace

// A code or a name holding a line break, a direction character, a NUL or a zero-width one shows
// them as marks, on the box's one line of what was found; a long one is cut with "…".
TEST_F(RestoreFindingTextTest, TheNamesAndCodesOfTheBackupShowInTheBoxAsText)
{
    const QString face = QStringLiteral("\U0001F600");
    const QList<Change> changes = {
        {"a member code with a line break and the box's own heading",
         memberWithCode(QStringLiteral("'M1' || char(10) || '发现的问题：多出了表 x'")),
         memberFinding(QStringLiteral("M1<U+000A>发现的问题：多出了表 x"))},
        {"a member code with a right-to-left override", memberWithCode(QStringLiteral("'M2' || char(8238) || 'cba'")),
         memberFinding(QStringLiteral("M2<U+202E>cba"))},
        {"a member code with a NUL", memberWithCode(QStringLiteral("CAST(X'4D33003334' AS TEXT)")),
         memberFinding(QStringLiteral("M3<U+0000>34"))},
        {"a member code with a zero-width joiner", memberWithCode(QStringLiteral("'M4' || char(8205) || '5'")),
         memberFinding(QStringLiteral("M4<U+200D>5"))},
        {"a member code of direction characters and breaks only",
         memberWithCode(QStringLiteral("char(8206, 8207, 8294, 8297, 1564, 8232, 8233, 133, 155, 127)")),
         memberFinding(QStringLiteral("<U+200E><U+200F><U+2066><U+2069>…"))},
        {"a table named with 2 000 characters",
         QStringLiteral("CREATE TABLE \"%1\" (a TEXT);").arg(repeated("长", 2000)),
         notADataFileBox(QStringLiteral("多出了表 %1…。").arg(repeated("长", 39)))},
        {"a table whose name has a pair of surrogates at the cut",
         QStringLiteral("CREATE TABLE \"%1%2BB\" (a TEXT);").arg(repeated("A", 38), face),
         notADataFileBox(QStringLiteral("多出了表 %1%2…。").arg(repeated("A", 38), face))},
        {"a trigger named with a line break and the box's own heading",
         QStringLiteral("CREATE TRIGGER \"x\r\n发现的问题：y\" AFTER INSERT ON kh04 BEGIN SELECT 1; END;"),
         notADataFileBox(QStringLiteral("多出了触发器 x<U+000D><U+000A>发现的问题：y。"))},
        {"a view named with isolates", QStringLiteral("CREATE VIEW \"v%1abc%2\" AS SELECT 1;").arg(QChar(0x2067), QChar(0x2069)),
         notADataFileBox(QStringLiteral("多出了视图 v<U+2067>abc<U+2069>。"))},
        {"a column added under a name of zero-width spaces",
         QStringLiteral("ALTER TABLE kh04 ADD COLUMN \"c%1\" TEXT;").arg(repeated("\u200B", 100)),
         notADataFileBox(QStringLiteral("表 kh04 与本系统的不同：多出了字段 c%1…。").arg(repeated("<U+200B>", 4)))},
        {"a saved query reading a table named with 2 000 characters",
         savedQuery(QStringLiteral("001"), QStringLiteral("select * from ") + repeated("t", 2000)),
         notADataFileBox(QStringLiteral("表 MSysQueries 中名为 001 的保存查询，本系统不会保存它：找不到输入表或查询“%1…”。")
                             .arg(repeated("t", 39)))},
        {"a saved query reading a table named with a line break",
         savedQuery(QStringLiteral("001"), QStringLiteral("select * from [a\n发现的问题：b]")),
         notADataFileBox(QStringLiteral("表 MSysQueries 中名为 001 的保存查询，本系统不会保存它：找不到输入表或查询“a<U+000A>发现的问题：b”。"))},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    expectEachRefused(w, soundFile(kTodaysFormat), changes);
}

// Where the format row alone was changed, the file's tables are wholly those of another format
// than it says: the box names that row, not a table of the format it says.
TEST_F(RestoreFindingTextTest, AFormatRowChangedAloneIsWhatTheBoxNames)
{
    const QString differs = notADataFileBox(QStringLiteral("表 MSysInfo 中名为 format 的一行，与本系统的不同。"));
    const QString missing = notADataFileBox(QStringLiteral("表 MSysInfo 中缺少名为 format 的一行。"));
    const QString later = QStringLiteral("所选文件是本系统较新的版本建立的，这个版本的程序不能恢复它。");
    const auto set = [](const char* value) {
        return QStringLiteral("UPDATE MSysInfo SET value = %1 WHERE name = 'format';").arg(QLatin1String(value));
    };
    const QString removed = QStringLiteral("DELETE FROM MSysInfo WHERE name = 'format';");
    const auto added = [](const char* value) {
        return QStringLiteral("INSERT INTO MSysInfo VALUES ('format', %1);").arg(QLatin1String(value));
    };
    struct Case
    {
        int format;
        QList<Change> changes;
    };
    const Case cases[] = {
        {3,
         {{"2", set("'2'"), differs},
          {"1", set("'1'"), differs},
          {"4x", set("'4x'"), differs},
          {"2x", set("'2x'"), differs},
          {"0", set("'0'"), differs},
          {"2 as bytes", set("CAST('2' AS BLOB)"), differs},
          {"3 as bytes", set("CAST('3' AS BLOB)"), differs},
          {"4 as bytes", set("CAST('4' AS BLOB)"), differs},
          {"none", removed, missing},
          {"a later format", set("'4'"), later}}},
        {2,
         {{"3", set("'3'"), differs},
          {"1", set("'1'"), differs},
          {"none", removed, missing},
          {"a later format", set("'4'"), later}}},
        {1, {{"2", added("'2'"), differs}, {"3", added("'3'"), differs}, {"a later format", added("'4'"), later}}},
    };
    Frmcopy* w = openWindow();
    selectRestore(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        expectEachRefused(w, soundFile(c.format), c.changes);
    }
}
