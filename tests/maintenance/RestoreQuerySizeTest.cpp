#include "maintenance/BackupWindowEnv.h"
#include "store/DbKey.h"
#include "store/dao/QueryParameters.h"
#include "store/dao/SqlParser.h"
#include "support/PeakMemory.h"
#include "support/RawSql.h"
#include "support/StatementShapes.h"

#include <QFile>

#include <functional>

using namespace ms;
using namespace ms::test;

namespace {

const QString kNotDataFile = QStringLiteral("所选文件不是本系统的数据文件，不能恢复数据。");

// A backup's saved query of any size: taken back within the bounds of a statement, else the
// backup refused.
class RestoreQuerySizeTest : public BackupWindowEnv
{
protected:
    RestoreQuerySizeTest() : BackupWindowEnv(0) {}

    // A copy of the backup with one saved query more, its text made by the engine's expression.
    QString withSavedQuery(const QString& backup, const QString& textExpression)
    {
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        EXPECT_TRUE(QFile::copy(backup, crafted));
        ExecRawSql(crafted, DatabaseKey(),
                   QStringLiteral("INSERT INTO \"MSysQueries\" (name, sql, params) VALUES ('001', %1, X'0100000000');")
                       .arg(textExpression));
        return crafted;
    }
    // A backup of the data file made by the window, which is then set to restore.
    QString soundBackup(Frmcopy* w)
    {
        const QString sound = inD(QStringLiteral("sound.mdb"));
        copyWith(w, sound);
        EXPECT_TRUE(boxes.empty());
        selectRestore(w);
        return sound;
    }
    static QString literal(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

    // A copy of the backup with the saved queries stored in it through the layer, in their order.
    QString withSavedQueries(const QString& backup, const QList<dao::QueryDef>& queries)
    {
        const QString crafted = inD(QStringLiteral("crafted.mdb"));
        QFile::remove(crafted);
        EXPECT_TRUE(QFile::copy(backup, crafted));
        dao::Database db = dao::Database::open(crafted, DatabaseKey());
        db.deleteQueryDefs();
        for (const dao::QueryDef& q : queries)
            db.createQueryDef(q.name, q.sql, q.parameters);
        return crafted;
    }

    // The refusal's box opens with the sentence (what was found may follow it); the data file
    // as it was, nothing left beside it, the window ready.
    void expectBackupRefused(Frmcopy* w, const QString& crafted)
    {
        const QByteArray before = readFile(dbPath());
        copyWith(w, crafted);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(kNotDataFile)) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(readFile(dbPath()), before);
        EXPECT_TRUE(leftovers(dataFolder()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
        expectReady(w);
    }
};

// A remark of n characters as a shop types one, lines and all.
QString remark(qsizetype n)
{
    const QString line = QStringLiteral("会员备注：每月来店两次，喜欢绿茶 Green tea 1 kg；");
    QString text;
    text.reserve(n);
    while (text.size() < n)
        text += line + QStringLiteral("\r\n");
    text.truncate(n);
    return text;
}

// As a query box gives it to a search: found anywhere in the field.
QString anywhere(const QString& text) { return u'*' + text + u'*'; }

// The characters of one piece of a value read a piece at a time.
constexpr qsizetype kPiece = dao::ParameterPieceBytes / 2;

const QString kRemarkSearch = QStringLiteral("select khbm from kh00 where khbc like ?");

}  // namespace

TEST_F(RestoreQuerySizeTest, ASavedQueryAtTheBoundComesBackAndOnePastItRefusesTheBackup)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    for (const StatementShape& s : StatementShapes()) {
        SCOPED_TRACE(s.what);
        const QString atBound = s.statement(s.bound);
        copyWith(w, withSavedQuery(sound, literal(atBound)));
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(open().queryDef(QStringLiteral("001")).sql, atBound);
        expectBackupRefused(w, withSavedQuery(sound, literal(s.statement(s.bound + 1))));
    }
    // The texts that once ended the restore: 8 000 nested parentheses (16 KB), and a chain of
    // 2 000 000 terms (4 MB), made by the engine (a statement of it is at most 1 000 000 bytes).
    SCOPED_TRACE("the texts that once ended the restore");
    expectBackupRefused(w, withSavedQuery(sound, literal(ShapeNamed("nested parentheses").statement(8000))));
    expectBackupRefused(w, withSavedQuery(sound, QStringLiteral("'select 1' || replace(hex(zeroblob(1999999)), '00', '+1')")));
}

// A text far past the bound is judged by its size, never read whole: the box says what it says of a
// text one past the bound.
TEST_F(RestoreQuerySizeTest, ASavedQueryTextFarPastTheBoundIsRefusedWithoutBeingReadWhole)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    const QString past = QStringLiteral("'select 1 ' || replace(hex(zeroblob(%1)), '00', '+1')");
    copyWith(w, withSavedQuery(sound, past.arg(dao::sql::MaxLength / 2)));
    ASSERT_EQ(boxes.count(), 1);
    const QString onePast = boxes.last().prompt;
    EXPECT_TRUE(onePast.endsWith(QStringLiteral("（语句超过 16384 个字符）。"))) << onePast.toStdString();
    // 48 MB.
    const QString crafted = withSavedQuery(sound, past.arg(24 << 20));
    const long peakMb = PeakKbDuring([&] { expectBackupRefused(w, crafted); }) / 1024;
    EXPECT_EQ(boxes.last().prompt, onePast);
    EXPECT_LT(peakMb, 16);
}

// A search keeps the texts of its boxes whole, of any length: a saved query whose values make its
// row larger than the check reads whole comes back as the layer stored it, under either key.
TEST_F(RestoreQuerySizeTest, ASavedQueryWithValuesOfAnySizeComesBackUnderEitherKey)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    // A character outside the Basic Multilingual Plane after one inside it, again and again: a pair
    // straddles the end of every piece.
    QString pairs = QStringLiteral("a");
    for (int i = 0; i < 300000; ++i)
        pairs += QStringLiteral("😀");
    const dao::QueryDef large{QStringLiteral("000"), kRemarkSearch, {anywhere(remark(530000))}};
    struct Case
    {
        const char* what;
        QList<dao::QueryDef> queries;
    };
    const Case cases[] = {
        {"a text of 530 000 characters", {large}},
        {"several values, each large",
         {{QStringLiteral("000"),
           QStringLiteral("select khbm from kh00 where khbm like ? and khbc like ? and khdz like ? and khbd between ? and ? "
                          "and khrh = ?"),
           {anywhere(remark(400000)), anywhere(remark(300000)), anywhere(remark(600000)), QDate(1966, 1, 1),
            QDate(2026, 12, 31), dao::Value()}}}},
        {"a text of 40 MB", {{QStringLiteral("000"), kRemarkSearch, {anywhere(remark(20 << 20))}}}},
        {"pairs across every piece", {{QStringLiteral("000"), kRemarkSearch, {pairs}}}},
        {"bytes of 2 MB and a large text",
         {{QStringLiteral("000"), QStringLiteral("select khbm from kh00 where ? is not null and khbc like ?"),
           {QByteArray(2 << 20, '\x7f'), anywhere(remark(600000))}}}},
        {"a query selecting from one with a large value",
         {large, {QStringLiteral("001"), QStringLiteral("select khbm from 000 where khbm = ?"), {QStringLiteral("M0001")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString crafted = withSavedQueries(sound, c.queries);
        for (const QString& chosen : {crafted, asAnotherPCsBackup(crafted, QStringLiteral("crafted other pc.mdb"))}) {
            SCOPED_TRACE(chosen.toStdString());
            copyWith(w, chosen);
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.left(300).toStdString();
            dao::Database db = open();
            ASSERT_EQ(db.queryDefNames().size(), c.queries.size());
            for (const dao::QueryDef& q : c.queries) {
                const dao::QueryDef restored = db.queryDef(q.name);
                EXPECT_EQ(restored.sql, q.sql);
                EXPECT_TRUE(restored.parameters == q.parameters) << q.name.toStdString();
            }
        }
    }
}

// The values of a large row are judged by the rules of a small one, a piece at a time: half of a
// surrogate pair at the end or the start of a piece, or elsewhere, a length declared past the values,
// more values than the statement has parameters, each refuses the backup with what a small value's
// fault says; the same value made whole comes back.
TEST_F(RestoreQuerySizeTest, ALargeValueIsJudgedAsASmallOneIs)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    const QString found =
        notADataFileBox(QStringLiteral("表 MSysQueries 中名为 000 的保存查询，字段 params 不是本系统写的参数值。"));
    const QChar high(u'\xD83D'), low(u'\xDE00'), other(u'x');
    const QString pair = QString(high) + low, firstAlone = QString(high) + other, secondAlone = QString(other) + low,
                  half(high);
    // The text of n characters with the characters from `at` on put in place.
    const auto with = [](qsizetype n, qsizetype at, const QString& put) { return remark(n).replace(at, put.size(), put); };
    struct Fault
    {
        const char* what;
        std::function<QString(qsizetype n)> sound, faulty;
        QString edit = {};  // a change past the layer, of the faulty copy only
    };
    const QString two = QStringLiteral("select khbm from kh00 where khbc like ? and khdz like ?");
    const Fault faults[] = {
        {"a pair's first half at the end of a piece",
         [&](qsizetype n) { return with(n, n < kPiece ? n / 2 : kPiece - 1, pair); },
         [&](qsizetype n) { return with(n, n < kPiece ? n / 2 : kPiece - 1, firstAlone); }},
        {"a pair's second half alone at the start of a piece",
         [&](qsizetype n) { return with(n, n < kPiece ? n / 2 : kPiece - 1, pair); },
         [&](qsizetype n) { return with(n, n < kPiece ? n / 2 : kPiece - 1, secondAlone); }},
        {"half a pair within a piece", [&](qsizetype n) { return with(n, n / 2 + 7, pair); },
         [&](qsizetype n) { return with(n, n / 2 + 7, half); }},
        {"half a pair as the last character", [&](qsizetype n) { return with(n, n - 2, pair); },
         [&](qsizetype n) { return with(n, n - 1, half); }},
        {"a length declared past the values", [](qsizetype n) { return remark(n); }, [](qsizetype n) { return remark(n); },
         QStringLiteral("UPDATE \"MSysQueries\" SET params = substr(params, 1, length(params) - 2);")},
    };
    for (const qsizetype n : {qsizetype(40), qsizetype(530000)}) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(f.what) + ", " + std::to_string(n) + " characters");
            copyWith(w, withSavedQueries(sound, {{QStringLiteral("000"), kRemarkSearch, {f.sound(n)}}}));
            EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
            const QString faulty = withSavedQueries(sound, {{QStringLiteral("000"), kRemarkSearch, {f.faulty(n)}}});
            if (!f.edit.isEmpty())
                ExecRawSql(faulty, DatabaseKey(), f.edit);
            const QByteArray before = readFile(dbPath());
            copyWith(w, faulty);
            expectRefused(w, found, before, 64);
        }
        // More values than the statement has parameters.
        SCOPED_TRACE(std::to_string(n) + " characters in each of two values");
        const QString crafted = withSavedQueries(sound, {{QStringLiteral("000"), two, {remark(n), remark(n)}}});
        copyWith(w, crafted);
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        ExecRawSql(crafted, DatabaseKey(), QStringLiteral("UPDATE \"MSysQueries\" SET sql = %1;").arg(literal(kRemarkSearch)));
        const QByteArray before = readFile(dbPath());
        copyWith(w, crafted);
        expectRefused(w, found, before, 64);
    }
}

// A value of 200 MB is judged a piece at a time: the check holds little more than the engine's
// cache of pages, which its integrity check fills.
TEST_F(RestoreQuerySizeTest, AValueOf200MBIsJudgedInBoundedMemory)
{
    Frmcopy* w = openWindow();
    const QString sound = soundBackup(w);
    const QString crafted = inD(QStringLiteral("crafted.mdb"));
    QFile::remove(crafted);
    ASSERT_TRUE(QFile::copy(sound, crafted));
    // One text of 100 000 000 characters (U+0000, as builds whose boxes pasted a NUL kept it).
    constexpr int bytes = 200000000;
    ExecRawSql(crafted, DatabaseKey(),
               QStringLiteral("DELETE FROM \"MSysQueries\"; INSERT INTO \"MSysQueries\" (name, sql, params) "
                              "VALUES ('000', %1, zeroblob(%2));")
                   .arg(literal(kRemarkSearch))
                   .arg(bytes + 10));
    const QByteArray head = QByteArray::fromHex("010000000101") + QByteArray::fromHex(QByteArray::number(bytes, 16).rightJustified(8, '0'));
    WriteRawBytes(crafted, DatabaseKey(), QStringLiteral("MSysQueries"), QStringLiteral("params"),
                  RawSqlColumn(crafted, DatabaseKey(), QStringLiteral("SELECT rowid FROM \"MSysQueries\"")).value(0).toLongLong(),
                  0, head);
    const long peakMb = PeakKbDuring([&] { copyWith(w, crafted); }) / 1024;
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_LT(peakMb, 96);
    EXPECT_EQ(RawSqlColumn(dbPath(), DatabaseKey(), QStringLiteral("SELECT length(params) FROM \"MSysQueries\"")),
              QStringList{QString::number(bytes + 10)});
    // Half a pair at its very end refuses it, judged as far.
    WriteRawBytes(crafted, DatabaseKey(), QStringLiteral("MSysQueries"), QStringLiteral("params"),
                  RawSqlColumn(crafted, DatabaseKey(), QStringLiteral("SELECT rowid FROM \"MSysQueries\"")).value(0).toLongLong(),
                  bytes + 8, QByteArray::fromHex("D83D"));
    const QByteArray before = readFile(dbPath());
    copyWith(w, crafted);
    expectRefused(w, notADataFileBox(QStringLiteral("表 MSysQueries 中名为 000 的保存查询，字段 params 不是本系统写的参数值。")),
                  before, 64);
}
