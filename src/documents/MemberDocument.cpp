/*
 * Draws a MemberDocument on one PrintPage from a PrintGrid. print counts the pages, then on each
 * page calls printHead and printFrame, writes the column headings and the foot blocks, and prints
 * that page's grid rows with printLine. Pages are separated with newPage, and the document is
 * ended before WaitCmd. DoEvents follows each text, rule and font change, so the windows keep
 * taking events during the print.
 */
#include "documents/MemberDocument.h"

#include "core/Events.h"
#include "core/Values.h"
#include "documents/PrintGrid.h"
#include "documents/WaitCmd.h"
#include "print/PrintPage.h"

#include <algorithm>

namespace ms {

namespace {

constexpr float FrameLeft = 10;
constexpr float FrameTop = 32;
constexpr float HeadingRowBottom = 39;
constexpr float ColumnHeadingY = 35;
constexpr float FirstLineY = 42;
constexpr float LinePitch = 5;

// The documents let the windows take their events after each text, the title's rule and each
// change of font.
void setFont(PrintPage& page, PrintFont font)
{
    page.setFont(font);
    DoEvents();
}

}  // namespace

QString MemberDocument::Amount(const QString& text, QStringView picture)
{
    // An empty cell or box gives an empty text without reaching CCur, so it prints nothing instead
    // of raising error 13; "1234.5" with "#,##0.00" gives "1,234.50".
    return text.isEmpty() ? QString() : Format(CCur(text), picture);
}

std::vector<QString> MemberDocument::ShopLines(const Shop& shop)
{
    return {QStringLiteral("销售单位：") + shop.name,    QStringLiteral("税务登记：") + shop.taxNumber,
            QStringLiteral("地址：") + shop.address,      QStringLiteral("电话：") + shop.telephone,
            QStringLiteral("开户银行：") + shop.bank,      QStringLiteral("银行帐号：") + shop.account};
}

std::vector<MemberDocument::FootLine> MemberDocument::TwoColumnFoot(const Shop& shop, float x,
                                                                    const QString& memberLine)
{
    // TwoColumnFoot picks the six lines by position, so ShopLines must keep its order from name to
    // account.
    const std::vector<QString> lines = ShopLines(shop);
    return {{FrameLeft, 164, lines[0]}, {FrameLeft, 169, lines[1]}, {FrameLeft, 174, lines[2]},
            {FrameLeft, 179, lines[3]}, {x, 169, lines[4]},         {x, 174, lines[5]},
            {x, 179, memberLine}};
}

void MemberDocument::print(const PrintGrid& grid, QAbstractButton* button) const
{
    // Row 0 of the grid is the header; an empty grid gives 0 lines, not -1.
    const int lines = std::max(grid.rows() - 1, 0);
    const int printed = onePage ? std::min(lines, linesPerPage) : lines;
    // This is ceiling division with at least one page, so the frame prints even with no lines: 50
    // lines at 24 a page give (50 + 23) / 24 = 3 pages.
    const int pages = onePage ? 1 : std::max(1, (lines + linesPerPage - 1) / linesPerPage);

    const auto page = OpenPrintPage(heading);
    DoEvents();
    for (int k = 1; k <= pages; ++k) {
        printHead(*page, pages > 1 ? heading + QStringLiteral("(%1)").arg(k) : heading);
        printFrame(*page);
        for (const Column& c : columns) {
            setFont(*page, PrintFont::Body);
            page->textCentred(c.left, c.right - c.left, ColumnHeadingY, c.heading);
            DoEvents();
        }
        for (const auto& block : foot) {
            setFont(*page, PrintFont::Body);
            for (const FootLine& l : block) {
                page->textLeft(l.x, l.y, l.text);
                DoEvents();
            }
        }
        setFont(*page, PrintFont::Body);
        // These are the grid rows for page k, counted past the header. With 50 lines at 24 a page,
        // page 2 takes rows 25 to 48 and page 3 rows 49 to 50. With no lines, first is 1 and last
        // is 0, so nothing prints.
        const int first = (k - 1) * linesPerPage + 1;
        const int last = std::min(printed, k * linesPerPage);
        // Each page starts again at FirstLineY: a 24th line stands at 42 + 5 * 23 = 157 mm, above
        // a frame bottom of 162.
        for (int row = first; row <= last; ++row)
            printLine(*page, grid, row, FirstLineY + LinePitch * float(row - first));
        if (k < pages)
            page->newPage();
    }
    page->endDocument();
    WaitCmd(button);
}

void MemberDocument::printHead(PrintPage& page, const QString& pageHeading) const
{
    setFont(page, PrintFont::Body);
    page.textRight(titleEdge, 7, QStringLiteral("Korvan会员商店管理系统标准版6.0"));
    DoEvents();
    page.line(ruleLeft, 11, titleEdge - ruleLeft, 0);
    DoEvents();
    setFont(page, PrintFont::Heading);
    page.textCentred(5, headingWidth, 18, pageHeading);
    DoEvents();
    setFont(page, PrintFont::Body);
    page.textLeft(FrameLeft, 28, infoLeft);
    DoEvents();
    page.textRight(frameRight, 28, infoRight);
    DoEvents();
}

void MemberDocument::printFrame(PrintPage& page) const
{
    for (float y : {FrameTop, HeadingRowBottom, frameBottom})
        page.line(FrameLeft, y, frameRight - FrameLeft, 0);
    // Between columns only each later column's left edge is ruled. Each builder's columns meet
    // edge to edge from 10 mm to frameRight, so every border is drawn.
    std::vector<float> verticals{FrameLeft, frameRight};
    for (std::size_t i = 1; i < columns.size(); ++i)
        verticals.push_back(columns[i].left);
    for (float x : verticals)
        page.line(x, FrameTop, 0, frameBottom - FrameTop);
}

void MemberDocument::printLine(PrintPage& page, const PrintGrid& grid, int row, float y) const
{
    for (const Column& c : columns) {
        const QString cell = grid.text(row, c.gridCol);
        if (c.amount) {
            const QString amount = Amount(cell, u"#,##0.00");
            // An empty amount is skipped with no DoEvents for it; a cell that is not a number
            // raises error 13 in mid-page.
            if (amount.isEmpty())
                continue;
            page.textRight(c.right - 1, y, amount);
        } else {
            const QString text = Trim(cell);
            if (text.isEmpty())
                continue;
            page.textLeft(c.left + 1, y, text);
        }
        DoEvents();
    }
}

}  // namespace ms
