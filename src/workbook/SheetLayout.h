#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace ms {

// Rows and columns count from 1, as the sheet shows them (A is column 1).
inline constexpr int SheetMaxRows = 1048576;
inline constexpr int SheetMaxColumns = 16384;

// A block of cells. A block of whole columns runs from row 1 to SheetMaxRows.
struct SheetRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    // "A1:F1", "B3", "A:F", "B:B", "B2:B30"; a reference it cannot read gives an empty range.
    static SheetRange parse(QStringView reference);
    static SheetRange cells(int firstRow, int firstColumn, int lastRow, int lastColumn);
    static SheetRange columns(int firstColumn, int lastColumn);

    bool isValid() const;
    bool isWholeColumns() const { return firstRow == 1 && lastRow == SheetMaxRows; }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    // "A3:F10", "F24"
    QString toA1() const;

    friend bool operator==(const SheetRange&, const SheetRange&) = default;
};

// The column letters of a column number: 1 -> "A", 28 -> "AB".
QString SheetColumnName(int column);

enum class HAlign : std::uint8_t { General, Left, Centre, Right };
enum class VAlign : std::uint8_t { Bottom, Centre, Top };

// Formats set on a range; what a style leaves unset keeps what earlier styles or the sheet's
// defaults give (font Calibri 11, General, bottom-aligned).
struct CellStyle
{
    std::optional<QString> numberFormat;  // "@", "#,##0.00_ ", "yyyy-m-d", "General"
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<HAlign> horizontal;
    std::optional<VAlign> vertical;
    std::optional<int> indent;
};

struct StyledRange
{
    SheetRange range;
    CellStyle style;
};

struct ColumnWidth
{
    int firstColumn;
    int lastColumn;
    double width;  // in characters of the standard font
};

struct RowHeight
{
    int firstRow;
    int lastRow;
    double height;  // points
};

// Cells of one row merged into one that holds the text.
struct MergedText
{
    SheetRange range;
    QString text;
};

// Texts in one row from a column on, one per cell (a header row).
struct RowTexts
{
    int row;
    int firstColumn;
    QStringList texts;
};

// The report file's name in the report folder: head + variable + tail, each made safe, the
// variable piece (a goods name) cut so the whole name fits.
struct ReportName
{
    QString head;
    QString variable;
    QString tail;
};

// How one sheet is laid out. The writer applies the styles in their order (a later one wins on
// the cells both cover), gives every cell of a border block thin lines on all four sides (so the
// block has its outer edges and every inner line, blank cells included), and puts the data rows
// from firstDataRow and firstDataColumn on.
struct SheetLayout
{
    ReportName file;
    std::vector<ColumnWidth> widths;
    std::vector<StyledRange> styles;
    std::optional<double> defaultRowHeight;  // every row of the sheet
    std::vector<RowHeight> rowHeights;       // rows that differ from it
    std::vector<MergedText> merges;
    std::vector<RowTexts> texts;
    std::vector<SheetRange> borderBlocks;
    std::optional<SheetRange> selection;  // its first cell is the active cell
    std::optional<SheetRange> topLeftCell;  // the cell at the top left of the window
    int firstDataRow = 4;
    int firstDataColumn = 1;
};

}  // namespace ms
