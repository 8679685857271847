#include "QueryComparison.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

// The comparison of bench/query_bench on a small file: every statement of the query windows gives
// the same rows through the layer, on the raw API and on the plain file in each of its plans.
class QueryComparison : public ms::test::DbFixture {};

TEST_F(QueryComparison, EveryStatementGivesTheSameRowsEveryWay)
{
    ms::bench::GenerateProgramFile(ms::bench::SmallSizes);
    const QString plain = driveC() + QStringLiteral("/plain.db");
    ms::bench::MakePlainCopy(plain);
    const auto outcomes = ms::bench::CompareStatements(ms::bench::SmallSizes, plain, 1);
    ASSERT_EQ(outcomes.size(), 14u);
    for (const auto& o : outcomes) {
        EXPECT_TRUE(o.equal) << o.name.toStdString() << ": " << o.difference.toStdString();
        if (!o.name.startsWith(QLatin1String("carry-forward: negative"))) {
            EXPECT_GT(o.rows, 0) << o.name.toStdString();
        }
    }
}

TEST_F(QueryComparison, TheOtherWindowsListsGiveTheSameRowsInTheirOrder)
{
    ms::bench::GenerateProgramFile(ms::bench::SmallSizes);
    const QString plain = driveC() + QStringLiteral("/plain.db");
    ms::bench::MakePlainCopy(plain);
    const auto outcomes = ms::bench::CompareStatements(ms::bench::SmallSizes, plain, 0, QString(),
                                                       ms::bench::Statements::OtherWindows);
    ASSERT_EQ(outcomes.size(), 9u);
    for (const auto& o : outcomes) {
        EXPECT_TRUE(o.equal) << o.name.toStdString() << ": " << o.difference.toStdString();
        EXPECT_GT(o.rows, 0) << o.name.toStdString();
    }
}
