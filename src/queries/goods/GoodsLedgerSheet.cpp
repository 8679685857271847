/*
 * Builds the ledger workbook's layout from the number of data rows, the goods name and the period.
 * Rows 1 to 3 are fixed (title, name, headers), so each row count and range is derived from last =
 * dataRows + 3.
 */
#include "queries/goods/GoodsLedgerSheet.h"

#include "core/Values.h"

#include <algorithm>

namespace ms {

SheetLayout GoodsLedgerSheet::layout(int dataRows, const QString& name, QDate from, QDate to)
{
    // Data starts on row 4; 10 data rows end on row 13.
    const int last = dataRows + 3;
    // The column formats reach past the table's end only down to their fixed rows; a longer
    // ledger carries them to its last row.
    const int dateRows = std::max(300, last);
    // With 10 rows the date format reaches row 300 and the others row 30; with 400 rows both reach
    // row 403.
    const int formatRows = std::max(30, last);
    const QString song = QStringLiteral("宋体");

    SheetLayout l;
    // The name and the period are separate parts of the file name, built from the trimmed name and
    // dates written as yyyy-m-d.
    l.file = {QStringLiteral(" "), Trim(name),
              QStringLiteral(" 商品") + Format(from, u"yyyy-m-d") + QStringLiteral(" 至 ")
                  + Format(to, u"yyyy-m-d") + QStringLiteral("出入库统计表.xls")};
    // Column A is 12 wide, B 20, and C to F 17 each.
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
    table.fontName = song;
    table.fontSize = 10;
    table.bold = false;
    CellStyle title;
    title.horizontal = HAlign::Centre;
    title.vertical = VAlign::Bottom;
    title.fontName = song;
    title.fontSize = 11;
    title.bold = true;
    CellStyle row2;
    row2.horizontal = HAlign::Left;
    row2.vertical = VAlign::Bottom;
    row2.fontName = song;
    row2.fontSize = 10;
    row2.bold = false;
    CellStyle header;
    header.horizontal = HAlign::Centre;
    header.vertical = VAlign::Bottom;
    header.bold = true;
    // The merges and the header row come last: they override the column alignments.
    l.styles = {{SheetRange::cells(2, 1, dateRows, 1), date},
                {SheetRange::cells(2, 2, formatRows, 2), text},
                {SheetRange::cells(2, 3, formatRows, 6), amount},
                {SheetRange::cells(3, 1, last, Columns), table},
                {SheetRange::parse(u"A1:F1"), title},
                {SheetRange::parse(u"A2:B2"), row2},
                {SheetRange::parse(u"A3:F3"), header}};
    // Row 1 is 20 points high; row 2 through the last row are 18.
    l.rowHeights = {{1, 1, 20}, {2, last, 18}};
    l.merges = {{SheetRange::parse(u"A1:F1"), QStringLiteral("商品库存出入库明细（帐）表")},
                {SheetRange::parse(u"A2:B2"), QStringLiteral("商品名称： ") + name}};
    l.texts = {{3, 1,
                {QStringLiteral("时间"), QStringLiteral("摘要"), QStringLiteral("入库数量"),
                 QStringLiteral("入库金额"), QStringLiteral("出库数量"), QStringLiteral("出库金额")}}};
    // The border and the final selection cover the headers and every data row, A3 to F on row
    // last.
    l.borderBlocks = {SheetRange::cells(3, 1, last, Columns)};
    l.selection = SheetRange::cells(3, 1, last, Columns);
    return l;
}

}  // namespace ms
