/*
 * Checks the purchase history document on a recording print page: the exact drawing of a one-page
 * history with its totals row, its paging, the points text passed through unchanged, and a
 * discarded document when an amount is not a number. printHistory fixes the period, member and
 * shop, so each test varies only the grid and the points.
 */
#include "DocumentSteps.h"

#include "core/RuntimeError.h"
#include "documents/PrintGrid.h"
#include "documents/PrintLsxf.h"

namespace ms::test {
namespace {

const QStringList DetailHeader = {"消费时间", "商品名称", "规格", "单位", "销售数量", "销售金额"};

class PurchaseHistoryTest : public PrintEnv
{
protected:
    void printHistory(const QList<QStringList>& grid, const QString& points = QStringLiteral("1,250.00"))
    {
        PrintLsxf(QStringLiteral("2026-1-1/2026-12-14"), grid, QStringLiteral("王小明"), Shop[0], Shop[1], Shop[2],
                  Shop[3], Shop[4], Shop[5], points, &button);
    }
};

TEST_F(PurchaseHistoryTest, OnePageWithTheTotalsRowDrawsAsLaidOut)
{
    // The padded name is printed trimmed, and quantities and amounts get two decimals: 2 as 2.00,
    // -1.5 as -1.50. The totals row's empty cells print nothing, and its label keeps its leading
    // ideographic space.
    printHistory({DetailHeader,
                  {"2026-3-1", " 可乐 ", "330ml", "瓶", "2", "7"},
                  {"2026-3-2", "矿泉水", "550ml", "瓶", "-1", "-1.5"},
                  {"", "　合计", "", "", "", "5.50"}});

    const auto B = PrintFont::Body;
    const auto H = PrintFont::Heading;
    // Column lines at 10, 30, 52, 68, 84, 106 and 130 give the widths 20, 22, 16, 16, 22 and 24
    // the headings are centred in; texts start 1 past a column's left line and amounts end 1
    // before its right one, at 105 and 129. The frame runs from 32 to 162 and lines stand 5 apart
    // from 42, so 24 fit: 42 + 5 × 23 = 157.
    expectSteps(printer.last().drawing(), {
        // page head
        font(B), right(127, 7, "Korvan会员商店管理系统标准版6.0"), line(60, 11, 67, 0), font(H),
        centre(5, 130, 18, "会员历史消费明细", H), font(B), left(10, 28, "消费时间：2026-1-1/2026-12-14"),
        right(130, 28, "会员姓名：王小明"),
        // frame
        line(10, 32, 120, 0), line(10, 39, 120, 0), line(10, 162, 120, 0), line(10, 32, 0, 130),
        line(130, 32, 0, 130), line(30, 32, 0, 130), line(52, 32, 0, 130), line(68, 32, 0, 130),
        line(84, 32, 0, 130), line(106, 32, 0, 130),
        // column headings
        font(B), centre(10, 20, 35, "消费时间"), font(B), centre(30, 22, 35, "商品名称"), font(B),
        centre(52, 16, 35, "规格"), font(B), centre(68, 16, 35, "单位"), font(B), centre(84, 22, 35, "销售数量"),
        font(B), centre(106, 24, 35, "销售金额"),
        // shop block in two columns
        font(B), left(10, 164, "销售单位：科万商店"), left(10, 169, "税务登记：440100123456789"),
        left(10, 174, "地址：广州市一路1号"), left(10, 179, "电话：020-12345678"), left(80, 169, "开户银行：工商银行"),
        left(80, 174, "银行帐号：6222 0000 1111"), left(80, 179, "会员点数累计：1,250.00"),
        // lines; the totals row is one of them
        font(B),
        left(11, 42, "2026-3-1"), left(31, 42, "可乐"), left(53, 42, "330ml"), left(69, 42, "瓶"),
        right(105, 42, "2.00"), right(129, 42, "7.00"),
        left(11, 47, "2026-3-2"), left(31, 47, "矿泉水"), left(53, 47, "550ml"), left(69, 47, "瓶"),
        right(105, 47, "-1.00"), right(129, 47, "-1.50"),
        left(31, 52, "　合计"), right(129, 52, "5.50"),
        end(),
    });
}

TEST_F(PurchaseHistoryTest, RunsOverPagesOfTwentyFour)
{
    // Counts around the page breaks: none, one, 23 to 25 around the first, 48 and 49 around the
    // second, and 73, three full pages and one line more.
    for (int lines : {0, 1, 23, 24, 25, 48, 49, 73}) {
        printer.clear();
        printHistory(numberedGrid(DetailHeader, lines));
        expectPaging(printer.last(), QStringLiteral("会员历史消费明细"), lines, 11, 6);
    }
}

TEST_F(PurchaseHistoryTest, PointsArePrintedExactlyAsPassed)
{
    // An empty or non-numeric text is printed as given, unlike the sales list's summary amounts,
    // which are reformatted or refused.
    for (const QString& points : {QStringLiteral("1250"), QStringLiteral(""), QStringLiteral("abc")}) {
        printer.clear();
        printHistory({DetailHeader}, points);
        EXPECT_TRUE(hasText(printer.last().calls, 80, 179, "会员点数累计：" + points));
    }
}

TEST_F(PurchaseHistoryTest, AnAmountCellThatIsNotANumberDiscardsTheDocument)
{
    QList<QStringList> grid = numberedGrid(DetailHeader, 30);
    // grid[27] is the 27th line, on the second page, so the failure comes after the first page was
    // drawn; the document is still discarded and the button enabled again.
    grid[27] = QStringList{"2026-3-1", "可乐", "", "", "2", "七元"};
    EXPECT_THROW(printHistory(grid), RuntimeError);
    EXPECT_TRUE(printer.last().discarded);
    EXPECT_TRUE(button.isEnabled());
}

}  // namespace
}  // namespace ms::test
