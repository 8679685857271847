/*
 * Describes the two movement workbooks as PeriodReport values, folding the kind word into the file
 * name, the title and the two measure headers. Each report sets its column count, the labels above
 * the headers and format blocks over column ranges counted from 1; column 2 falls in two blocks,
 * once with the text format and once alone with no format.
 */
#include "queries/movements/MovementSheets.h"

namespace ms {

namespace {

// '@' is the spreadsheet text format, which keeps code columns from being read as numbers.
const QString Text = QStringLiteral("@");
const QString Amount = QStringLiteral("#,##0.00_ ");
const QString Date = QStringLiteral("yyyy-m-d");

}  // namespace

PeriodReport MovementSheets::movementList(const QString& kindWord)
{
    PeriodReport r;
    r.columns = 8;
    r.goodsInFileName = true;
    r.fileTail = kindWord + QStringLiteral("情况统计表.xls");
    r.title = kindWord + QStringLiteral("商品明细（帐）表");
    r.periodLabel = QStringLiteral("查询期间：");
    r.periodLastColumn = 5;
    r.topLeftCell = SheetRange::parse(u"F24");
    r.headers = {QStringLiteral("时间"),     QStringLiteral("摘要"),     QStringLiteral("商品编码"),
                 QStringLiteral("商品名称"), QStringLiteral("经办编码"), QStringLiteral("经办名称"),
                 kindWord + QStringLiteral("数量"), kindWord + QStringLiteral("金额")};
    // Columns 7 and 8 are the kind's quantity and amount, sharing the amount format.
    r.blocks = {{1, 1, Date, {}, 12}, {2, 6, Text, {}, 12}, {2, 2, {}, {}, 20}, {7, 8, Amount, {}, 17}};
    return r;
}

PeriodReport MovementSheets::goodsMovements(const QString& kindWord)
{
    PeriodReport r;
    r.columns = 5;
    r.goodsInFileName = true;
    r.fileTail = kindWord + QStringLiteral("统计表.xls");
    r.title = kindWord + QStringLiteral("明细（帐）表");
    r.goodsLabel = QStringLiteral("商品名称：");
    r.goodsLastColumn = 2;
    r.periodLabel = QStringLiteral("查询时期：");
    r.periodLastColumn = 5;
    r.headers = {QStringLiteral("时间"), QStringLiteral("摘要"), QStringLiteral("经办姓名"),
                 kindWord + QStringLiteral("数量"), kindWord + QStringLiteral("金额")};
    // Unlike the list, the two measure columns here set right alignment explicitly.
    r.blocks = {{1, 1, Date, {}, 12}, {2, 3, Text, {}, 12}, {2, 2, {}, {}, 20}, {4, 5, Amount, HAlign::Right, 18}};
    return r;
}

}  // namespace ms
