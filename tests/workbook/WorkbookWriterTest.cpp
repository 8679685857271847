/*
 * Exercises WorkbookWriter::write end to end. Each test builds a SheetLayout (file name parts,
 * widths, heights, styles, merges, fixed texts, ruled blocks, view) and a SheetTable or other
 * SheetRows, and writes it into ReportFolder(). It then inspects the file either at package level
 * through WorkbookPackage or cell by cell through WorkbookReader. Styles are listed in order, and
 * the checks show later entries overriding earlier ones only in the fields they set. Fault tests
 * install a hook with SetWorkbookFaultHandler and clear it with an empty handler at their end. The
 * last group checks the value helpers the writer relies on: SheetValue::stored, money and
 * day-serial conversion, KindOfFormat and SheetRange parsing.
 */
#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "support/CoreTestEnv.h"
#include "support/StaleFile.h"
#include "support/WorkbookPackage.h"
#include "workbook/SheetTable.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>

namespace ms::test {
namespace {

// Font name the layouts set and the package checks read back; comparisons are by exact string.
const QString Song = QStringLiteral("宋体");

// Base style with both alignments centred; callers copy it and add font or weight fields.
CellStyle centredBoth()
{
    CellStyle s;
    s.horizontal = HAlign::Centre;
    s.vertical = VAlign::Centre;
    return s;
}

// The member-search sheet: six text columns under a merged title and a bold header row.
SheetLayout memberLayout(int dataRows)
{
    // Row plan: title row 1, empty row 2, header row 3, data from row 4. With dataRows data rows
    // the table ends at dataRows + 3, so 2 rows give 5 and the block A3:F5.
    const int last = dataRows + 3;
    SheetLayout l;
    // Only the first file-name part is given; the test expects the file under exactly this name
    // inside ReportFolder().
    l.file = {QStringLiteral("会员情况查询明细表.xls"), {}, {}};
    // Each entry is first column, last column, width; columns 5 and 6 share one entry.
    l.widths = {{1, 2, 10}, {3, 3, 8.43}, {4, 4, 21}, {5, 6, 18}};
    l.defaultRowHeight = 20;
    CellStyle title = centredBoth();
    title.fontName = Song;
    title.fontSize = 14;
    CellStyle header = centredBoth();
    header.bold = true;
    // The title style also reaches the merged-away cells B1:F1, which the test checks at F1.
    l.styles = {{SheetRange::parse(u"A1:F1"), title}, {SheetRange::parse(u"A3:F3"), header}};
    l.merges = {{SheetRange::parse(u"A1:F1"), QStringLiteral("会员情况查询结果明细表")}};
    l.texts = {{3, 1,
                {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"),
                 QStringLiteral("地址"), QStringLiteral("联系电话"), QStringLiteral("电子信箱")}}};
    // The ruled block and the selection both run from the header row to the last data row, so the
    // ruling covers the headers and every data cell, blanks included.
    l.borderBlocks = {SheetRange::cells(3, 1, last, 6)};
    l.selection = SheetRange::cells(3, 1, last, 6);
    return l;
}

// Six text columns per row. Row r gets the code r + 1 zero-padded to six digits (row 0 gives
// 000001, row 39999 gives 040000), an alternating gender text, no address on the first row only, a
// phone with a leading zero and a per-row mail text.
SheetTable memberRows(int rows)
{
    SheetTable t(6);
    // Reserving only sets capacity; rows are still added one at a time by appendRow, which returns
    // the new row's index.
    t.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const int row = t.appendRow();
        t.set(row, 0, SheetValue::text(QStringLiteral("%1").arg(r + 1, 6, 10, QLatin1Char('0'))));
        t.set(row, 1, SheetValue::text(QStringLiteral("会员%1").arg(r)));
        t.set(row, 2, SheetValue::text(r % 2 ? QStringLiteral("女") : QStringLiteral("男")));
        // The empty address in row 0 checks that a blank inside the ruled block still gets its
        // border format, at D4.
        t.set(row, 3, SheetValue::text(r == 0 ? QString() : QStringLiteral("地址%1").arg(r)));
        t.set(row, 4, SheetValue::text(QStringLiteral("013912345678")));
        t.set(row, 5, SheetValue::text(QStringLiteral("m%1@example.com").arg(r)));
    }
    return t;
}

// Lists every entry of the report folder, hidden and system ones included, so any stray temporary
// file beside the report makes the equality checks fail.
QStringList folderEntries()
{
    return QDir(ReportFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot);
}

using WorkbookWriterEnv = CoreTestEnv;

TEST_F(WorkbookWriterEnv, MemberSheetHasItsLayoutInThePackage)
{
    // write returns the full path of the file it made.
    const QString path = WorkbookWriter::write(memberLayout(2), memberRows(2));
    EXPECT_EQ(path, ReportFolder() + QStringLiteral("/会员情况查询明细表.xls"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("会员情况查询明细表.xls")});
    // The mode is masked to its permission bits; 0600 means read and write for the owner only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // WorkbookPackage opens the written file as a package; ok() must hold before its accessors are
    // used.
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    // Widths as the sheet stores them (the character width plus its padding).
    EXPECT_NEAR(*p.columnWidth(1), 10.71, 0.01);
    // Stored widths are the given width plus 0.71: 10 gives 10.71, 8.43 gives 9.14, 21 gives
    // 21.71. Column 5 shares the 18 of column 6 but is not checked.
    EXPECT_NEAR(*p.columnWidth(2), 10.71, 0.01);
    EXPECT_NEAR(*p.columnWidth(3), 9.14, 0.01);
    EXPECT_NEAR(*p.columnWidth(4), 21.71, 0.01);
    EXPECT_NEAR(*p.columnWidth(6), 18.71, 0.01);
    EXPECT_EQ(p.defaultRowHeight(), 20.0);
    // Rows without a height of their own count as the default of 20.
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(p.rowHeight(row).value_or(20), 20.0) << row;

    EXPECT_EQ(p.merges(), QStringList{QStringLiteral("A1:F1")});
    EXPECT_EQ(p.text(QStringLiteral("A1")), QStringLiteral("会员情况查询结果明细表"));
    const PackageFormat title = p.format(QStringLiteral("A1"));
    EXPECT_EQ(title.fontName, Song);
    EXPECT_EQ(title.fontSize, 14);
    EXPECT_FALSE(title.bold);
    EXPECT_EQ(title.horizontal, QStringLiteral("center"));
    EXPECT_EQ(title.vertical, QStringLiteral("center"));
    EXPECT_EQ(p.format(QStringLiteral("F1")).fontName, Song);  // the hidden cells too

    // Row 2 has no style, text or ruling, so no cell may be written there at all.
    for (int c = 1; c <= 6; ++c)
        EXPECT_FALSE(p.hasCell(SheetColumnName(c) + QStringLiteral("2")));

    const QStringList headers{QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"),
                              QStringLiteral("地址"), QStringLiteral("联系电话"), QStringLiteral("电子信箱")};
    for (int c = 1; c <= 6; ++c) {
        const QString ref = SheetColumnName(c) + QStringLiteral("3");
        EXPECT_EQ(p.text(ref), headers[c - 1]);
        const PackageFormat f = p.format(ref);
        EXPECT_TRUE(f.bold) << ref.toStdString();
        EXPECT_EQ(f.horizontal, QStringLiteral("center"));
        EXPECT_EQ(f.vertical, QStringLiteral("center"));
        EXPECT_TRUE(f.thinAllRound()) << ref.toStdString();
    }

    // Data as strings, leading zeros and long numbers kept; every cell of the block ruled, the
    // empty address included; nothing ruled outside it.
    EXPECT_EQ(p.type(QStringLiteral("A4")), QStringLiteral("s"));
    EXPECT_EQ(p.text(QStringLiteral("A4")), QStringLiteral("000001"));
    EXPECT_EQ(p.text(QStringLiteral("E5")), QStringLiteral("013912345678"));
    EXPECT_EQ(p.type(QStringLiteral("D4")), QString());  // a blank with its format
    for (int row = 4; row <= 5; ++row) {
        for (int c = 1; c <= 6; ++c) {
            const QString ref = SheetColumnName(c) + QString::number(row);
            EXPECT_TRUE(p.format(ref).thinAllRound()) << ref.toStdString();
            EXPECT_FALSE(p.format(ref).bold);
            EXPECT_FALSE(p.format(ref).diagonal);
        }
    }
    // G4 lies right of the ruled block and A6 below it, so neither cell exists, and the last row
    // is the last data row, 5.
    EXPECT_FALSE(p.hasCell(QStringLiteral("G4")));
    EXPECT_FALSE(p.hasCell(QStringLiteral("A6")));
    EXPECT_EQ(p.lastRow(), 5);

    // The selection is written as the A1 form of the layout's selection with its top-left cell
    // active; no topLeftCell was set, so none appears.
    EXPECT_EQ(p.selection(), QStringLiteral("A3:F5"));
    EXPECT_EQ(p.activeCell(), QStringLiteral("A3"));
    EXPECT_EQ(p.topLeftCell(), QString());
}

// The ledger sheet of a goods item: formats and alignment on rows 2 to 30 only, a longer date
// format, fonts on the table rows, its own row heights and a merged row 2.
SheetLayout ledgerLayout(int dataRows)
{
    // The test passes 41: 40 movements plus a totals row, so the table ends at row 44.
    const int last = dataRows + 3;
    SheetLayout l;
    // The three name parts are joined and the slash in the middle part becomes an underscore,
    // giving the name the test expects.
    l.file = {QStringLiteral(" "), QStringLiteral("可乐/330ml"),
              QStringLiteral(" 商品2001-1-1 至 2001-12-31出入库统计表.xls")};
    l.widths = {{1, 1, 12}, {2, 2, 20}, {3, 6, 17}};
    CellStyle date;
    date.numberFormat = QStringLiteral("yyyy-m-d");
    CellStyle text;
    text.numberFormat = QStringLiteral("@");
    text.horizontal = HAlign::Left;
    CellStyle amount;
    amount.numberFormat = QStringLiteral("#,##0.00_ ");
    amount.horizontal = HAlign::Right;
    CellStyle table;
    table.fontName = Song;
    table.fontSize = 10;
    table.bold = false;
    CellStyle title;
    title.horizontal = HAlign::Centre;
    title.vertical = VAlign::Bottom;
    title.fontName = Song;
    title.fontSize = 11;
    title.bold = true;
    CellStyle row2;
    row2.horizontal = HAlign::Left;
    row2.vertical = VAlign::Bottom;
    row2.fontName = Song;
    row2.fontSize = 10;
    row2.bold = false;
    CellStyle header;
    header.horizontal = HAlign::Centre;
    header.vertical = VAlign::Bottom;
    header.bold = true;
    // Order matters: later entries overwrite the fields they set, so the title, row-2 and header
    // styles prevail over the date, text, amount and table styles on rows 1 to 3. The date style
    // runs to row 300, the text and amount styles only to row 30.
    l.styles = {{SheetRange::parse(u"A2:A300"), date},     {SheetRange::parse(u"B2:B30"), text},
                {SheetRange::parse(u"C2:F30"), amount},    {SheetRange::cells(3, 1, last, 6), table},
                {SheetRange::parse(u"A1:F1"), title},      {SheetRange::parse(u"A2:B2"), row2},
                {SheetRange::parse(u"A3:F3"), header}};
    // Row 1 is 20 high and rows 2 to last are 18. Nothing sets a default, so the sheet keeps its
    // own 15, and row 45 has no height entry.
    l.rowHeights = {{1, 1, 20}, {2, last, 18}};
    l.merges = {{SheetRange::parse(u"A1:F1"), QStringLiteral("商品库存出入库明细（帐）表")},
                {SheetRange::parse(u"A2:B2"), QStringLiteral("商品名称： 可乐/330ml ")}};
    l.texts = {{3, 1,
                {QStringLiteral("时间"), QStringLiteral("摘要"), QStringLiteral("入库数量"),
                 QStringLiteral("入库金额"), QStringLiteral("出库数量"), QStringLiteral("出库金额")}}};
    l.borderBlocks = {SheetRange::cells(3, 1, last, 6)};
    l.selection = SheetRange::cells(3, 1, last, 6);
    // The sheet opens scrolled so that F24 is the top-left visible cell.
    l.topLeftCell = SheetRange::parse(u"F24");
    return l;
}

// Each movement row gets a date counting up from 2001-1-1, a text, a typed amount and a money
// value; a totals row follows with the money sum. Currency raw units are ten-thousandths: 12345000
// is 1234.5 and row r adds r, so row 1 is 1234.5001.
SheetTable ledgerRows(int movements)
{
    SheetTable t(6);
    Currency sum;
    for (int r = 0; r < movements; ++r) {
        const int row = t.appendRow();
        const Currency amount = Currency::fromRaw(12345000 + r);  // 1,234.5 and a little
        sum += amount;
        t.set(row, 0, SheetValue::date(QDate(2001, 1, 1).addDays(r)));
        t.set(row, 1, SheetValue::text(QStringLiteral("进货")));
        // Typed input is converted by the target cell's format when written: the amount format in
        // column C up to row 30, General below it.
        t.set(row, 2, SheetValue::input(QStringLiteral("1,234.50")));
        t.set(row, 3, SheetValue::money(amount));
    }
    const int total = t.appendRow();
    // The leading character is a full-width space, which must stay part of the text.
    t.set(total, 1, SheetValue::text(QStringLiteral("　合计")));
    t.set(total, 3, SheetValue::money(sum));
    return t;
}

TEST_F(WorkbookWriterEnv, LedgerSheetHasRowBoundFormatsFontsHeightsAndItsView)
{
    const QString path = WorkbookWriter::write(ledgerLayout(41), ledgerRows(40));
    EXPECT_EQ(QFileInfo(path).fileName(),
              QStringLiteral(" 可乐_330ml 商品2001-1-1 至 2001-12-31出入库统计表.xls"));
    EXPECT_EQ(folderEntries().size(), 1);
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());

    EXPECT_EQ(p.defaultRowHeight(), 15.0);  // the sheet's own
    EXPECT_EQ(p.rowHeight(1), 20.0);
    for (int row : {2, 3, 4, 44})
        EXPECT_EQ(p.rowHeight(row), 18.0) << row;
    // Row 45 is past the last height band, so it has no height of its own.
    EXPECT_FALSE(p.rowHeight(45));

    EXPECT_EQ(p.merges(), (QStringList{QStringLiteral("A1:F1"), QStringLiteral("A2:B2")}));
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("商品名称： 可乐/330ml "));
    const PackageFormat title = p.format(QStringLiteral("A1"));
    EXPECT_EQ(title.fontSize, 11);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.vertical, QStringLiteral("bottom"));
    const PackageFormat row2 = p.format(QStringLiteral("A2"));
    EXPECT_EQ(row2.horizontal, QStringLiteral("left"));
    EXPECT_EQ(row2.fontSize, 10);
    // C3 takes the header's centring and bold over the table style set earlier for the same row.
    EXPECT_EQ(p.format(QStringLiteral("C3")).horizontal, QStringLiteral("center"));
    EXPECT_TRUE(p.format(QStringLiteral("C3")).bold);

    // Rows 4 to 30 carry the column formats, below only the date column keeps its own.
    EXPECT_EQ(p.format(QStringLiteral("A4")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_EQ(p.number(QStringLiteral("A4")), 36892.0);  // 2001-1-1
    EXPECT_EQ(p.format(QStringLiteral("B4")).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(p.format(QStringLiteral("B4")).horizontal, QStringLiteral("left"));
    EXPECT_EQ(p.format(QStringLiteral("C30")).numberFormat, QStringLiteral("#,##0.00_ "));
    EXPECT_EQ(p.format(QStringLiteral("C30")).horizontal, QStringLiteral("right"));
    // Below row 30 the text and amount bands stop, so C31 falls back to General with no alignment.
    // A31 up to A300 keep the date format. A300 lies outside the ruled block, which ends at 44,
    // and A301 is past the date band.
    EXPECT_EQ(p.format(QStringLiteral("C31")).numberFormat, QStringLiteral("General"));
    EXPECT_EQ(p.format(QStringLiteral("C31")).horizontal, QString());
    EXPECT_EQ(p.format(QStringLiteral("A31")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_EQ(p.format(QStringLiteral("A300")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_FALSE(p.format(QStringLiteral("A300")).thinAllRound());
    EXPECT_EQ(p.format(QStringLiteral("A301")).numberFormat, QStringLiteral("General"));
    // Row 44, the totals row, is still inside the table style's rows 3 to last.
    EXPECT_EQ(p.format(QStringLiteral("D44")).fontName, Song);
    EXPECT_EQ(p.format(QStringLiteral("D44")).fontSize, 10);

    // Typed input under the number format and in General alike; money exactly as a number.
    EXPECT_EQ(p.number(QStringLiteral("C4")), 1234.5);
    // C40 lies below the amount band, so the input is read under General and still becomes 1234.5.
    EXPECT_EQ(p.number(QStringLiteral("C40")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("D4")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("D5")), 1234.5001);
    EXPECT_EQ(p.text(QStringLiteral("B44")), QStringLiteral("　合计"));
    EXPECT_EQ(p.type(QStringLiteral("A44")), QString());  // empty, ruled
    EXPECT_TRUE(p.format(QStringLiteral("A44")).thinAllRound());
    // Sum of raw 12345000 + r for r from 0 to 39: 40 × 1234.5 plus 780 ten-thousandths, that is
    // 49380.078, compared exactly as a double.
    EXPECT_EQ(p.number(QStringLiteral("D44")), 40 * 1234.5 + (39 * 40 / 2) / 10000.0);

    EXPECT_EQ(p.selection(), QStringLiteral("A3:F44"));
    EXPECT_EQ(p.topLeftCell(), QStringLiteral("F24"));
}

// The movement-list sheet: formats and the table font on whole columns, every row 20 high.
SheetLayout movementLayout(int dataRows)
{
    // With 2 data rows (an entry row and a totals row) the ruled block is A3:H5.
    const int last = dataRows + 3;
    SheetLayout l;
    // An empty middle name part is left out of the joined name, which starts with the single space
    // of the first part.
    l.file = {QStringLiteral(" "), QString(), QStringLiteral("2009-1-1 至 2010-3-8入库情况统计表.xls")};
    l.widths = {{1, 1, 12}, {2, 2, 20}, {3, 6, 12}, {7, 8, 17}};
    CellStyle date, text, amount, font, title, header;
    date.numberFormat = QStringLiteral("yyyy-m-d");
    text.numberFormat = QStringLiteral("@");
    amount.numberFormat = QStringLiteral("#,##0.00_ ");
    font.fontName = Song;
    font.fontSize = 10;
    title.horizontal = HAlign::Centre;
    title.fontSize = 12;
    title.bold = true;
    header.horizontal = HAlign::Centre;
    header.bold = true;
    // Whole-column ranges go onto the columns themselves, so empty cells anywhere in those columns
    // show the format without any cell being written.
    l.styles = {{SheetRange::parse(u"A:A"), date},  {SheetRange::parse(u"B:F"), text},
                {SheetRange::parse(u"G:H"), amount}, {SheetRange::parse(u"A:H"), font},
                {SheetRange::parse(u"A1:H1"), title}, {SheetRange::parse(u"A3:H3"), header}};
    l.defaultRowHeight = 20;
    l.merges = {{SheetRange::parse(u"A1:H1"), QStringLiteral("入库商品明细（帐）表")},
                {SheetRange::parse(u"A2:E2"), QStringLiteral("查询期间：2009-1-1/2010-3-8")}};
    // Only G3 and H3 get header texts; A3 to F3 stay empty but are styled and ruled.
    l.texts = {{3, 7, {QStringLiteral("入库数量"), QStringLiteral("入库金额")}}};
    l.borderBlocks = {SheetRange::cells(3, 1, last, 8)};
    l.selection = SheetRange::cells(3, 1, last, 8);
    l.topLeftCell = SheetRange::parse(u"F24");
    return l;
}

TEST_F(WorkbookWriterEnv, MovementSheetHasWholeColumnFormatsAndOpensAtItsTopLeftCell)
{
    // Eight columns. The first row mixes typed inputs with a negative money value; the second is a
    // totals row with a typed amount.
    SheetTable rows(8);
    const int first = rows.appendRow();
    rows.set(first, 0, SheetValue::input(QStringLiteral("2009-1-5")));
    // Column C is under the whole-column text format, so 00123 keeps its zeros.
    rows.set(first, 2, SheetValue::input(QStringLiteral("00123")));
    rows.set(first, 6, SheetValue::input(QStringLiteral("1,234.50")));
    // Raw -5 is -0.0005.
    rows.set(first, 7, SheetValue::money(Currency::fromRaw(-5)));
    const int total = rows.appendRow();
    rows.set(total, 1, SheetValue::text(QStringLiteral("　合计")));
    rows.set(total, 6, SheetValue::input(QStringLiteral("1,234.50")));

    const QString path = WorkbookWriter::write(movementLayout(2), rows);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(" 2009-1-1 至 2010-3-8入库情况统计表.xls"));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());

    // Whole columns carry their format and font, so the empty cells below the table do too.
    EXPECT_EQ(p.columnFormat(1).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_EQ(p.columnFormat(3).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(p.columnFormat(8).numberFormat, QStringLiteral("#,##0.00_ "));
    EXPECT_EQ(p.columnFormat(8).fontName, Song);
    // C6 lies below the ruled block, so no cell exists there, but the column format still applies.
    EXPECT_FALSE(p.hasCell(QStringLiteral("C6")));
    EXPECT_EQ(p.format(QStringLiteral("C6")).numberFormat, QStringLiteral("@"));
    // Column widths end at column 8.
    EXPECT_FALSE(p.columnWidth(9));
    EXPECT_EQ(p.defaultRowHeight(), 20.0);

    EXPECT_EQ(p.number(QStringLiteral("A4")), 39818.0);  // 2009-1-5
    EXPECT_EQ(p.text(QStringLiteral("C4")), QStringLiteral("00123"));
    EXPECT_EQ(p.number(QStringLiteral("G4")), 1234.5);
    EXPECT_EQ(p.number(QStringLiteral("H4")), -0.0005);
    EXPECT_EQ(p.text(QStringLiteral("B5")), QStringLiteral("　合计"));
    // A5, the empty totals cell, still exists because it is inside the ruled block, and it carries
    // the column's date format.
    EXPECT_EQ(p.type(QStringLiteral("A5")), QString());
    EXPECT_EQ(p.format(QStringLiteral("A5")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_TRUE(p.format(QStringLiteral("A5")).thinAllRound());

    // Later styles win: the title over the column font, the header over the column format.
    const PackageFormat title = p.format(QStringLiteral("A1"));
    // Field by field: the title sets size and bold, while the font name still comes from the
    // column font.
    EXPECT_EQ(title.fontName, Song);
    EXPECT_EQ(title.fontSize, 12);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("查询期间：2009-1-1/2010-3-8"));
    // The merge spans A2:E2 only and nothing else styles row 2, so F2 is absent.
    EXPECT_FALSE(p.hasCell(QStringLiteral("F2")));
    EXPECT_EQ(p.text(QStringLiteral("H3")), QStringLiteral("入库金额"));
    EXPECT_TRUE(p.format(QStringLiteral("G3")).bold);
    // The header sets no size, so the column font's 10 survives under it.
    EXPECT_EQ(p.format(QStringLiteral("G3")).fontSize, 10);

    EXPECT_EQ(p.selection(), QStringLiteral("A3:H5"));
    EXPECT_EQ(p.activeCell(), QStringLiteral("A3"));
    EXPECT_EQ(p.topLeftCell(), QStringLiteral("F24"));
}

TEST_F(WorkbookWriterEnv, DatesInGeneralCellsAreShownAsDatesAndRowsMayHaveOnlyAHeight)
{
    // A layout with no styles: data starts in row 1 in General cells, and a height band reaches
    // past the data to row 6.
    SheetLayout layout;
    layout.file = {QStringLiteral("dates.xls"), {}, {}};
    layout.firstDataRow = 1;
    layout.rowHeights = {{1, 6, 18}};
    SheetTable rows(2);
    const int row = rows.appendRow();
    // A date value and a date text typed into General both become day serials (45359 and 45360)
    // and get a date format.
    rows.set(row, 0, SheetValue::date(QDate(2024, 3, 8)));
    rows.set(row, 1, SheetValue::input(QStringLiteral("2024-3-9")));
    // A day before 1900, which the sheet holds as no date, as its text: the year in four digits.
    const int early = rows.appendRow();
    rows.set(early, 0, SheetValue::date(QDate(50, 6, 1)));
    rows.set(early, 1, SheetValue::input(QStringLiteral("0050-06-01")));
    const WorkbookPackage p(WorkbookWriter::write(layout, rows));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.number(QStringLiteral("A1")), 45359.0);
    EXPECT_EQ(p.format(QStringLiteral("A1")).numberFormat, QStringLiteral("yyyy-m-d"));
    EXPECT_EQ(p.number(QStringLiteral("B1")), 45360.0);
    EXPECT_EQ(p.format(QStringLiteral("B1")).numberFormat, QStringLiteral("yyyy-m-d"));
    // The early date is written as text with the year padded to four digits and the month and day
    // unpadded, while the typed text under General is kept as typed.
    EXPECT_EQ(p.text(QStringLiteral("A2")), QStringLiteral("0050-6-1"));
    EXPECT_EQ(p.text(QStringLiteral("B2")), QStringLiteral("0050-06-01"));
    // Rows 3 to 6 hold no cells yet still carry the band's height; row 7 is outside it.
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(p.rowHeight(r), 18.0) << r;
    EXPECT_FALSE(p.rowHeight(7));
}

TEST_F(WorkbookWriterEnv, MoreRowsThanASixteenBitCounterHoldsAreWritten)
{
    // 40000 rows exceed 32767, the largest signed 16-bit value; the last sheet row is then 40003,
    // and its code is 040000.
    const int rows = 40000;
    const QString path = WorkbookWriter::write(memberLayout(rows), memberRows(rows));
    const WorkbookPackage p(path);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.lastRow(), rows + 3);
    EXPECT_EQ(p.text(QStringLiteral("A40003")), QStringLiteral("040000"));
    EXPECT_TRUE(p.format(QStringLiteral("F40003")).thinAllRound());
    EXPECT_EQ(p.selection(), QStringLiteral("A3:F40003"));
}

// Each data cell is written as it alone would be, however often its text comes back: the same
// text as a date, as text, as a number or as a label, in columns of every format kind, under a
// band that changes one column's format, as plain text beside input, between typed dates and
// amounts, empty cells and a totals row. Read back with the program's reader.
TEST_F(WorkbookWriterEnv, RepeatedTextsAreWrittenAsEachCellAlone)
{
    using Kind = WorkbookCell::Kind;
    // in makes typed input converted by the cell's format, text makes plain text kept as text, and
    // cell makes the kind and text the reader should report.
    auto in = [](const char16_t* t) { return SheetValue::input(QString::fromUtf16(t)); };
    auto text = [](const char16_t* t) { return SheetValue::text(QString::fromUtf16(t)); };
    auto cell = [](Kind kind, const char16_t* t) { return WorkbookCell{kind, QString::fromUtf16(t)}; };
    const WorkbookCell empty;
    const WorkbookCell day = cell(Kind::Date, u"2024-3-8");
    const WorkbookCell amount = cell(Kind::Number, u"1234.5");

    // Columns: A a date format, B "@", C General, D an amount format. Row 4 holds C under "@".
    SheetLayout layout;
    layout.file = {QStringLiteral("repeated.xls"), {}, {}};
    // Header texts go in row 1 and data starts in row 2, so sheet row n holds block entry (n - 2)
    // mod 5.
    layout.firstDataRow = 2;
    CellStyle date, textual, amounts;
    date.numberFormat = QStringLiteral("yyyy-m-d");
    textual.numberFormat = QStringLiteral("@");
    amounts.numberFormat = QStringLiteral("#,##0.00_ ");
    layout.styles = {{SheetRange::columns(1, 1), date}, {SheetRange::columns(2, 2), textual},
                     {SheetRange::columns(4, 4), amounts}, {SheetRange::cells(4, 3, 4, 3), textual}};
    layout.texts = {{1, 1, {QStringLiteral("时间"), QStringLiteral("摘要"), QStringLiteral("编码"), QStringLiteral("金额")}}};
    layout.borderBlocks = {SheetRange::cells(1, 1, 17, 4)};

    struct Row
    {
        std::vector<SheetValue> values;
        std::vector<WorkbookCell> cells;
    };
    // Each entry pairs four values with the cells they should read back as; the same texts sit in
    // columns of different format kinds.
    const std::vector<Row> block = {
        {{in(u"2024-3-8"), in(u"2024-3-8"), in(u"2024-3-8"), in(u"1,234.50")},
         {day, cell(Kind::Text, u"2024-3-8"), day, amount}},
        {{in(u"2024-3-8"), in(u"00123"), in(u"1,234.50"), in(u"2024-3-8")},
         {day, cell(Kind::Text, u"00123"), amount, cell(Kind::Text, u"2024-3-8")}},
        {{in(u""), in(u"2024-3-8"), in(u"2024-3-8"), in(u"1,234.50")},
         {empty, cell(Kind::Text, u"2024-3-8"), day, amount}},  // C: "@" in the first block only
        {{in(u"2024-3-8"), text(u"1,234.50"), in(u"1,234.50"), text(u"1,234.50")},
         {day, cell(Kind::Text, u"1,234.50"), amount, cell(Kind::Text, u"1,234.50")}},
        {{SheetValue::date(QDate(2024, 3, 8)), in(u"00123"), in(u"00123"), SheetValue::money(Currency::fromRaw(12345000))},
         {day, cell(Kind::Text, u"00123"), cell(Kind::Number, u"123"), amount}},
    };
    SheetTable rows(4);
    std::vector<std::vector<WorkbookCell>> expected{
        {cell(Kind::Text, u"时间"), cell(Kind::Text, u"摘要"), cell(Kind::Text, u"编码"), cell(Kind::Text, u"金额")}};
    // Three copies give data rows 2 to 16, and expected[0] is the header row.
    for (int copy = 0; copy < 3; ++copy) {
        for (const Row& r : block) {
            const int row = rows.appendRow();
            for (int c = 0; c < 4; ++c)
                rows.set(row, c, r.values[std::size_t(c)]);
            expected.push_back(r.cells);
        }
    }
    // Index 3 is sheet row 4, where C is under the text format, so the date text stays text there.
    expected[3][2] = cell(Kind::Text, u"2024-3-8");
    const int totals = rows.appendRow();
    rows.set(totals, 1, text(u"　合计"));
    // An explicitly empty value must read back as empty, like an unset cell.
    rows.set(totals, 2, SheetValue());
    // Under the amount format the typed total becomes the number 4938.
    rows.set(totals, 3, in(u"4,938.00"));
    expected.push_back({empty, cell(Kind::Text, u"　合计"), empty, cell(Kind::Number, u"4938")});

    std::vector<std::vector<WorkbookCell>> read;
    // Rows arrive with 1-based numbers. Resizing to the row number and filling the last slot puts
    // each row at index row - 1, so a skipped row would leave an empty entry there.
    WorkbookReader::readActiveSheet(WorkbookWriter::write(layout, rows), 4, [&](int row, const WorkbookRow& cells) {
        read.resize(std::size_t(row));
        read.back() = cells;
        return true;
    });
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(read[r][c], expected[r][c]) << "row " << r + 1 << " column " << c + 1 << ": "
                                                  << read[r][c].text.toStdString();
}

// Rows that exist only as a count.
class CountedRows : public SheetRows
{
public:
    // Holds only a count: the table reports that many rows of one column without storing them, and
    // every cell is the text x.
    explicit CountedRows(int rows) : rows_(rows) {}
    int rowCount() const override { return rows_; }
    int columnCount() const override { return 1; }
    SheetValue value(int, int) const override { return SheetValue::text(QStringLiteral("x")); }

private:
    int rows_;
};

// Texts as the import and pasted text store them come back from the package whole, read as a
// spreadsheet program reads the format's escapes, whether written as text or as typed input; the
// sheet stays well-formed XML.
TEST_F(WorkbookWriterEnv, ControlCharactersNulAndTextsThatReadAsEscapesKeepEveryCharacter)
{
    // A one-character NUL string, joined below into texts at their start, middle and end.
    const QString nul(QChar(u'\0'));
    // Tab, line breaks, C0 controls, DEL and NEL, a vertical tab and NUL. Also strings shaped like
    // _xHHHH_ escapes: valid ones, an escaped underscore, lower-case and non-hex ones, unclosed
    // ones, and ones broken by NUL or a control.
    const QString texts[] = {
        QString::fromUtf16(u"张\t三"), QString::fromUtf16(u"张\n三"), QString::fromUtf16(u"张\r\n三"),
        QString::fromUtf16(u"a\x01\x1f" u"b"), QString::fromUtf16(u"a\x7f\x85" u"b"), QString::fromUtf16(u"\x0b"),
        QStringLiteral("张") + nul + QStringLiteral("三"), nul + QStringLiteral("张"), QStringLiteral("张") + nul,
        QStringLiteral("_x0041_"), QStringLiteral("a_x000D_b"), QStringLiteral("_x005F_x0041_"),
        QStringLiteral("_x00e9_"), QStringLiteral("_xZZZZ_"), QStringLiteral("__x0041__"), QStringLiteral("_x0041"),
        QStringLiteral("_x") + nul + QStringLiteral("041_"), QString::fromUtf16(u"_x\x01" u"041_"),
    };
    SheetLayout layout;
    layout.file = {QStringLiteral("odd.xls"), {}, {}};
    layout.firstDataRow = 1;
    SheetTable rows(2);
    for (const QString& text : texts) {
        const int row = rows.appendRow();
        rows.set(row, 0, SheetValue::text(text));
        // Each text is written twice per row: as plain text in A and as typed input in B under
        // General.
        rows.set(row, 1, SheetValue::input(text));
    }
    const QString path = WorkbookWriter::write(layout, rows);

    // QXmlStreamReader stops with an error on any character XML cannot carry, so reading the whole
    // sheet part without error shows the controls were escaped.
    QXmlStreamReader xml(WorkbookPackage(path).part(QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    std::vector<WorkbookRow> read;
    WorkbookReader::readActiveSheet(path, 2, [&](int, const WorkbookRow& cells) {
        read.push_back(cells);
        return true;
    });
    // Every row comes back, and each cell's text must equal the original character for character.
    ASSERT_EQ(read.size(), std::size(texts));
    for (std::size_t r = 0; r < read.size(); ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(read[r][std::size_t(c)].text, texts[r]) << "row " << r + 1 << " column " << c + 1;
}

TEST_F(WorkbookWriterEnv, OnlyRowsBeyondTheSheetFormatFail)
{
    SheetLayout layout;
    layout.file = {QStringLiteral("limit.xls"), {}, {}};
    // With data from row 4, SheetMaxRows - 2 rows end at SheetMaxRows + 1, one past the limit; the
    // write must throw before any file appears.
    layout.firstDataRow = 4;
    EXPECT_THROW(WorkbookWriter::write(layout, CountedRows(SheetMaxRows - 2)), RuntimeError);
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(WorkbookWriterEnv, TwoExportsLeaveOneFileTheSecond)
{
    // The first export writes 3 data rows and the second 1; only one file remains, and it is the
    // second, ending at row 4.
    WorkbookWriter::write(memberLayout(3), memberRows(3));
    const QString path = WorkbookWriter::write(memberLayout(1), memberRows(1));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("会员情况查询明细表.xls")});
    const WorkbookPackage p(path);
    EXPECT_EQ(p.lastRow(), 4);
}

TEST_F(WorkbookWriterEnv, AFailureAtAnyStepKeepsTheEarlierReportAndLeavesNoTemporaryFile)
{
    // A first report with one data row is written, and its bytes are kept to compare after each
    // failed overwrite.
    const QString path = WorkbookWriter::write(memberLayout(1), memberRows(1));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();

    // step is the stage the handler is asked about; when is the call for that stage at which the
    // fault is reported.
    struct Case { WorkbookStep step; int when; };
    // Cell at 5000 fails partway through the 12000 data cells of 2000 six-column rows.
    const Case cases[] = {{WorkbookStep::Start, 1}, {WorkbookStep::Layout, 1},
                          {WorkbookStep::Cell, 1},  {WorkbookStep::Cell, 5000},
                          {WorkbookStep::Save, 1}};
    for (const Case& c : cases) {
        int asked = 0;
        // Returns true, making the write fail, only at the when-th call for the chosen step; asked
        // counts those calls.
        SetWorkbookFaultHandler([&](WorkbookStep step) { return step == c.step && ++asked == c.when; });
        // Both layouts are written over the same file name, the ledger layout with its own styles
        // over memberRows.
        for (SheetLayout layout : {memberLayout(2000), ledgerLayout(2001)}) {
            asked = 0;
            layout.file = {QStringLiteral("会员情况查询明细表.xls"), {}, {}};
            EXPECT_THROW(WorkbookWriter::write(layout, memberRows(2000)), RuntimeError)
                << int(c.step) << " " << c.when;
            // The step was reached exactly when times, so the write stopped at the injected fault
            // and not earlier.
            EXPECT_EQ(asked, c.when);
            // After each failure the folder holds only the earlier report, byte for byte as
            // before.
            EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("会员情况查询明细表.xls")});
            ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
            EXPECT_EQ(earlier.readAll(), before);
            earlier.close();
        }
    }
    SetWorkbookFaultHandler({});
}

TEST_F(WorkbookWriterEnv, ASweepOfTheReportFolderDuringAnExportKeepsItsTemporariesWhateverTheClockSays)
{
    // Another report of this run clears the folder at every step, after the clock was set back.
    const ClockSetBack setBack;
    // The handler runs ReportFolder() at every step, never reports a fault, and counts its calls.
    int sweeps = 0;
    SetWorkbookFaultHandler([&](WorkbookStep) {
        ReportFolder();
        ++sweeps;
        return false;
    });
    for (SheetLayout layout : {memberLayout(3), ledgerLayout(4)}) {  // the ledger's is patched again
        layout.file = {QStringLiteral("会员情况查询明细表.xls"), {}, {}};
        EXPECT_NO_THROW(WorkbookWriter::write(layout, memberRows(3)));
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("会员情况查询明细表.xls")});
    }
    SetWorkbookFaultHandler({});
    // More than four calls over the two writes show the sweep ran repeatedly while they were in
    // progress.
    EXPECT_GT(sweeps, 4);
}

TEST_F(WorkbookWriterEnv, AFolderInTheReportsPlaceIsNeverReplaced)
{
    // A directory with a child sits where the report would go. The write must fail rather than
    // remove it, leaving the directory and its content in place.
    const QString path = ReportFolder() + QStringLiteral("/会员情况查询明细表.xls");
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    EXPECT_THROW(WorkbookWriter::write(memberLayout(1), memberRows(1)), RuntimeError);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("会员情况查询明细表.xls")});
}

TEST_F(WorkbookWriterEnv, AReportFolderThatCannotBeMadeIsAFailure)
{
    // A plain file is created at the path the test takes as the report folder's, so the folder
    // cannot be made there and write must throw.
    QDir().mkpath(driveC() + QStringLiteral("/kvdata"));
    QFile blocker(driveC() + QStringLiteral("/kvdata/统计信息"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(WorkbookWriter::write(memberLayout(1), memberRows(1)), RuntimeError);
}

TEST_F(WorkbookWriterEnv, AMergeOverTwoRowsIsRefusedBeforeAnythingIsWritten)
{
    // A2:B3 spans two rows, so the layout is rejected and no file is written.
    SheetLayout layout = memberLayout(1);
    layout.merges.push_back({SheetRange::parse(u"A2:B3"), QStringLiteral("x")});
    EXPECT_THROW(WorkbookWriter::write(layout, memberRows(1)), RuntimeError);
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(WorkbookWriterEnv, ANumberThatIsNoNumberIsAFailure)
{
    SheetLayout layout;
    layout.file = {QStringLiteral("nan.xls"), {}, {}};
    SheetTable rows(1);
    // A NaN number cannot be stored, so the write throws and nothing is left in the folder.
    rows.set(rows.appendRow(), 0, SheetValue::number(std::nan("")));
    EXPECT_THROW(WorkbookWriter::write(layout, rows), RuntimeError);
    EXPECT_TRUE(folderEntries().isEmpty());
}

}  // namespace
}  // namespace ms::test

namespace ms::test {
namespace {

TEST(SheetValue, TypedInputIsStoredByTheCellsFormat)
{
    const SheetValue none;
    auto text = [](const char16_t* t) { return SheetValue::text(QString::fromUtf16(t)); };
    struct Case { SheetValue in; FormatKind kind; SheetValue out; };
    // Leading zeros are lost under General (00012 gives 12). Signs, grouping and ASCII spaces are
    // accepted, but a full-width space is not. 1e400 overflows a double and stays text. Dates must
    // be real days from 1900-1-1 with one kind of separator. A time needs two-digit minutes and
    // seconds and counts only under a date format: 12:00 adds 0.5 and 6:00 adds 0.25 to the serial
    // 45359, while midnight gives a plain date.
    const Case cases[] = {
        // "@" keeps the text as typed.
        {SheetValue::input(QStringLiteral("00012")), FormatKind::Text, text(u"00012")},
        {SheetValue::input(QStringLiteral("1,234.50")), FormatKind::Text, text(u"1,234.50")},
        {SheetValue::input(QStringLiteral("2024-3-8")), FormatKind::Text, text(u"2024-3-8")},
        // A number format or General: numeric text with grouping and sign becomes a number.
        {SheetValue::input(QStringLiteral("1,234.50")), FormatKind::Number, SheetValue::number(1234.5)},
        {SheetValue::input(QStringLiteral("-1,234,567.25")), FormatKind::Number, SheetValue::number(-1234567.25)},
        {SheetValue::input(QStringLiteral(" +12 ")), FormatKind::General, SheetValue::number(12)},
        {SheetValue::input(QStringLiteral("00012")), FormatKind::General, SheetValue::number(12)},
        {SheetValue::input(QStringLiteral(".5")), FormatKind::Number, SheetValue::number(0.5)},
        {SheetValue::input(QStringLiteral("1e3")), FormatKind::Number, SheetValue::number(1000)},
        {SheetValue::input(QStringLiteral("0.1")), FormatKind::Number, SheetValue::number(0.1)},
        {SheetValue::input(QStringLiteral("1e400")), FormatKind::Number, text(u"1e400")},
        {SheetValue::input(QStringLiteral("12abc")), FormatKind::Number, text(u"12abc")},
        {SheetValue::input(QStringLiteral("2024-3-8")), FormatKind::Number, text(u"2024-3-8")},
        {SheetValue::input(QStringLiteral("　合计")), FormatKind::General, text(u"　合计")},
        {SheetValue::input(QStringLiteral("  合计")), FormatKind::Number, text(u"  合计")},
        // A date format or General: a date text becomes a date.
        {SheetValue::input(QStringLiteral("2024-3-8")), FormatKind::Date, SheetValue::date(QDate(2024, 3, 8))},
        {SheetValue::input(QStringLiteral("2024/03/08")), FormatKind::General, SheetValue::date(QDate(2024, 3, 8))},
        {SheetValue::input(QStringLiteral("1900-1-1")), FormatKind::Date, SheetValue::date(QDate(1900, 1, 1))},
        {SheetValue::input(QStringLiteral("1899-12-31")), FormatKind::Date, text(u"1899-12-31")},
        {SheetValue::input(QStringLiteral("2024-2-30")), FormatKind::Date, text(u"2024-2-30")},
        {SheetValue::input(QStringLiteral("2024-3/8")), FormatKind::Date, text(u"2024-3/8")},
        {SheetValue::input(QStringLiteral("12")), FormatKind::Date, text(u"12")},
        // Under a date format a time of day may follow: the day's number and its fraction.
        {SheetValue::input(QStringLiteral("2024-3-8 12:00:00")), FormatKind::Date, SheetValue::number(45359.5)},
        {SheetValue::input(QStringLiteral("2024-3-8 6:00")), FormatKind::Date, SheetValue::number(45359.25)},
        {SheetValue::input(QStringLiteral("2024-3-8 0:00:00")), FormatKind::Date, SheetValue::date(QDate(2024, 3, 8))},
        {SheetValue::input(QStringLiteral("2024-3-8 24:00:00")), FormatKind::Date, text(u"2024-3-8 24:00:00")},
        {SheetValue::input(QStringLiteral("2024-3-8 9:5:07")), FormatKind::Date, text(u"2024-3-8 9:5:07")},
        {SheetValue::input(QStringLiteral("2024-3-8  9:05")), FormatKind::Date, text(u"2024-3-8  9:05")},
        {SheetValue::input(QStringLiteral("2024-3-8 9:05:07")), FormatKind::General, text(u"2024-3-8 9:05:07")},
        {SheetValue::input(QStringLiteral("2024-3-8 9:05:07")), FormatKind::Text, text(u"2024-3-8 9:05:07")},
        // An empty cell gets no value.
        {SheetValue::input(QString()), FormatKind::General, none},
        {SheetValue::input(QString()), FormatKind::Text, none},
        {SheetValue::text(QString()), FormatKind::Text, none},
        // Plain text stays text whatever the format; typed values stay what they are.
        {SheetValue::text(QStringLiteral("1,234.50")), FormatKind::Number, text(u"1,234.50")},
        {SheetValue::money(Currency::fromRaw(12345000)), FormatKind::Text, SheetValue::number(1234.5)},
        {SheetValue::date(QDate(2001, 1, 1)), FormatKind::Number, SheetValue::date(QDate(2001, 1, 1))},
    };
    // A failure prints the input's string and the kind as a number.
    for (const Case& c : cases)
        EXPECT_EQ(c.in.stored(c.kind), c.out)
            << c.in.string().toStdString() << " kind " << int(c.kind);
}

TEST(SheetValue, MoneyBecomesTheNearestDoubleOnlyAtTheEnd)
{
    // Raw units are ten-thousandths. 1000 + 2000 is 3000 raw, and converting only the sum gives
    // the double nearest 0.3, which adding 0.1 and 0.2 as doubles would miss.
    const Currency sum = Currency::fromRaw(1000) + Currency::fromRaw(2000);  // 0.1 + 0.2
    EXPECT_EQ(SheetValue::money(sum).asDouble(), 0.3);
    EXPECT_EQ(SheetValue::money(Currency::fromRaw(-12345)).asDouble(), -1.2345);
    // Beyond 2^53 the value is read from its exact decimal text.
    const Currency large = Currency::fromRaw(9007199254740993LL * 7);
    // 9007199254740993 × 7 is 63050394783186951 raw, past 2^53, so dividing it as a double would
    // round first. The expected value is the double nearest 6305039478318.6951.
    EXPECT_EQ(SheetValue::money(large).asDouble(), std::strtod("6305039478318.6951", nullptr));
}

TEST(SheetValue, DaySerialsCountTheFormatsLeapDay)
{
    // The count includes the format's 29 February 1900: 28 February is 59, serial 60 is that day,
    // and 1 March is 61. The day before 1900-1-1 is 0.
    EXPECT_EQ(SheetDaySerial(QDate(1900, 1, 1)), 1);
    EXPECT_EQ(SheetDaySerial(QDate(1900, 2, 28)), 59);
    EXPECT_EQ(SheetDaySerial(QDate(1900, 3, 1)), 61);
    EXPECT_EQ(SheetDaySerial(QDate(2001, 1, 1)), 36892);
    EXPECT_EQ(SheetDaySerial(QDate(1899, 12, 31)), 0);
}

TEST(KindOfFormat, ReadsTheFormatCode)
{
    struct Case { const char16_t* code; FormatKind kind; };
    // Quoted text and escaped letters do not make a date code, so 0.00"m" and \d0 are numbers,
    // while h:mm is a date code. An empty code counts as General.
    const Case cases[] = {
        {u"", FormatKind::General},           {u"General", FormatKind::General},
        {u"@", FormatKind::Text},             {u"#,##0.00_ ", FormatKind::Number},
        {u"yyyy-m-d", FormatKind::Date},      {u"0.00\"m\"", FormatKind::Number},
        {u"[Red]#,##0", FormatKind::Number},  {u"h:mm", FormatKind::Date},
        {u"\\d0", FormatKind::Number},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOfFormat(QString::fromUtf16(c.code)), c.kind) << QString::fromUtf16(c.code).toStdString();
}

TEST(SheetRange, ReadsReferences)
{
    struct Case { const char16_t* a1; SheetRange range; };
    // Column letters count from A as 1, so AB is 28 and AC is 29. A lone letter or letter pair
    // means whole columns, while mixed, row-only or unfinished references give SheetRange{0, 0, 0,
    // 0}.
    const Case cases[] = {
        {u"A1:F1", SheetRange::cells(1, 1, 1, 6)},
        {u"B3", SheetRange::cells(3, 2, 3, 2)},
        {u"A:F", SheetRange::columns(1, 6)},
        {u"AB2:AC30", SheetRange::cells(2, 28, 30, 29)},
        {u"A", SheetRange::columns(1, 1)},
        {u"A1:F", SheetRange{0, 0, 0, 0}},
        {u"1:2", SheetRange{0, 0, 0, 0}},
        {u"A1:", SheetRange{0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetRange::parse(QString::fromUtf16(c.a1)), c.range) << QString::fromUtf16(c.a1).toStdString();
    // A single-cell range prints as one reference, F24, not F24:F24.
    EXPECT_EQ(SheetRange::cells(3, 1, 40003, 6).toA1(), QStringLiteral("A3:F40003"));
    EXPECT_EQ(SheetRange::cells(24, 6, 24, 6).toA1(), QStringLiteral("F24"));
}

}  // namespace
}  // namespace ms::test
