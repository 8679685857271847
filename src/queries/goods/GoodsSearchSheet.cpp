/*
 * Builds the search workbook's layout: fixed title, headers in row 3 and data below, with the
 * bordered range sized by the row count.
 */
#include "queries/goods/GoodsSearchSheet.h"

namespace ms {

SheetLayout GoodsSearchSheet::layout(int dataRows)
{
    // Rows 1 to 3 are title, blank and headers, so 20 goods end on row 23.
    const int last = dataRows + 3;
    SheetLayout l;
    l.file = {QStringLiteral("商品情况查询明细（帐）表.xls"), {}, {}};
    // A to C are 12 wide, D 20, E and F 13, and G 20.
    l.widths = {{1, 3, 12}, {4, 4, 20}, {5, 6, 13}, {7, 7, 20}};

    CellStyle text;
    text.numberFormat = QStringLiteral("@");
    CellStyle amount;
    amount.numberFormat = QStringLiteral("#,##0.00_ ");
    CellStyle title;
    title.horizontal = HAlign::Centre;
    title.vertical = VAlign::Centre;
    title.fontName = QStringLiteral("宋体");
    title.fontSize = 14;
    title.bold = false;
    CellStyle header;
    header.horizontal = HAlign::Centre;
    header.vertical = VAlign::Centre;
    header.bold = true;
    // Whole-column formats come first, so the title and header styles listed after them apply on
    // top in rows 1 and 3.
    l.styles = {{SheetRange::columns(1, 4), text},
                {SheetRange::columns(5, 6), amount},
                {SheetRange::columns(7, 7), text},
                {SheetRange::parse(u"A1:G1"), title},
                {SheetRange::parse(u"A3:G3"), header}};
    l.defaultRowHeight = 20;
    l.merges = {{SheetRange::parse(u"A1:G1"), QStringLiteral("商品内容查询浏览明细表")}};
    l.texts = {{3, 1,
                {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("商品类别"),
                 QStringLiteral("商品产地"), QStringLiteral("售价"), QStringLiteral("点数"),
                 QStringLiteral("用途")}}};
    l.borderBlocks = {SheetRange::cells(3, 1, last, Columns)};
    l.selection = SheetRange::cells(3, 1, last, Columns);
    return l;
}

}  // namespace ms
