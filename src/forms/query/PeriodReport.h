#pragma once

#include "forms/query/GridExport.h"
#include "workbook/SheetLayout.h"

#include <QDate>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ms {

// The report workbook of the order and issue queries: a merged title, the period in row 2, a
// header row and the grid's rows below it, ruled, in whole columns whose formats come from
// column blocks. One layout for both windows; each gives its values.
struct PeriodReport
{
    // Formats a block of whole columns sets; a later block overrides an earlier one on the
    // columns they share, and what it leaves unset stays.
    struct Block
    {
        int firstColumn;
        int lastColumn;
        std::optional<QString> numberFormat;
        std::optional<HAlign> horizontal;
        std::optional<double> width;
    };

    int columns = 0;
    QString fileTail;     // after "<start> 至 <end>"
    QString title;
    QString periodLabel;  // before "<start>/<end>"
    int periodLastColumn = 1;
    // The goods name in the file name (after a blank) and, with its label, in row 2 over the
    // columns up to goodsLastColumn; the period then fills the rest of its cells, right-aligned.
    bool goodsInFileName = false;
    QString goodsLabel;
    int goodsLastColumn = 0;
    // The cell at the top left of the saved window (none: A1).
    std::optional<SheetRange> topLeftCell;
    QStringList headers;
    std::vector<Block> blocks;

    // The order-line report of a kind ("购进" purchase orders, "预售" pre-sales).
    static PeriodReport orderLines(const QString& kindWord);
    // The non-sales stock-out report.
    static PeriodReport stockOuts();
    // The sales list report: cost and revenue side by side.
    static PeriodReport salesList();
    // The sales of one goods item (the sales totals window's detail), named in row 2.
    static PeriodReport salesDetail();

    // The sheet for `rows` grid rows over the period written as `from` and `to` (and the goods
    // name where the report names one). Each column's format is composed from the blocks first,
    // so every cell gets its final one.
    SheetLayout layout(const QString& from, const QString& to, int rows, const QString& goods = {}) const;

    // What a fill records for the workbook of its rows: the period written yyyy-M-d, as the
    // file name and row 2 show it, and the window's kind word where it has one.
    static inline const QString FromLabel = QStringLiteral("from");
    static inline const QString ToLabel = QStringLiteral("to");
    static inline const QString KindLabel = QStringLiteral("kind");
    static inline const QString GoodsLabel = QStringLiteral("goods");
    static FillLabels labels(const QDate& from, const QDate& to, const QString& kindWord = {},
                             const QString& goods = {});

    // A window's export: the values its labels give, over the period its last fill recorded,
    // each cell the grid's text typed into its column's format (dates and amounts are read as
    // such, codes and labels stay text), with the two messages.
    static GridExport gridExport(std::function<PeriodReport(const FillLabels&)> values);
};

}  // namespace ms
