/*
 * Builds the sheet layout for a member search of dataRows rows: the title in row 1, headers in row
 * 3 and data from row 4, with borders and selection sized to the table.
 */
#include "queries/members/MemberSearchSheet.h"

namespace ms {

SheetLayout MemberSearchSheet::layout(int dataRows)
{
    // For example, 10 members fill rows 4 to 13, so A3:F13 is bordered and selected.
    const int last = dataRows + 3;
    SheetLayout l;
    l.file = {QStringLiteral("会员情况查询明细表.xls"), {}, {}};
    l.widths = {{1, 2, 10}, {3, 3, 8.43}, {4, 4, 21}, {5, 6, 18}};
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
    l.styles = {{SheetRange::parse(u"A1:F1"), title}, {SheetRange::parse(u"A3:F3"), header}};
    l.defaultRowHeight = 20;
    l.merges = {{SheetRange::parse(u"A1:F1"), QStringLiteral("会员情况查询结果明细表")}};
    l.texts = {{3, 1,
                {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("地址"),
                 QStringLiteral("联系电话"), QStringLiteral("电子信箱")}}};
    l.borderBlocks = {SheetRange::cells(3, 1, last, Columns)};
    l.selection = SheetRange::cells(3, 1, last, Columns);
    l.firstDataRow = 4;
    l.firstDataColumn = 1;
    return l;
}

}  // namespace ms
