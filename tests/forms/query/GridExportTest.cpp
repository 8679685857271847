#include "core/ReportFolder.h"
#include "forms/query/GridExport.h"
#include "support/TestEnv.h"
#include "support/WorkbookPackage.h"
#include "widgets/FlexGrid.h"
#include "workbook/SheetLayout.h"

#include <QDate>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// One column of each format, a totals row.
ResultColumns everyFormat()
{
    return {
        {.header = QStringLiteral("时间"), .field = 0, .format = CellFormat::Date},
        {.header = QStringLiteral("摘要"), .field = 1, .format = CellFormat::Text, .total = ColumnTotal::Label,
         .totalLabel = QStringLiteral("　合计")},
        {.header = QStringLiteral("名称"), .field = 1, .format = CellFormat::TrimmedText},
        {.header = QStringLiteral("数量"), .alignment = '>', .field = 2, .format = CellFormat::Quantity,
         .mask = QStringLiteral("#,###,##0.00"), .total = ColumnTotal::SumStored},
        {.header = QStringLiteral("金额"), .alignment = '>', .field = 3, .format = CellFormat::Money,
         .total = ColumnTotal::SumShown},
        {.header = QStringLiteral("行"), .format = CellFormat::Function,
         .show = [](const QueryResult&, int row) { return QStringLiteral("第%1行").arg(row + 1); }},
    };
}

QueryResult rows(int count, const char* word)
{
    std::vector<dao::Value> values;
    for (int r = 0; r < count; ++r) {
        values.emplace_back(QDate(2024, 1, 1).addDays(r));
        values.emplace_back(QStringLiteral(" %1%2 ").arg(QString::fromUtf8(word)).arg(r % 3));
        values.emplace_back(money("1.005") * Currency::fromRaw(10000LL * (r + 1)));
        if (r % 4)
            values.emplace_back(money("-2.5"));
        else
            values.emplace_back();
    }
    return QueryResult::of(4, std::move(values));
}

GridExport plainText()
{
    return {.layout = [](int, const FillLabels&) {
                SheetLayout l;
                l.file = {QStringLiteral("导出"), QString(), QStringLiteral(".xls")};
                l.firstDataRow = 1;
                return l;
            },
            .success = QStringLiteral("好"),
            .failure = QStringLiteral("坏")};
}

QString cellName(int column, int row) { return QString(QChar(u'A' + column)) + QString::number(row); }

// The sheet's cells, row by row, as texts.
std::vector<QStringList> sheetTexts(const QString& path, int rows, int columns)
{
    const WorkbookPackage p(path);
    std::vector<QStringList> out;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << p.text(cellName(c, r));
        out.push_back(cells);
    }
    return out;
}

std::vector<QStringList> gridTexts(const FlexGrid& grid)
{
    std::vector<QStringList> out;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        out.push_back(cells);
    }
    return out;
}

class GridExports : public TestEnv
{
protected:
    FlexGrid grid;
    ResultGrid results{&grid, everyFormat()};
    QPushButton button;
    QString reportPath() const { return ReportFilePath(QStringLiteral("导出"), QString(), QStringLiteral(".xls")); }
};

}  // namespace

// An export reads the grid's typed rows: every cell is the text the grid shows in it, the totals
// row included, whatever the grid is made to show meanwhile.
TEST_F(GridExports, WriteTheCellsTheGridShows)
{
    results.setUp();
    for (int count : {1, 5, 300}) {
        results.fill(rows(count, "进货"), {.totalsRow = true});
        const std::vector<QStringList> shown = gridTexts(grid);
        ASSERT_TRUE(ExportGrid(&button, results, plainText()));
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("好"));
        EXPECT_EQ(sheetTexts(reportPath(), count + 1, 6), shown) << count << " rows";
    }

    // The rows are taken at the click: a grid emptied and filled again while the export runs
    // leaves the workbook as the grid stood.
    results.fill(rows(4, "销售"), {.totalsRow = true});
    const std::vector<QStringList> atTheClick = gridTexts(grid);
    QTimer::singleShot(0, [this] { results.fill(rows(2, "退货")); });
    ASSERT_TRUE(ExportGrid(&button, results, plainText()));
    EXPECT_EQ(grid.rows(), 3) << "the refill ran during the export";
    EXPECT_EQ(sheetTexts(reportPath(), 5, 6), atTheClick);
}

// A grid whose rows no fill of it put there exports its texts as they stand.
TEST_F(GridExports, WriteWrittenTextsWhereNoFillPutThem)
{
    results.setUp(3);
    grid.setTextMatrix(1, 0, QStringLiteral("甲"));
    grid.setTextMatrix(2, 5, QStringLiteral("乙"));
    ASSERT_TRUE(ExportGrid(&button, results, plainText()));
    EXPECT_EQ(sheetTexts(reportPath(), 2, 6),
              (std::vector<QStringList>{{"甲", "", "", "", "", ""}, {"", "", "", "", "", "乙"}}));
}

}  // namespace ms::test
