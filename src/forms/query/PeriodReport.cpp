/*
 * Builds the workbook definitions of the period queries. Four factories fill a PeriodReport with
 * its column count, texts, headers and column blocks, and layout turns one into a SheetLayout for
 * a given period and row count. A fill records its period, kind and goods through labels. At
 * export, gridExport's layout callback picks the report from those labels and calls layout with
 * the recorded dates, and each data cell is the grid's text handed over as input.
 */
#include "forms/query/PeriodReport.h"

#include "core/Values.h"

namespace ms {

namespace {

// Font name and number formats the reports share: Text keeps codes and names as text, Amount is
// for money and quantity columns, and Date is for the first column.
const QString Song = QStringLiteral("宋体");
const QString Text = QStringLiteral("@");
const QString Amount = QStringLiteral("#,##0.00_ ");
const QString Date = QStringLiteral("yyyy-m-d");

// Title and header: centred on the bottom line.
CellStyle centred(double size, bool bold)
{
    CellStyle s;
    s.fontName = Song;
    s.fontSize = size;
    s.bold = bold;
    s.horizontal = HAlign::Centre;
    s.vertical = VAlign::Bottom;
    s.indent = 0;
    return s;
}

}  // namespace

PeriodReport PeriodReport::orderLines(const QString& kindWord)
{
    PeriodReport r;
    r.columns = 10;
    r.fileTail = kindWord + QStringLiteral("商品订单统计表.xls");
    r.title = kindWord + QStringLiteral("商品情况统计明细（帐）表");
    r.periodLabel = QStringLiteral("查询时期：");
    r.periodLastColumn = 6;
    // The counter-party is "客户名称" for pre-sales too.
    r.headers = {QStringLiteral("时间"),         QStringLiteral("订单号码"),     QStringLiteral("客户名称"),
                 QStringLiteral("商品编码"),     QStringLiteral("商品名称"),     QStringLiteral("经办人员编码"),
                 QStringLiteral("经办人员姓名"), QStringLiteral("预订数量"),     QStringLiteral("交货数量"),
                 QStringLiteral("订单状态")};
    // Blocks apply in order, so column 3 keeps Text from the 2-7 block and takes width 18 over
    // that block's 12.
    r.blocks = {{1, 1, Date, {}, 12},   {2, 7, Text, {}, 12},  {3, 3, {}, {}, 18},
                {8, 9, Amount, {}, 18}, {10, 10, Text, {}, 10}};
    return r;
}

PeriodReport PeriodReport::stockOuts()
{
    PeriodReport r;
    r.columns = 6;
    r.fileTail = QStringLiteral("非销售出库统计表.xls");
    r.title = QStringLiteral("商品非销售出库明细（帐）表");
    r.periodLabel = QStringLiteral("查询期间：");
    r.periodLastColumn = 4;
    r.headers = {QStringLiteral("时间"),     QStringLiteral("摘要"),     QStringLiteral("商品编码"),
                 QStringLiteral("商品名称"), QStringLiteral("出库数量"), QStringLiteral("出库金额")};
    // Column 2 ends as Text with width 20, and columns 3 and 4 as Text with width 15, because the
    // 2-4 block sets no width; columns 5 and 6 are right-aligned amounts.
    r.blocks = {{1, 1, Date, {}, 12},  {2, 4, Text, {}, {}},  {2, 2, {}, {}, 20},
                {3, 4, {}, {}, 15},    {5, 6, Amount, HAlign::Right, 18}};
    return r;
}

PeriodReport PeriodReport::salesList()
{
    PeriodReport r;
    r.columns = 9;
    r.fileTail = QStringLiteral("商品销售成本收入明细（帐）表.xls");
    r.title = QStringLiteral("商品销售成本收入明细（帐）表");
    r.periodLabel = QStringLiteral("查询时期：");
    r.periodLastColumn = 5;
    r.headers = {QStringLiteral("时间"),     QStringLiteral("摘要"),     QStringLiteral("商品编码"),
                 QStringLiteral("商品名称"), QStringLiteral("经办编码"), QStringLiteral("经办姓名"),
                 QStringLiteral("销售数量"), QStringLiteral("销售成本"), QStringLiteral("销售收入金额")};
    r.blocks = {{1, 1, Date, {}, 12}, {2, 6, Text, {}, 13}, {7, 9, Amount, {}, 18}};
    return r;
}

PeriodReport PeriodReport::salesDetail()
{
    PeriodReport r;
    r.columns = 6;
    r.fileTail = QStringLiteral("销售成本表.xls");
    r.title = QStringLiteral("商品销售成本明细（帐）表");
    // The goods label and name take row 2 columns 1-3, and the period takes columns 4-6,
    // right-aligned.
    r.goodsInFileName = true;
    r.goodsLabel = QStringLiteral("商品名称：");
    r.goodsLastColumn = 3;
    r.periodLabel = QStringLiteral("查询时期：");
    r.periodLastColumn = 6;
    r.headers = {QStringLiteral("时间"),     QStringLiteral("摘要"),     QStringLiteral("经办姓名"),
                 QStringLiteral("销售数量"), QStringLiteral("销售成本"), QStringLiteral("销售收入")};
    r.blocks = {{1, 1, Date, {}, 12}, {2, 3, Text, {}, 12}, {4, 6, Amount, {}, 18}};
    return r;
}

SheetLayout PeriodReport::layout(const QString& from, const QString& to, int rows, const QString& goods) const
{
    // Each column's final format and width, the blocks applied in their order.
    struct Column
    {
        std::optional<QString> numberFormat;
        std::optional<HAlign> horizontal;
        std::optional<double> width;
    };
    // Indexed by 1-based column, with slot 0 unused; a block reaching past columns is cut at the
    // last column.
    std::vector<Column> final(columns + 1);
    for (const Block& b : blocks) {
        for (int c = b.firstColumn; c <= b.lastColumn && c <= columns; ++c) {
            if (b.numberFormat)
                final[c].numberFormat = b.numberFormat;
            if (b.horizontal)
                final[c].horizontal = b.horizontal;
            if (b.width)
                final[c].width = b.width;
        }
    }

    // Row 1 holds the title, row 2 the period and row 3 the headers, so data starts on row 4: 10
    // grid rows end on row 13.
    const int lastRow = rows + 3;
    SheetLayout l;
    const QString named = from + QStringLiteral(" 至 ") + to + fileTail;
    // With goodsInFileName the name comes in three parts (a blank, the goods name, the period
    // name); otherwise it is the period name alone.
    l.file = goodsInFileName ? ReportName{QStringLiteral(" "), goods, named} : ReportName{named, {}, {}};
    for (int c = 1; c <= columns; ++c) {
        const Column& col = final[c];
        CellStyle s;
        s.numberFormat = col.numberFormat;
        s.fontName = Song;
        s.fontSize = 10;
        s.bold = false;
        if (col.horizontal) {
            // An alignment set on a column brings the other alignment settings with it.
            s.horizontal = col.horizontal;
            s.vertical = VAlign::Bottom;
            s.indent = 0;
        }
        // Every column gets a whole-column style, even one without a format, so the font covers
        // all columns; a width is written only where a block set one.
        l.styles.push_back({SheetRange::columns(c, c), s});
        if (col.width)
            l.widths.push_back({c, c, *col.width});
    }
    CellStyle period;
    period.horizontal = HAlign::Left;
    period.vertical = VAlign::Bottom;
    period.indent = 0;
    // Without a goods label the period starts at column 1; with one it starts just after the goods
    // cells.
    const int periodFirstColumn = goodsLabel.isEmpty() ? 1 : goodsLastColumn + 1;
    const SheetRange periodCells = SheetRange::cells(2, periodFirstColumn, 2, periodLastColumn);
    l.styles.push_back({SheetRange::cells(1, 1, 1, columns), centred(12, true)});
    if (!goodsLabel.isEmpty()) {
        // The goods cells get the style while it is still left-aligned, so only the period cells
        // become right-aligned.
        l.styles.push_back({SheetRange::cells(2, 1, 2, goodsLastColumn), period});
        period.horizontal = HAlign::Right;
    }
    l.styles.push_back({periodCells, period});
    l.styles.push_back({SheetRange::cells(3, 1, 3, columns), centred(10, true)});
    l.defaultRowHeight = 20;
    l.merges = {{SheetRange::cells(1, 1, 1, columns), title}};
    if (!goodsLabel.isEmpty())
        l.merges.push_back({SheetRange::cells(2, 1, 2, goodsLastColumn), goodsLabel + goods});
    // The period text reads label, start, a slash, then end.
    l.merges.push_back({periodCells, periodLabel + from + u'/' + to});
    l.texts = {{3, 1, headers}};
    // Borders and the saved selection both run from the header row down to the last data row.
    const SheetRange ruled = SheetRange::cells(3, 1, lastRow, columns);
    l.borderBlocks = {ruled};
    l.selection = ruled;
    l.topLeftCell = topLeftCell;
    l.firstDataRow = 4;
    l.firstDataColumn = 1;
    return l;
}

FillLabels PeriodReport::labels(const QDate& from, const QDate& to, const QString& kindWord, const QString& goods)
{
    // Kind and goods enter the labels only when non-empty.
    FillLabels l{{FromLabel, Format(from, u"yyyy-m-d")}, {ToLabel, Format(to, u"yyyy-m-d")}};
    if (!kindWord.isEmpty())
        l.insert(KindLabel, kindWord);
    if (!goods.isEmpty())
        l.insert(GoodsLabel, goods);
    return l;
}

GridExport PeriodReport::gridExport(std::function<PeriodReport(const FillLabels&)> values)
{
    // The report is chosen again at each export from the last fill's labels. columns stays 0, so
    // the sheet is as wide as the grid.
    return {.layout = [values = std::move(values)](int rows, const FillLabels& l) {
                return values(l).layout(l.value(FromLabel), l.value(ToLabel), rows, l.value(GoodsLabel));
            },
            .cell = [](const GridContents& contents, const ResultColumns& columns, int row, int column) {
                // Totals-row cells also go through GridText, so the sums arrive already formatted
                // by their mask.
                return SheetValue::input(GridText(contents, columns, row, column));
            },
            .success = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"),
            .failure = QStringLiteral("系统链接EXECL发生错误，请关闭系统，重新进入")};
}

}  // namespace ms
