/*
 * Checks the sales list document on a recording print page: the exact steps of the page head,
 * frame, shop and summary blocks; how each grid cell is trimmed, formatted and placed; the cap of
 * 22 lines on one page; the summary amounts' format; where the document lets events run; and that
 * an amount that is not a number ends it with error 13, discarded, with the button enabled.
 * printBill builds the document from a grid and a Summary of default amounts, salesListHead gives
 * the steps expected above the lines, and lineTexts picks out the texts that fall among the lines.
 */
#include "DocumentSteps.h"

#include "core/RuntimeError.h"
#include "documents/PrintGrid.h"
#include "documents/PrintXfmx.h"

namespace ms::test {
namespace {

const QString Title = QStringLiteral("Korvan会员商店管理系统标准版6.0");

// The sale window's bill grid: order, goods code, name, size, unit, quantity, unit price,
// amount, points, staff code, staff name.
const QStringList BillHeader = {"订单号", "商品编码", "商品名称", "商品规格", "单位", "数量",
                                "销售单价", "销售金额", "销售积点", "营业员编码", "营业员"};

// Only cells 2, 3 and 5 to 8 are drawn (name, size, quantity, price, amount, points), so the fixed
// order, code, unit and staff cells never show on the page.
QStringList billLine(const QString& name, const QString& spec, const QString& qty, const QString& price,
                     const QString& amount, const QString& points)
{
    return {"", "G001", name, spec, "瓶", qty, price, amount, points, "S01", "张三"};
}

// The defaults are valid amounts whose printed forms salesListHead expects, e.g. total 1234.5 as
// 1,234.50 and points 12.5 as 12.50.
struct Summary
{
    QString total = QStringLiteral("1234.5");
    QString points = QStringLiteral("12.5");
    QString before = QStringLiteral("2,000.00");
    QString after = QStringLiteral("765.5");
    QString cash = QStringLiteral("0.00");
};

class SalesListTest : public PrintEnv
{
protected:
    void printBill(const QList<QStringList>& grid, const Summary& s = {})
    {
        PrintXfmx({.saleDate = QStringLiteral("2026-12-14"),
                   .memberName = QStringLiteral("王小明"),
                   .bill = grid,
                   .billTotal = s.total,
                   .points = s.points,
                   .balanceBefore = s.before,
                   .balanceAfter = s.after,
                   .cashToAdd = s.cash,
                   .shop = {Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5]}},
                  &button);
    }
    // Names number from 1, so a printed name tells which line it is; every other printed cell is
    // 1.
    QList<QStringList> bill(int lines)
    {
        QList<QStringList> grid{BillHeader};
        for (int k = 1; k <= lines; ++k)
            grid.append(billLine(QStringLiteral("商品%1").arg(k), "", "1", "1", "1", "1"));
        return grid;
    }
    // From y 42, where the first line stands, to below the frame's bottom at 152: the headings at
    // 35 and the blocks from 154 are left out, and the 22nd line, at 147, is kept.
    std::vector<PrintCall> lineTexts() const
    {
        std::vector<PrintCall> out;
        for (const PrintCall& c : printer.last().all(PrintCall::Kind::Text))
            if (c.y >= 42 && c.y < 152)
                out.push_back(c);
        return out;
    }
};

// Everything above the lines, in the order the sales list draws it.
std::vector<Step> salesListHead()
{
    const auto B = PrintFont::Body;
    // The frame's column lines at 10, 32, 50, 66, 86, 110 and 130 give the widths 22, 18, 16, 20,
    // 24 and 20 the headings are centred in; the frame runs from 32 to 152, and the summary block
    // starts at 159, one row below the shop block's first.
    return {
        // page head
        font(B), right(127, 7, Title), line(60, 11, 67, 0), font(PrintFont::Heading),
        centre(5, 130, 18, "会员消费明细", PrintFont::Heading), font(B), left(10, 28, "消费时间：2026-12-14"),
        right(130, 28, "会员姓名：王小明"),
        // frame
        line(10, 32, 120, 0), line(10, 39, 120, 0), line(10, 152, 120, 0), line(10, 32, 0, 120),
        line(130, 32, 0, 120), line(32, 32, 0, 120), line(50, 32, 0, 120), line(66, 32, 0, 120),
        line(86, 32, 0, 120), line(110, 32, 0, 120),
        // column headings, the font set before each
        font(B), centre(10, 22, 35, "商品名称"), font(B), centre(32, 18, 35, "商品规格"), font(B),
        centre(50, 16, 35, "数量"), font(B), centre(66, 20, 35, "销售单价"), font(B),
        centre(86, 24, 35, "销售金额"), font(B), centre(110, 20, 35, "销售积点"),
        // shop block
        font(B), left(10, 154, "销售单位：科万商店"), left(10, 159, "税务登记：440100123456789"),
        left(10, 164, "地址：广州市一路1号"), left(10, 169, "电话：020-12345678"), left(10, 174, "开户银行：工商银行"),
        left(10, 179, "银行帐号：6222 0000 1111"),
        // summary block
        font(B), left(85, 159, "消费合计：1,234.50"), left(85, 164, "积点累计：12.50"),
        left(85, 169, "资金初余：2,000.00"), left(85, 174, "消费后余：765.50"), left(85, 179, "补款金额　：0.00"),
    };
}

TEST_F(SalesListTest, ASmallBillDrawsThePageAsLaidOut)
{
    printBill({BillHeader, billLine("可乐", "330ml", "2", "3.50", "7.00", "12.5"),
               billLine("矿泉水", "550ml", "1", "1.5", "1.50", "3")});

    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(printer.last().heading, "会员消费明细");
    std::vector<Step> steps = salesListHead();
    // Texts start 1 past their column's left line (11, 33) and amounts end 1 before the right one
    // (65, 85, 109, 129); quantity 2 is written as 2.00 like any amount.
    const std::vector<Step> lines = {
        font(PrintFont::Body),
        left(11, 42, "可乐"), left(33, 42, "330ml"), right(65, 42, "2.00"), right(85, 42, "3.50"),
        right(109, 42, "7.00"), right(129, 42, "12.50"),
        left(11, 47, "矿泉水"), left(33, 47, "550ml"), right(65, 47, "1.00"), right(85, 47, "1.50"),
        right(109, 47, "1.50"), right(129, 47, "3.00"),
        end(),
    };
    steps.insert(steps.end(), lines.begin(), lines.end());
    expectSteps(printer.last().drawing(), steps);
    EXPECT_EQ(printer.last().pages(), 1);
}

TEST_F(SalesListTest, GridCellsAreReadAgainAndPlacedInTheirColumns)
{
    struct Case
    {
        int col;            // grid column
        QString cell;
        QString printed;    // empty: nothing printed
        float at;           // left x of a text, right edge of an amount
        bool amount;
    };
    // ASCII blanks are trimmed but U+3000 is kept; a cell of blanks or an empty amount prints
    // nothing; amounts get thousands separators and two decimals whether or not the cell has
    // commas, and -0.004 rounds to 0.00 with no sign.
    const Case cases[] = {
        {2, "  可乐  ", "可乐", 11, false},
        {2, "　可乐　", "　可乐　", 11, false},  // U+3000 is no blank
        {2, "   ", "", 11, false},
        {3, " 330ml", "330ml", 33, false},
        {5, "0.5", "0.50", 65, true},
        {5, "-3", "-3.00", 65, true},
        {6, "1234567.5", "1,234,567.50", 85, true},
        {7, "1,234,567.5", "1,234,567.50", 109, true},
        {7, "", "", 109, true},
        {8, "12.5", "12.50", 129, true},
        {8, "-0.004", "0.00", 129, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        // Every other printed cell is empty, so the one cell set is the only text among the lines.
        QStringList row = billLine("", "", "", "", "", "");
        row[c.col] = c.cell;
        printer.clear();
        printBill({BillHeader, row});
        const std::vector<PrintCall> texts = lineTexts();
        if (c.printed.isEmpty()) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.printed);
        const float width = RecordingPrintPage::WidthOf(PrintFont::Body, c.printed);
        // An amount is right-aligned, so its x plus its width must meet the column edge; a text's
        // x is its left edge.
        EXPECT_FLOAT_EQ(c.amount ? texts[0].x + width : texts[0].x, c.at);
        EXPECT_FLOAT_EQ(texts[0].y, 42);
    }
}

TEST_F(SalesListTest, AHeaderOnlyGridPrintsEverythingButLines)
{
    printBill({BillHeader});
    std::vector<Step> steps = salesListHead();
    // With no lines, only the font for the lines is set before the page ends.
    steps.push_back(font(PrintFont::Body));
    steps.push_back(end());
    expectSteps(printer.last().drawing(), steps);
}

TEST_F(SalesListTest, LinesStandFiveApartAndStopAtTheTwentySecond)
{
    struct Case { int lines; int printed; float lastY; };
    for (const Case& c : {Case{1, 1, 42}, Case{21, 21, 142}, Case{22, 22, 147}, Case{30, 22, 147}}) {
        SCOPED_TRACE(c.lines);
        printer.clear();
        printBill(bill(c.lines));
        std::vector<PrintCall> names;
        // x 11 is the name column, one text per line.
        for (const PrintCall& t : lineTexts())
            if (t.x == 11)
                names.push_back(t);
        ASSERT_EQ(int(names.size()), c.printed);
        for (int k = 1; k <= c.printed; ++k) {
            EXPECT_EQ(names[k - 1].text, QStringLiteral("商品%1").arg(k));
            EXPECT_FLOAT_EQ(names[k - 1].y, 42 + 5 * (k - 1));
        }
        EXPECT_FLOAT_EQ(names.back().y, c.lastY);
        EXPECT_EQ(printer.last().pages(), 1);
    }
}

TEST_F(SalesListTest, SummaryAmountsAreWrittenWithTheirPicture)
{
    struct Case { QString passed, printed; };
    const Case cases[] = {
        {"1234567.5", "1,234,567.50"}, {"0", "0.00"}, {"-12.345", "-12.35"}, {" 5 ", "5.00"},
        {"", ""},  // an empty amount leaves its label alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed.toStdString());
        printer.clear();
        Summary s;
        // Every summary field gets the same text, so one case checks all five labels.
        s.total = s.points = s.before = s.after = s.cash = c.passed;
        printBill({BillHeader}, s);
        const auto& calls = printer.last().calls;
        EXPECT_TRUE(hasText(calls, 85, 159, "消费合计：" + c.printed));
        EXPECT_TRUE(hasText(calls, 85, 164, "积点累计：" + c.printed));
        EXPECT_TRUE(hasText(calls, 85, 169, "资金初余：" + c.printed));
        EXPECT_TRUE(hasText(calls, 85, 174, "消费后余：" + c.printed));
        EXPECT_TRUE(hasText(calls, 85, 179, "补款金额　：" + c.printed));
    }
}

TEST_F(SalesListTest, AWideNameRunsOverTheColumnLineUncut)
{
    const QString name = QStringLiteral("特大号家庭装无糖低脂高钙牛奶饮品");
    printBill({BillHeader, billLine(name, "", "", "", "", "")});
    // Wider than 21, the room between 11 and the column line at 32, and still drawn whole at 11.
    ASSERT_GT(RecordingPrintPage::WidthOf(PrintFont::Body, name), 21.f);
    EXPECT_TRUE(hasText(printer.last().calls, 11, 42, name));
}

TEST_F(SalesListTest, EventsRunAfterEachTextTheRuleAndEachFontButNotInsideTheFrame)
{
    printBill({BillHeader, billLine("可乐", "330ml", "2", "3.50", "7.00", "12.5")});
    const auto& calls = printer.last().calls;
    int frameLines = 0;
    // Each text and font call, and the rule under the title at y 11, must be followed by an Events
    // call. Every other line is one of the frame's ten: the first nine must not be followed by
    // one, and the tenth is left unchecked; frameLines counts all ten.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        const PrintCall& c = calls[i];
        const bool next = calls[i + 1].kind == PrintCall::Kind::Events;
        if (c.kind == PrintCall::Kind::Text || c.kind == PrintCall::Kind::Font) {
            EXPECT_TRUE(next) << "call " << i << " " << c.text.toStdString();
        } else if (c.kind == PrintCall::Kind::Line && c.y == 11) {
            EXPECT_TRUE(next) << "the rule under the title";
        } else if (c.kind == PrintCall::Kind::Line && ++frameLines < 10) {
            EXPECT_FALSE(next) << "frame line " << frameLines;
        }
    }
    EXPECT_EQ(frameLines, 10);
}

// Decided: an amount that is not a number ends the document with the type-mismatch error, and
// nothing is sent.
TEST_F(SalesListTest, AnAmountThatIsNotANumberEndsTheDocumentUnsent)
{
    // Columns 5 to 8 are quantity, price, amount and points; each in turn gets a non-number.
    for (int col : {5, 6, 7, 8}) {
        SCOPED_TRACE(col);
        QStringList row = billLine("可乐", "330ml", "2", "3.50", "7.00", "12.5");
        row[col] = QStringLiteral("十二");
        printer.clear();
        try {
            printBill({BillHeader, row});
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
        ASSERT_EQ(printer.count(), 1);
        // One page was made, never ended and discarded, so nothing was sent.
        EXPECT_FALSE(printer.last().ended);
        EXPECT_TRUE(printer.last().discarded);
        EXPECT_TRUE(button.isEnabled());
    }
    // Each summary field in turn, through a pointer to member, gets a non-number while the others
    // keep their valid defaults.
    for (QString Summary::*field : {&Summary::total, &Summary::points, &Summary::before, &Summary::after,
                                   &Summary::cash}) {
        printer.clear();
        Summary s;
        s.*field = QStringLiteral("abc");
        try {
            printBill({BillHeader}, s);
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
        EXPECT_FALSE(printer.last().ended);
    }
}

}  // namespace
}  // namespace ms::test
