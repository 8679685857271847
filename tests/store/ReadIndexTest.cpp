#include "store/dao/Transaction.h"
#include "support/DbFixture.h"
#include "support/RawSql.h"
#include "support/TableTexts.h"

#include <QDate>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ms::dao;

namespace {

// Order lines and stock-ins entered out of the order of their numbers and dates, to read as the
// windows read them.
class ReadIndexes : public ms::test::DbFixture
{
protected:
    void SetUp() override
    {
        struct Line
        {
            const char* number;
            const char* goods;
            int day;
            const char* kind;
            const char* state;
        };
        const Line lines[] = {
            {"DD03", "SP02", 20, "A", "A"}, {"DD01", "SP02", 25, "A", "C"}, {"DD03", "SP01", 21, "A", "B"},
            {"DD02", "SP01", 2, "A", "A"},  {"DD05", "SP01", 22, "B", "A"}, {"DD04", "SP02", 23, "B", "C"},
            {"DD01", "SP01", 24, "A", "A"},
        };
        // Stock-ins, two of them alike but for their quantity, the later entered with the smaller.
        struct Move
        {
            int day;
            const char* goods;
            const char* kind;
            int quantity;
        };
        const Move moves[] = {{5, "SP02", "2", 1}, {3, "SP01", "2", 9}, {3, "SP01", "2", 4},
                              {4, "SP01", "1", 7}, {3, "SP02", "2", 2}, {1, "SP01", "2", 3}};
        std::vector<std::pair<QString, Params>> writes = {
            {QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values ('SP01', '可乐', ' ')"), {}},
            {QStringLiteral("insert into hw00 (hwbm, hwmc, hwyt) values ('SP02', '茶叶', ' ')"), {}},
            {QStringLiteral("insert into xs00 (xsbm, xsmc, khzt) values ('S1', '王', '1')"), {}},
        };
        int quantity = 0;
        for (const Line& l : lines)
            writes.push_back({QStringLiteral("insert into hw04 (ddhm, khmc, hwbm, fssj, jhsj, xsbm, spsl, jhsl, hwbz, "
                                             "czbz, bcsm) values (?, '供应', ?, ?, ?, 'S1', ?, 0, ?, ?, ' ')"),
                              {l.number, l.goods, QDate(2024, 12, l.day), QDate(2024, 12, l.day), ++quantity, l.kind,
                               l.state}});
        for (const Move& m : moves)
            writes.push_back({QStringLiteral("insert into hw01 (hwsj, hwbm, khbm, hwdd, xsbm, rkjy, rksl, rkje, cksl, "
                                             "ckje, xsje, kcbz) values (?, ?, ' ', 'DD01', 'S1', ' ', ?, 0, 0, 0, 0, ?)"),
                              {QDate(2024, 12, m.day), m.goods, m.quantity, m.kind}});
        {
            Database file = open();
            Transaction together(file);
            for (const auto& [statement, params] : writes)
                file.execute(statement, params, ExecOption::FailOnError);
            together.commit();
        }
        db = open();
    }

    QStringList rows(const QString& statement, const Params& params)
    {
        return ms::test::RowTexts(db.openRecordset(statement, params));
    }

    Database db;
};

}  // namespace

// The windows' statements read the indexes made for them and keep their rows and order; the
// statements of a kind without the date (lists of order numbers in the order entered, the
// order-line query with the kind trimmed) read the table as before.
TEST_F(ReadIndexes, TheWindowsListsReadTheirIndexesAndKeepTheirOrder)
{
    const QString recent = QStringLiteral(
        "select hw04.ddhm, hw04.hwbm, hw04.spsl from hw04 inner join hw00 on hw04.hwbm = hw00.hwbm "
        "where hw04.hwbz = ? and hw04.fssj >= ? order by ");
    struct Case
    {
        QString statement;
        Params params;
        QStringList rows;
        const char* index;  // the index the plan reads, or none
        const char* notIndex;
    };
    const Case cases[] = {
        // The purchase window's month (lines of one number in the order entered), and the
        // pre-sale window's year.
        {recent + QStringLiteral("hw04.ddhm"),
         {QStringLiteral("A"), QDate(2024, 12, 15)},
         {"DD01 SP02 2", "DD01 SP01 7", "DD03 SP02 1", "DD03 SP01 3"}, "hw04.ddsj", nullptr},
        {recent + QStringLiteral("hw04.ddhm, hw04.fssj, hw04.hwbm"),
         {QStringLiteral("B"), QDate(2024, 1, 1)},
         {"DD04 SP02 6", "DD05 SP01 5"}, "hw04.ddsj", nullptr},
        // Lists of a kind's order numbers, in the order entered.
        {QStringLiteral("select ddhm from hw04 where hwbz='A'"), {}, {"DD03", "DD01", "DD03", "DD02", "DD01"}, nullptr,
         "ddsj"},
        {QStringLiteral("select ddhm from hw04 where trim(czbz)<>'C'and trim(hwbz)='A'"), {}, {"DD03", "DD03", "DD02", "DD01"},
         nullptr, "ddsj"},
        // The order-line query: one sort key, equal keys in the order entered.
        {QStringLiteral("select d.ddhm, d.hwbm from hw04 d, hw00 s where d.hwbm = s.hwbm and trim(d.hwbz)='A' "
                        "and d.fssj Between ? and ? order by d.czbz"),
         {QDate(2024, 12, 1), QDate(2024, 12, 31)},
         {"DD03 SP02", "DD02 SP01", "DD01 SP01", "DD03 SP01", "DD01 SP02"}, nullptr, "ddsj"},
        // The stock-in window's month: alike rows in the order entered.
        {QStringLiteral("select hw01.hwsj, hw01.hwbm, hw01.rksl from (hw01 inner join hw00 on hw01.hwbm = hw00.hwbm) "
                        "inner join xs00 on hw01.xsbm = xs00.xsbm where hw01.kcbz = '2' and hw01.hwsj >= ? "
                        "order by hw01.hwsj, hw01.hwbm"),
         {QDate(2024, 12, 2)},
         {"2024-12-3 SP01 9", "2024-12-3 SP01 4", "2024-12-3 SP02 2", "2024-12-5 SP02 1"}, "hw01.rksj", nullptr},
    };
    for (const Case& c : cases) {
        const std::string name = c.statement.toStdString();
        EXPECT_EQ(rows(c.statement, c.params), c.rows) << name;
        const QString plan = ms::test::QueryPlan(db.fileStatement(c.statement, c.params).sql);
        if (c.index) {
            EXPECT_TRUE(plan.contains(QString::fromLatin1(c.index))) << name << "\n" << plan.toStdString();
        }
        if (c.notIndex) {
            EXPECT_FALSE(plan.contains(QString::fromLatin1(c.notIndex))) << name << "\n" << plan.toStdString();
        }
    }
}
