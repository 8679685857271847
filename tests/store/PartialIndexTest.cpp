#include "store/dao/Transaction.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

using namespace ms::dao;

namespace {

class PartialIndex : public ms::test::DbFixture
{
protected:
    void SetUp() override
    {
        db = open();
        // Kinds of movement as the windows write them, and as another tool might have: with blanks.
        const char* kinds[] = {"3", "2", " 3", "4", "3 ", "3", "2", "3"};
        Transaction together(db);
        db.execute(QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values ('SP01', '可乐', ' ')"), {},
                   ExecOption::FailOnError);
        for (int i = 0; i < int(std::size(kinds)); ++i)
            db.execute(QStringLiteral("insert into hw01 (hwsj, hwbm, khbm, hwdd, xsbm, rkjy, rksl, rkje, cksl, ckje, xsje, kcbz) "
                                      "values (?, 'SP01', ' ', ' ', ' ', '报损', 0, 0, ?, 0, 0, ?)"),
                       {QDate(2024, 1, 1 + i), i, QString::fromLatin1(kinds[i])}, ExecOption::FailOnError);
        // Order lines of kind "A" in either case, and one of kind "B".
        const char* lines[] = {"A", "a", "B", "A"};
        for (int i = 0; i < int(std::size(lines)); ++i)
            db.execute(QStringLiteral("insert into hw04 (ddhm, khmc, hwbm, fssj, jhsj, xsbm, spsl, jhsl, hwbz, czbz, bcsm) "
                                      "values (?, 'x', 'SP01', ?, ?, 'S1', ?, 0, ?, 'A', ' ')"),
                       {QStringLiteral("DD%1").arg(i), QDate(2024, 2, 1 + i), QDate(2024, 2, 1 + i), i,
                        QString::fromLatin1(lines[i])},
                       ExecOption::FailOnError);
        together.commit();
        // A partial index whose text has a letter, as another speed index of the file could.
        db.ensureUnlistedIndex(QStringLiteral("hw04"), QStringLiteral("kinda"), {QStringLiteral("fssj"), QStringLiteral("spsl")},
                               QStringLiteral("(trim(\"hwbz\") COLLATE NOCASE) = ('A' COLLATE NOCASE)"));
        db.close();
        db = open();
    }

    // The first field of every row, as whole numbers, in order.
    std::vector<long long> numbers(const QString& statement, const Params& params = {})
    {
        std::vector<long long> out;
        for (Recordset rs = db.openRecordset(statement, params); !rs.eof(); rs.moveNext())
            out.push_back(rs.value(0).toLong());
        return out;
    }

    Database db;
};

}  // namespace

TEST_F(PartialIndex, AnEqualityWithABlankFreeTextReadsThePartialIndexAndKeepsItsRows)
{
    struct Case
    {
        const char* statement;
        std::vector<long long> rows;
        const char* index;  // the partial index the plan reads, or none
    };
    const Case cases[] = {
        // The non-sales stock-out window's list: the kind as written, never trimmed.
        {"select hw01.cksl, hw01.hwsj, hw01.hwbm, hw00.hwmc, hw01.rkjy, hw01.ckje from hw01 inner join hw00 on "
         "hw01.hwbm = hw00.hwbm where hw01.kcbz = '3' and hw01.hwsj >= ? order by hw01.hwsj, hw01.hwbm",
         {0, 5, 7}, "hw01.fxsj"},
        {"select d.cksl from hw01 d where '3' = d.kcbz and d.hwsj >= ? order by d.hwsj", {0, 5, 7}, "hw01.fxsj"},
        {"select cksl from hw01 where hwsj >= ? and (kcbz = '3' and cksl > 1) order by hwsj", {5, 7}, "hw01.fxsj"},
        // Trimmed, as the stock-out query writes it: the blanks' rows too.
        {"select cksl from hw01 where trim(kcbz) = '3' and hwsj >= ? order by hwsj", {0, 2, 4, 5, 7}, "hw01.fxsj"},
        // No implication: a text with a blank, another text, an alternative.
        {"select cksl from hw01 where kcbz = ' 3' and hwsj >= ? order by hwsj", {2}, nullptr},
        {"select cksl from hw01 where kcbz = '2' and hwsj >= ? order by hwsj", {1, 6}, nullptr},
        {"select cksl from hw01 where (kcbz = '3' or kcbz = '4') and hwsj >= ? order by hwsj", {0, 3, 5, 7}, nullptr},
        // Equal but for the case of a letter.
        {"select spsl from hw04 where hwbz = 'a' and fssj >= ? order by fssj", {0, 1, 3}, "hw04.kinda"},
        // In a subquery.
        {"select count(*) from hw00 where hwbm in (select hwbm from hw01 where kcbz = '3' and hwsj >= ?)", {1}, "hw01.fxsj"},
    };
    for (const Case& c : cases) {
        const QString statement = QString::fromUtf8(c.statement);
        const Params params = {QDate(2023, 1, 1)};
        EXPECT_EQ(numbers(statement, params), c.rows) << c.statement;
        const QString plan = ms::test::QueryPlan(db.fileStatement(statement, params).sql);
        if (c.index)
            EXPECT_TRUE(plan.contains(QStringLiteral("INDEX \"%1\"").arg(QString::fromLatin1(c.index)))
                        || plan.contains(QStringLiteral("INDEX %1").arg(QString::fromLatin1(c.index))))
                << c.statement << "\n" << plan.toStdString();
        else
            EXPECT_FALSE(plan.contains(QStringLiteral("fxsj")) || plan.contains(QStringLiteral("kinda")))
                << c.statement << "\n" << plan.toStdString();
    }
}
