/*
 * Checks the fund statement PrintZjqk prints: the exact drawing calls for a three-line statement,
 * paging over 24-line pages, and a kind wider than its column. printStatement passes fixed period,
 * member and shop values, so each test varies only the grid and the balance.
 */
#include "DocumentSteps.h"

#include "documents/PrintGrid.h"
#include "documents/PrintZjqk.h"

namespace ms::test {
namespace {

const QStringList MovementHeader = {"时间", "摘要", "存入金额", "消费金额"};

class FundStatementTest : public PrintEnv
{
protected:
    void printStatement(const QList<QStringList>& grid, const QString& balance = QStringLiteral("1,234.50"))
    {
        PrintZjqk(QStringLiteral("2026-1-1/2026-12-14"), grid, QStringLiteral("王小明"), Shop[0], Shop[1], Shop[2],
                  Shop[3], Shop[4], Shop[5], balance, &button);
    }
};

TEST_F(FundStatementTest, ThePageOfANarrowerFrameDrawsAsLaidOut)
{
    printStatement({MovementHeader,
                    {"2026-3-1", "存款", "1000", "0"},
                    {"2026-3-2", "退款", "-200", "0.00"},
                    {"2026-3-3", "消费", "0", "65.5"}});

    const auto B = PrintFont::Body;
    const auto H = PrintFont::Heading;
    // Amounts are right-aligned 1 mm inside their column edges (79 and 109) with grouping and two
    // decimals, so 1000 prints 1,000.00 and 0 prints 0.00.
    expectSteps(printer.last().drawing(), {
        // page head, moved with the frame's right edge
        font(B), right(110, 7, "Korvan会员商店管理系统标准版6.0"), line(50, 11, 60, 0), font(H),
        centre(5, 110, 18, "会员资金使用情况表", H), font(B), left(10, 28, "资金使用期间：2026-1-1/2026-12-14"),
        right(110, 28, "会员姓名：王小明"),
        // frame 100 mm wide
        line(10, 32, 100, 0), line(10, 39, 100, 0), line(10, 162, 100, 0), line(10, 32, 0, 130),
        line(110, 32, 0, 130), line(30, 32, 0, 130), line(50, 32, 0, 130), line(80, 32, 0, 130),
        // column headings
        font(B), centre(10, 20, 35, "时间"), font(B), centre(30, 20, 35, "摘  要"), font(B),
        centre(50, 30, 35, "存入金额"), font(B), centre(80, 30, 35, "消费金额"),
        // shop block in two columns
        font(B), left(10, 164, "销售单位：科万商店"), left(10, 169, "税务登记：440100123456789"),
        left(10, 174, "地址：广州市一路1号"), left(10, 179, "电话：020-12345678"), left(68, 169, "开户银行：工商银行"),
        left(68, 174, "银行帐号：6222 0000 1111"), left(68, 179, "会员资金结余：1,234.50"),
        // lines
        font(B),
        left(11, 42, "2026-3-1"), left(31, 42, "存款"), right(79, 42, "1,000.00"), right(109, 42, "0.00"),
        left(11, 47, "2026-3-2"), left(31, 47, "退款"), right(79, 47, "-200.00"), right(109, 47, "0.00"),
        left(11, 52, "2026-3-3"), left(31, 52, "消费"), right(79, 52, "0.00"), right(109, 52, "65.50"),
        end(),
    });
}

TEST_F(FundStatementTest, RunsOverPagesOfTwentyFour)
{
    for (int lines : {0, 24, 25, 48, 49}) {
        printer.clear();
        printStatement(numberedGrid(MovementHeader, lines));
        // Nine lines are drawn per page: the head rule plus the three horizontal and five vertical
        // frame lines; there are four column headings.
        expectPaging(printer.last(), QStringLiteral("会员资金使用情况表"), lines, 9, 4);
    }
}

TEST_F(FundStatementTest, AWideKindRunsOverTheColumnLineUncut)
{
    const QString kind = QStringLiteral("会员资金退款（现金）");
    printStatement({MovementHeader, {"2026-3-2", kind, "-200", ""}});
    // The kind is wider than the 20 mm column less its 1 mm margin, yet it must be drawn whole at
    // x 31.
    ASSERT_GT(RecordingPrintPage::WidthOf(PrintFont::Body, kind), 19.f);
    EXPECT_TRUE(hasText(printer.last().calls, 31, 42, kind));
    EXPECT_EQ(textsAt(printer.last().calls, 42).size(), 3u);  // the empty debit prints nothing
}

}  // namespace
}  // namespace ms::test
