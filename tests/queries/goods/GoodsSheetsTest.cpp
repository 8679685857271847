/*
 * Checks that WorkbookWriter turns a layout from GoodsSearchSheet or GoodsLedgerSheet, plus a
 * SheetTable of grid text, into an .xls file in the report folder. Each file is reopened through
 * WorkbookPackage to inspect widths, heights, merges, fonts, borders, number formats and cell
 * types. gridRows builds the table as the on-screen grid holds it, with every cell as
 * SheetValue::input text, so the tests also show the writer turning grouped numbers such as
 * "1,234.50" into numbers and dates into day serials. The ledger tests also check the file name
 * built from the goods name and the period, including unsafe characters and overlong names.
 */
#include "core/ReportFolder.h"
#include "queries/goods/GoodsLedgerSheet.h"
#include "queries/goods/GoodsSearchSheet.h"
#include "support/TestEnv.h"
#include "support/WorkbookPackage.h"
#include "workbook/SheetTable.h"
#include "workbook/WorkbookWriter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// The font name that every title, header and data cell of both sheets is expected to carry.
const QString Song = QStringLiteral("宋体");

// Joins SheetColumnName of the column with the row number; the tests pass 1-based columns and
// rows, matching the literal addresses such as A4 used elsewhere.
QString cell(int column, int row) { return SheetColumnName(column) + QString::number(row); }

// Rows as the grid shows them, each cell as typed input.
SheetTable gridRows(const std::vector<QStringList>& rows, int columns)
{
    // The table has a fixed column count taken from the sheet's Columns constant.
    SheetTable t(columns);
    for (const QStringList& texts : rows) {
        // Rows are appended in grid order, and cells past texts.size() are left unset.
        const int r = t.appendRow();
        for (int c = 0; c < texts.size(); ++c)
            t.set(r, c, SheetValue::input(texts[c]));
    }
    return t;
}

using GoodsSheets = TestEnv;

// Three goods rows are written into the search layout: the title is merged over row 1, row 2 is
// empty, the headers are in row 3, and the data in rows 4 to 6 has thin borders that stop before
// row 7.
TEST_F(GoodsSheets, TheGoodsSearchSheetHasItsLayoutAndTypedValues)
{
    // The values cover a code with a leading zero that must stay text, grouped thousands, zero, a
    // negative price and an empty use cell.
    const SheetTable rows = gridRows({{"00012", "可口可乐", "饮料", "上海", "1,234.50", "0.00", "饮用"},
                                      {"B0002", "百事可乐", "饮料", "北京", "3.00", "12.50", ""},
                                      {"C0003", "矿泉水", "水", "杭州", "-1.00", "1,000,000.00", "佐餐"}},
                                     GoodsSearchSheet::Columns);
    // The search report's file name is fixed and does not depend on the rows.
    const QString path = WorkbookWriter::write(GoodsSearchSheet::layout(3), rows);
    EXPECT_EQ(path, ReportFolder() + QStringLiteral("/商品情况查询明细（帐）表.xls"));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());

    // The package reports each expected width 0.71 larger, checked within 0.01, and column 8 has
    // no width set at all.
    const double widths[] = {12, 12, 12, 20, 13, 13, 20};
    for (int c = 1; c <= 7; ++c)
        EXPECT_NEAR(*p.columnWidth(c), widths[c - 1] + 0.71, 0.01) << c;
    EXPECT_FALSE(p.columnWidth(8));
    EXPECT_EQ(p.defaultRowHeight(), 20.0);
    // value_or(20) lets a row pass either with no explicit height or with a height of exactly 20.
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(p.rowHeight(row).value_or(20), 20.0) << row;

    EXPECT_EQ(p.merges(), QStringList{QStringLiteral("A1:G1")});
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品内容查询浏览明细表"));
    const PackageFormat title = p.format(QStringLiteral("A1"));
    EXPECT_EQ(title.fontName, Song);
    EXPECT_EQ(title.fontSize, 14);
    EXPECT_FALSE(title.bold);
    EXPECT_EQ(title.horizontal, QStringLiteral("center"));
    EXPECT_EQ(title.vertical, QStringLiteral("center"));
    // Row 2 separates the title from the headers and must hold no cell records at all.
    for (int c = 1; c <= 7; ++c)
        EXPECT_FALSE(p.hasCell(cell(c, 2))) << c;

    const QStringList headers{"商品编码", "商品名称", "商品类别", "商品产地", "售价", "点数", "用途"};
    // These are column-level formats: "@" for the text columns and a grouped two-decimal format
    // for price and points.
    const QStringList formats{"@", "@", "@", "@", "#,##0.00_ ", "#,##0.00_ ", "@"};
    for (int c = 1; c <= 7; ++c) {
        const PackageFormat h = p.format(cell(c, 3));
        EXPECT_EQ(p.text(cell(c, 3)), headers[c - 1]);
        EXPECT_TRUE(h.bold);
        EXPECT_EQ(h.horizontal, QStringLiteral("center"));
        EXPECT_EQ(h.vertical, QStringLiteral("center"));
        EXPECT_EQ(p.columnFormat(c).numberFormat, formats[c - 1]) << c;
        // Rows 3 to 6 are the header and the three data rows; the check on row 7 below confirms
        // that the border stops there.
        for (int row = 3; row <= 6; ++row) {
            EXPECT_TRUE(p.format(cell(c, row)).thinAllRound()) << cell(c, row).toStdString();
            EXPECT_FALSE(p.format(cell(c, row)).diagonal);
        }
        EXPECT_FALSE(p.format(cell(c, 7)).thinAllRound());
        EXPECT_FALSE(p.format(cell(c, 4)).bold);
    }

    // Type "s" shows that the code was stored as a string, so its leading zero survives instead of
    // becoming 12.
    EXPECT_EQ(p.type(QStringLiteral("A4")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("A4")), QStringLiteral("00012"));
    EXPECT_EQ(p.text(QStringLiteral("D6")), QStringLiteral("杭州"));
    // The writer parses the grouped text, so "1,234.50" becomes 1234.5 and "1,000,000.00" becomes
    // a number despite two separators.
    EXPECT_EQ(p.number(QStringLiteral("E4")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("F4")), 0.0);
    EXPECT_EQ(p.number(QStringLiteral("E6")), -1.0);
    EXPECT_EQ(p.number(QStringLiteral("F6")), 1000000.0);
    EXPECT_EQ(p.text(QStringLiteral("G4")), QStringLiteral("饮用"));
    EXPECT_EQ(p.type(QStringLiteral("G5")), QString());  // ruled, empty
    // The title, spacer and header rows plus three data rows give a last row of 3 + 3 = 6.
    EXPECT_EQ(p.lastRow(), 6);
}

// A ledger grid of n movements and its totals row.
std::vector<QStringList> ledgerGrid(int movements)
{
    // Movement dates cycle through days 1 to 28 of January 2001, so any count stays a valid date.
    std::vector<QStringList> rows;
    for (int i = 0; i < movements; ++i)
        rows.push_back({QStringLiteral("2001-1-%1").arg(i % 28 + 1), QStringLiteral("进货"), QStringLiteral("1,234.50"),
                        QStringLiteral("12.00"), QStringLiteral("0.00"), QStringLiteral("0.00")});
    // The totals row has no date, and its summary starts with a full-width space; its amount is
    // typed as given, not summed.
    rows.push_back({QString(), QStringLiteral("　合计"), QStringLiteral("9,999.00"), QStringLiteral("12.00"),
                    QStringLiteral("0.00"), QStringLiteral("0.00")});
    return rows;
}

// layout takes the row count including the totals row, here 5 movements + 1 = 6, and the goods
// name with its surrounding blanks.
TEST_F(GoodsSheets, TheLedgerSheetHasItsLayoutTypedValuesAndAName)
{
    const QString path = WorkbookWriter::write(
        GoodsLedgerSheet::layout(6, QStringLiteral(" 可乐 "), QDate(2001, 1, 1), QDate(2001, 12, 31)),
        gridRows(ledgerGrid(5), GoodsLedgerSheet::Columns));
    // The period's dates appear in the file name without leading zeros.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(" 可乐 商品2001-1-1 至 2001-12-31出入库统计表.xls"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(ReportFolder()).absoluteFilePath());
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());

    const double widths[] = {12, 20, 17, 17, 17, 17};
    for (int c = 1; c <= 6; ++c)
        EXPECT_NEAR(*p.columnWidth(c), widths[c - 1] + 0.71, 0.01) << c;
    // Row 1 is 20 high. Rows 2 to 9 (the name line, the header, five movements and the totals) are
    // 18, and row 10 has no height.
    EXPECT_EQ(p.rowHeight(1), 20.0);
    for (int row = 2; row <= 9; ++row)
        EXPECT_EQ(p.rowHeight(row), 18.0) << row;
    EXPECT_FALSE(p.rowHeight(10));

    // Besides the title, row 2 merges A:B for the goods-name line.
    EXPECT_EQ(p.merges(), (QStringList{QStringLiteral("A1:F1"), QStringLiteral("A2:B2")}));
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("商品库存出入库明细（帐）表"));
    const PackageFormat title = p.format(QStringLiteral("A1"));
    EXPECT_EQ(title.fontName, Song);
    EXPECT_EQ(title.fontSize, 11);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.horizontal, QStringLiteral("center"));
    EXPECT_EQ(title.vertical, QStringLiteral("bottom"));
    // One blank follows the label, then the name as given, which gives two blanks here because the
    // name itself starts with one.
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称：  可乐 "));
    const PackageFormat row2 = p.format(QStringLiteral("A2"));
    EXPECT_EQ(row2.fontName, Song);
    EXPECT_EQ(row2.fontSize, 10);
    EXPECT_FALSE(row2.bold);
    EXPECT_EQ(row2.horizontal, QStringLiteral("left"));

    const QStringList headers{"时间", "摘要", "入库数量", "入库金额", "出库数量", "出库金额"};
    for (int c = 1; c <= 6; ++c) {
        const PackageFormat h = p.format(cell(c, 3));
        EXPECT_EQ(p.text(cell(c, 3)), headers[c - 1]);
        EXPECT_TRUE(h.bold);
        EXPECT_EQ(h.fontName, Song);
        EXPECT_EQ(h.fontSize, 10);
        EXPECT_EQ(h.horizontal, QStringLiteral("center"));
        EXPECT_EQ(h.vertical, QStringLiteral("bottom"));
        for (int row = 3; row <= 9; ++row)
            EXPECT_TRUE(p.format(cell(c, row)).thinAllRound()) << cell(c, row).toStdString();
        EXPECT_FALSE(p.format(cell(c, 10)).thinAllRound());
        const PackageFormat data = p.format(cell(c, 5));
        EXPECT_EQ(data.fontName, Song);
        EXPECT_EQ(data.fontSize, 10);
        EXPECT_FALSE(data.bold);
    }

    EXPECT_EQ(p.number(QStringLiteral("A4")), 36892.0);  // 2001-1-1 as a day serial
    // The first column holds date serials formatted yyyy-m-d, not the typed text.
    EXPECT_EQ(p.format(QStringLiteral("A4")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_EQ(p.text(QStringLiteral("B4")), QStringLiteral("进货"));
    EXPECT_EQ(p.format(QStringLiteral("B4")).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(p.format(QStringLiteral("B4")).horizontal, QStringLiteral("left"));
    EXPECT_EQ(p.number(QStringLiteral("C4")), 1234.5);
    EXPECT_EQ(p.format(QStringLiteral("C4")).numberFormat, QStringLiteral("#,##0.00_ "));
    // F8 is the fifth movement row; amount columns are right-aligned even where the value is 0.
    EXPECT_EQ(p.format(QStringLiteral("F8")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(p.type(QStringLiteral("A9")), QString());  // the totals row's empty date, ruled
    EXPECT_EQ(p.type(QStringLiteral("B9")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("B9")), QStringLiteral("　合计"));
    EXPECT_EQ(p.number(QStringLiteral("C9")), 9999.0);

    // Below the table: the column formats down to their fixed rows, then General.
    EXPECT_EQ(p.format(QStringLiteral("A300")).numberFormat, QStringLiteral("yyyy-m-d"));
    // For this 5-movement ledger, the date format reaches row 300, while the amount formats and
    // column B's alignment stop at row 30, so rows 301 and 31 fall back.
    EXPECT_EQ(p.format(QStringLiteral("A301")).numberFormat, QStringLiteral("General"));
    EXPECT_EQ(p.format(QStringLiteral("C30")).numberFormat, QStringLiteral("#,##0.00_ "));
    EXPECT_EQ(p.format(QStringLiteral("C31")).numberFormat, QStringLiteral("General"));
    EXPECT_EQ(p.format(QStringLiteral("B30")).horizontal, QStringLiteral("left"));
    EXPECT_EQ(p.format(QStringLiteral("B31")).horizontal, QString());
}

// A ledger longer than the fixed format rows carries the formats to its last row.
TEST_F(GoodsSheets, ALongLedgerHasItsFormatsOnEveryRow)
{
    // Each case gives a movement count, the last row expected in the date format, and the last row
    // expected in the amount and summary formats.
    struct Case
    {
        int movements;
        int dateRows;
        int formatRows;
    };
    // 40 movements put the totals at row 44 (title, name line, header, movements 4 to 43), which
    // is inside the 300 date rows but past the 30 amount rows, so the amounts stretch to 44. With
    // 400 movements, row 404 exceeds both limits.
    const Case cases[] = {{40, 300, 44}, {400, 404, 404}};
    for (const Case& c : cases) {
        const int last = c.movements + 4;
        const WorkbookPackage p(WorkbookWriter::write(
            GoodsLedgerSheet::layout(c.movements + 1, QStringLiteral("可乐"), QDate(2001, 1, 1), QDate(2001, 12, 31)),
            gridRows(ledgerGrid(c.movements), GoodsLedgerSheet::Columns)));
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.format(cell(1, c.dateRows)).numberFormat, QStringLiteral("yyyy-m-d")) << c.movements;
        EXPECT_EQ(p.format(cell(1, c.dateRows + 1)).numberFormat, QStringLiteral("General"));
        for (int col = 3; col <= 6; ++col) {
            EXPECT_EQ(p.format(cell(col, c.formatRows)).numberFormat, QStringLiteral("#,##0.00_ "));
            EXPECT_EQ(p.format(cell(col, c.formatRows)).horizontal, QStringLiteral("right"));
            EXPECT_EQ(p.format(cell(col, c.formatRows + 1)).numberFormat, QStringLiteral("General"));
        }
        EXPECT_EQ(p.format(cell(2, c.formatRows)).numberFormat, QStringLiteral("@"));
        // The totals row keeps its text summary, numeric quantity, 18-high row and borders
        // wherever it lands.
        EXPECT_EQ(p.text(cell(2, last)), QStringLiteral("　合计"));
        EXPECT_EQ(p.type(cell(2, last)), QStringLiteral("s"));
        EXPECT_EQ(p.number(cell(4, last)), 12.0);
        EXPECT_EQ(p.rowHeight(last), 18.0);
        EXPECT_TRUE(p.format(cell(6, last)).thinAllRound());
    }
}

TEST_F(GoodsSheets, ALedgersNameAlwaysLandsInTheReportFolder)
{
    struct Case
    {
        QString name;
        QString fileName;
    };
    // The tail begins with a blank, and the expected names put another blank before the goods
    // name, the same framing the first ledger test shows.
    const QString tail = QStringLiteral(" 商品2001-1-1 至 2001-12-31出入库统计表.xls");
    QString longName;
    for (int i = 0; i < 100; ++i)
        longName += QStringLiteral("可");
    // 255 bytes: a blank, the tail's bytes, and as many whole 3-byte characters as fit.
    const int room = 255 - 1 - int(tail.toUtf8().size());
    // "../" does not climb out of the folder: each slash turns into an underscore, and the folder
    // check below confirms where the file lands.
    const Case cases[] = {
        {QStringLiteral("../可乐/330ml"), QStringLiteral(" .._可乐_330ml") + tail},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral(" a_b_c_d_e_f_g_h_i") + tail},
        {longName, QStringLiteral(" ") + longName.left(room / 3) + tail},
    };
    for (const Case& c : cases) {
        const QString path = WorkbookWriter::write(
            GoodsLedgerSheet::layout(2, c.name, QDate(2001, 1, 1), QDate(2001, 12, 31)),
            gridRows(ledgerGrid(1), GoodsLedgerSheet::Columns));
        EXPECT_EQ(QFileInfo(path).fileName(), c.fileName);
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(ReportFolder()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(path).isFile());
        // The sheet's name line keeps the name exactly as given; only the file name is altered.
        EXPECT_EQ(WorkbookPackage(path).text(QStringLiteral("A2")), QStringLiteral("商品名称： ") + c.name);
    }
}

}  // namespace
}  // namespace ms::test
