/*
 * Writes a report sheet as an .xlsx file through libxlsxwriter in its constant-memory mode, which
 * takes rows in ascending order. Export checks the layout, reserves a temporary file in the
 * report's folder, sets the column widths and formats, then writes every row from 1 to the last
 * one anything reaches. Cell formats come from folding the layout's style ranges, later ones
 * winning field by field, and are cached by a key. They are worked out again only at the rows
 * where a partial range starts or ends. Finally the file is closed, patched for its top-left cell
 * if asked, flushed to disk, set to mode 0600 and renamed over the report.
 */
#include "workbook/WorkbookWriter.h"

#include "core/OwnFiles.h"
#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "workbook/SheetViewPatch.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace ms {
namespace {

WorkbookFaultHandler& faultHandler()
{
    // Empty until SetWorkbookFaultHandler sets it; askFault and writeRow consult it at fixed
    // steps.
    static WorkbookFaultHandler handler;
    return handler;
}

[[noreturn]] void fail(const QString& what)
{
    // Every failure of the export is this one RuntimeError; `what` names the step.
    throw RuntimeError(err::WorkbookFailed, QStringLiteral("报表文件无法写入（%1）").arg(what));
}

void check(lxw_error result, const char* what)
{
    if (result != LXW_NO_ERROR)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(result))));
}

void askFault(WorkbookStep step, const char* what)
{
    const WorkbookFaultHandler& handler = faultHandler();
    // A handler that answers true makes the export fail at that step as though the step itself had
    // failed, so the failure path can be run at will.
    if (handler && handler(step))
        fail(QLatin1String(what));
}

// Whether nothing but a regular file stands at the path (or nothing at all).
bool replaceable(const QString& path)
{
    struct stat st {};
    // lstat rather than stat: a symbolic link at the path is not a regular file, so it is refused.
    // Any error but ENOENT also refuses.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// `out` becomes the UTF-8 of `text` for the package: an unpaired surrogate and the two
// non-characters XML cannot carry become U+FFFD; control characters are escaped by the library
// ("_x0001_"), but for NUL, which would end the library's string: it is escaped here. So is the
// "_" of a text that reads like such an escape ("_x0041_" is not "A"), as the format wants.
void setUtf8(std::string& out, QStringView text)
{
    out.clear();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c == 0) {
            out += "_x0000_";
            continue;
        }
        // A '_' followed by 'x' and with a '_' six places on is escaped, whether or not the four
        // characters between are hex digits: "_x0041_" becomes "_x005F_x0041_".
        if (c == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            out += "_x005F_";
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // A proper surrogate pair is combined into one code point and both halves consumed.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c) || c == 0xfffe || c == 0xffff) {
            c = 0xfffd;
        }
        // Lead byte by size, then continuation bytes; the last continuation byte is added below
        // for every size. Example: U+00E9 gives 0xC3 then 0xA9.
        if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        }
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Every style of a cell folded together, with its border.
struct Resolved
{
    CellStyle style;
    bool border = false;

    // Two equal keys mean the same library format. 0x1e stands for an absent format code or font
    // name, so absent and empty differ; 0x1f separates fields.
    QString key() const
    {
        const QChar sep(0x1f);
        QString k;
        k += style.numberFormat.value_or(QStringLiteral("\x1e")) + sep;
        k += style.fontName.value_or(QStringLiteral("\x1e")) + sep;
        k += (style.fontSize ? QString::number(*style.fontSize) : QString()) + sep;
        k += (style.bold ? QString::number(*style.bold) : QString()) + sep;
        k += (style.horizontal ? QString::number(int(*style.horizontal)) : QString()) + sep;
        k += (style.vertical ? QString::number(int(*style.vertical)) : QString()) + sep;
        k += (style.indent ? QString::number(*style.indent) : QString()) + sep;
        k += border ? u'1' : u'0';
        return k;
    }
    bool isPlain() const
    {
        // A plain cell gets no format at all, so it shows the library's defaults.
        return !border && !style.numberFormat && !style.fontName && !style.fontSize && !style.bold
            && !style.horizontal && !style.vertical && !style.indent;
    }
};

// Only the fields `from` sets overwrite `into`; the others keep what earlier ranges gave.
void fold(CellStyle& into, const CellStyle& from)
{
    if (from.numberFormat)
        into.numberFormat = from.numberFormat;
    if (from.fontName)
        into.fontName = from.fontName;
    if (from.fontSize)
        into.fontSize = from.fontSize;
    if (from.bold)
        into.bold = from.bold;
    if (from.horizontal)
        into.horizontal = from.horizontal;
    if (from.vertical)
        into.vertical = from.vertical;
    if (from.indent)
        into.indent = from.indent;
}

// The formats of one column within a band of rows that the same styles cover.
struct CellFormat
{
    lxw_format* format = nullptr;
    lxw_format* dateFormat = nullptr;  // for a date stored in a General cell
    FormatKind kind = FormatKind::General;
    bool needsBlank = false;  // differs from its column's format, so empty cells are written
};

// A data cell as the sheet stores it, ready for the library: nothing, text in UTF-8, a number,
// or a day's serial.
struct Prepared
{
    enum class As : std::uint8_t { Nothing, Text, Number, Date };
    As as = As::Nothing;
    double number = 0;
    std::string utf8;
};

// The prepared cells of the texts the data repeat (a column's labels, codes, names, the dates and
// amounts of a report's input), so each distinct text of a column is converted once rather than
// in every row. A fixed table: a text whose place another took is simply converted again.
class PreparedTexts
{
public:
    // The cell for a Text or Input value in a column of the given kind; `prepare` makes it where
    // the table does not hold it.
    template <class Prepare>
    const Prepared& find(int column, const SheetValue& value, FormatKind kind, Prepare&& prepare)
    {
        const QString& text = value.string();
        // FNV-1a over the UTF-16 units, its start mixed with the column so the same text in two
        // columns lands apart.
        std::size_t hash = 14695981039346656037ull ^ std::size_t(column);
        for (QChar c : text)
            hash = (hash ^ c.unicode()) * 1099511628211ull;
        // The 16384 slots are made only on the first find, so an export with no texts never
        // allocates them.
        if (slots_.empty())
            slots_.resize(Slots);
        // Slots is a power of two, so the mask picks a slot after the high bits are folded into
        // the low ones.
        Slot& slot = slots_[(hash ^ (hash >> 29)) & (Slots - 1)];
        // Compared in place; a text the rows share with the slot is the same at once.
        if (slot.filled && slot.hash == hash && slot.column == column && slot.valueKind == value.kind()
            && slot.formatKind == kind && slot.text.size() == text.size()
            && (slot.text.constData() == text.constData()
                || std::memcmp(slot.text.constData(), text.constData(), std::size_t(text.size()) * sizeof(QChar)) == 0))
            return slot.cell;
        // A miss overwrites the slot; the reference returned stays good only until another text
        // takes it, and writeValue uses it before its next find.
        slot.text = text;
        slot.hash = hash;
        slot.column = column;
        slot.valueKind = value.kind();
        slot.formatKind = kind;
        slot.filled = true;
        prepare(value, slot.cell);
        return slot.cell;
    }

private:
    static constexpr std::size_t Slots = 16384;
    struct Slot
    {
        QString text;
        std::size_t hash = 0;
        int column = 0;
        SheetValue::Kind valueKind = SheetValue::Kind::Empty;
        FormatKind formatKind = FormatKind::General;
        bool filled = false;
        Prepared cell;
    };
    std::vector<Slot> slots_;
};

class Export
{
public:
    // Both are held by reference and must outlive the export.
    Export(const SheetLayout& layout, const SheetRows& rows) : layout_(layout), rows_(rows) {}
    ~Export();

    QString run();

private:
    void start();
    void validate() const;
    void setUpColumns();
    void writeRows();
    void writeRow(int row);
    void finish();

    Resolved resolve(int row, int column, bool wholeColumnsOnly) const;
    lxw_format* formatFor(const Resolved& resolved);
    void enterBand(int row);
    void writeValue(int row, int column, const SheetValue& value);
    void prepare(const SheetValue& value, FormatKind kind, Prepared& cell) const;
    void writeString(int row, int column, QStringView text, lxw_format* format);

    const SheetLayout& layout_;
    const SheetRows& rows_;
    // dataRows_ and dataColumns_ are the rows' counts; lastColumn_ is the widest column anything
    // on the sheet reaches, which sizes band_ and written_.
    int dataRows_ = 0;
    int dataColumns_ = 0;
    int lastColumn_ = 0;
    QString target_;
    QString folder_;
    std::vector<QString> temporaries_;
    QByteArray tmpdir_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QHash<QString, lxw_format*> formats_;
    std::vector<lxw_format*> columnFormats_;  // index: column
    std::vector<CellFormat> band_;             // index: column
    std::vector<int> boundaries_;              // rows where the styles covering a row change
    std::size_t nextBoundary_ = 0;
    // Per column of the current row: 1 once something was written, so the blank pass below leaves
    // it alone.
    std::vector<char> written_;
    std::string utf8_;
    PreparedTexts texts_;
    Prepared typed_;  // the last typed value
};

// workbook_ is non-null here only when finish did not reach the close.
Export::~Export()
{
    // On the failure path: close what was opened (its result no longer matters) and leave no
    // temporary file.
    if (workbook_)
        workbook_close(workbook_);
    // temporaries_ is emptied after a successful rename, so a finished report is never removed.
    for (const QString& path : temporaries_)
        QFile::remove(path);
}

QString Export::run()
{
    // Checked before start, so a bad layout leaves no file behind.
    validate();
    start();
    setUpColumns();
    askFault(WorkbookStep::Layout, "layout");
    writeRows();
    finish();
    return target_;
}

void Export::validate() const
{
    auto refuse = [](const char* what) { fail(QLatin1String(what)); };
    if (rows_.rowCount() < 0 || rows_.columnCount() < 0)
        refuse("rows");
    if (static_cast<qint64>(layout_.firstDataRow) + rows_.rowCount() - 1 > SheetMaxRows)
        refuse("more rows than a sheet holds");
    if (static_cast<qint64>(layout_.firstDataColumn) + rows_.columnCount() - 1 > SheetMaxColumns)
        refuse("more columns than a sheet holds");
    if (layout_.firstDataRow < 1 || layout_.firstDataColumn < 1)
        refuse("data origin");
    for (const StyledRange& s : layout_.styles) {
        // A style range reaching the sheet's last row must start at row 1.
        if (!s.range.isValid() || (s.range.lastRow == SheetMaxRows && s.range.firstRow != 1))
            refuse("style range");
    }
    for (const SheetRange& r : layout_.borderBlocks) {
        // A border block may not be whole columns.
        if (!r.isValid() || r.isWholeColumns())
            refuse("border block");
    }
    for (const MergedText& m : layout_.merges) {
        // Rows are written one at a time, so a merge cannot reach into the next row.
        if (!m.range.isValid() || m.range.firstRow != m.range.lastRow
            || m.range.firstColumn == m.range.lastColumn)
            refuse("merged range");
    }
    for (const RowHeight& h : layout_.rowHeights) {
        if (h.firstRow < 1 || h.lastRow < h.firstRow || h.lastRow > SheetMaxRows || h.height < 0)
            refuse("row height");
    }
    for (const ColumnWidth& w : layout_.widths) {
        if (w.firstColumn < 1 || w.lastColumn < w.firstColumn || w.lastColumn > SheetMaxColumns)
            refuse("column width");
    }
    for (const RowTexts& t : layout_.texts) {
        if (t.row < 1 || t.row > SheetMaxRows || t.firstColumn < 1
            || t.firstColumn + t.texts.size() - 1 > SheetMaxColumns)
            refuse("texts");
    }
    if ((layout_.selection && !layout_.selection->isValid())
        || (layout_.topLeftCell && !layout_.topLeftCell->isValid()))
        refuse("view");
}

void Export::start()
{
    dataRows_ = rows_.rowCount();
    dataColumns_ = rows_.columnCount();
    target_ = ReportFilePath(layout_.file.head, layout_.file.variable, layout_.file.tail);
    folder_ = QFileInfo(target_).absolutePath();
    // A directory, link or other non-file at the report's path is never replaced.
    if (!replaceable(target_))
        fail(QStringLiteral("not a file"));

    // The name is reserved with mode 0600; the library reopens it and keeps the mode.
    QTemporaryFile file(folder_ + u'/' + QString::fromUtf16(ExportTemporaryTemplate));
    // Removed by the destructor through temporaries_, not by QTemporaryFile, since the library
    // writes the file after this object is gone.
    file.setAutoRemove(false);
    if (!file.open())
        fail(QStringLiteral("temporary file"));
    temporaries_.push_back(file.fileName());
    NoteOwnTemporary(file.fileName());
    file.close();

    // Kept in a member so the directory handed to the library stays valid while the workbook is
    // open.
    tmpdir_ = QFile::encodeName(folder_);
    lxw_workbook_options options{};
    // Constant memory keeps only the current row in memory, which is why rows are written strictly
    // in ascending order below.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.data();
    options.use_zip64 = LXW_FALSE;
    workbook_ = workbook_new_opt(QFile::encodeName(temporaries_.front()).constData(), &options);
    if (!workbook_)
        fail(QStringLiteral("workbook"));
    sheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (!sheet_)
        fail(QStringLiteral("sheet"));
    askFault(WorkbookStep::Start, "start");
}

Resolved Export::resolve(int row, int column, bool wholeColumnsOnly) const
{
    Resolved r;
    for (const StyledRange& s : layout_.styles) {
        // With wholeColumnsOnly, the column's default: whole-column ranges only, no borders, row 1
        // just to test containment.
        if ((!wholeColumnsOnly || s.range.isWholeColumns()) && s.range.contains(row, column))
            fold(r.style, s.style);
    }
    if (!wholeColumnsOnly) {
        for (const SheetRange& b : layout_.borderBlocks) {
            if (b.contains(row, column))
                r.border = true;
        }
    }
    return r;
}

lxw_format* Export::formatFor(const Resolved& resolved)
{
    if (resolved.isPlain())
        return nullptr;
    const QString key = resolved.key();
    if (lxw_format* found = formats_.value(key))
        return found;

    lxw_format* f = workbook_add_format(workbook_);
    if (!f)
        fail(QStringLiteral("format"));
    const CellStyle& s = resolved.style;
    if (s.numberFormat) {
        const QString& code = *s.numberFormat;
        // "@" is set as the built-in text format; a code of the General kind sets nothing.
        if (code == u"@")
            format_set_num_format_index(f, 49);
        else if (KindOfFormat(code) != FormatKind::General)
            format_set_num_format(f, code.toUtf8().constData());
    }
    if (s.fontName)
        format_set_font_name(f, s.fontName->toUtf8().constData());
    if (s.fontSize)
        format_set_font_size(f, *s.fontSize);
    if (s.bold && *s.bold)
        format_set_bold(f);
    if (s.horizontal) {
        switch (*s.horizontal) {
        case HAlign::General: break;
        case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
        case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
    }
    if (s.vertical) {
        switch (*s.vertical) {
        case VAlign::Bottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
        case VAlign::Centre: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        }
    }
    if (s.indent && *s.indent > 0)
        format_set_indent(f, static_cast<uint8_t>(std::min(*s.indent, 250)));
    if (resolved.border)
        format_set_border(f, LXW_BORDER_THIN);
    formats_.insert(key, f);
    return f;
}

void Export::setUpColumns()
{
    lastColumn_ = dataColumns_ > 0 ? layout_.firstDataColumn + dataColumns_ - 1 : 0;
    // Row 1 starts the first band; each partial range adds its first row and the row after its
    // last. Example: a border block over rows 3 to 5 gives boundaries {1, 3, 6}.
    std::set<int> rowsWhereStylesChange{1};
    auto note = [&](const SheetRange& r) {
        if (!r.isWholeColumns()) {
            lastColumn_ = std::max(lastColumn_, r.lastColumn);
            rowsWhereStylesChange.insert(r.firstRow);
            rowsWhereStylesChange.insert(r.lastRow + 1);
        }
    };
    int styledColumns = 0;
    for (const StyledRange& s : layout_.styles) {
        note(s.range);
        if (s.range.isWholeColumns())
            styledColumns = std::max(styledColumns, s.range.lastColumn);
    }
    for (const SheetRange& b : layout_.borderBlocks)
        note(b);
    for (const MergedText& m : layout_.merges)
        lastColumn_ = std::max(lastColumn_, m.range.lastColumn);
    for (const RowTexts& t : layout_.texts)
        lastColumn_ = std::max(lastColumn_, t.firstColumn + static_cast<int>(t.texts.size()) - 1);
    boundaries_.assign(rowsWhereStylesChange.begin(), rowsWhereStylesChange.end());

    if (layout_.defaultRowHeight)
        worksheet_set_default_row(sheet_, *layout_.defaultRowHeight, LXW_FALSE);

    // Whole columns: width and format, so empty cells and later input take them too.
    int widthColumns = 0;
    for (const ColumnWidth& w : layout_.widths)
        widthColumns = std::max(widthColumns, w.lastColumn);
    const int columns = std::max({lastColumn_, styledColumns, widthColumns});
    columnFormats_.assign(columns + 1, nullptr);
    // Each column from 1 to the widest one gets its default format; a column with neither width
    // nor format is left to the library.
    for (int c = 1; c <= columns; ++c) {
        std::optional<double> width;
        for (const ColumnWidth& w : layout_.widths) {
            if (c >= w.firstColumn && c <= w.lastColumn)
                width = w.width;
        }
        lxw_format* format = formatFor(resolve(1, c, true));
        columnFormats_[c] = format;
        if (width || format)
            check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(c - 1),
                                       static_cast<lxw_col_t>(c - 1),
                                       width.value_or(LXW_DEF_COL_WIDTH), format),
                  "column");
    }
    // band_ and written_ are indexed by 1-based column, slot 0 unused.
    lastColumn_ = std::max(lastColumn_, columns);
    band_.assign(lastColumn_ + 1, CellFormat{});
    written_.assign(lastColumn_ + 1, 0);
}

void Export::enterBand(int row)
{
    for (int c = 1; c <= lastColumn_; ++c) {
        Resolved r = resolve(row, c, false);
        CellFormat& cell = band_[c];
        cell.format = formatFor(r);
        cell.kind = KindOfFormat(r.style.numberFormat.value_or(QString()));
        // A cell whose format differs from its column's must be written even when empty, or it
        // would show the column's format.
        cell.needsBlank = cell.format != columnFormats_[c];
        cell.dateFormat = nullptr;
        // A General cell gets a second format with a date code, so a date value shows as a day and
        // not as its serial.
        if (cell.kind == FormatKind::General) {
            r.style.numberFormat = QStringLiteral("yyyy-m-d");
            cell.dateFormat = formatFor(r);
        }
    }
}

void Export::writeRows()
{
    // The last row is the furthest any data, merge, text, height, border or partial style reaches;
    // every row up to it is visited, even empty ones, so formatted blanks land in order.
    int lastRow = dataRows_ > 0 ? layout_.firstDataRow + dataRows_ - 1 : 0;
    for (const MergedText& m : layout_.merges)
        lastRow = std::max(lastRow, m.range.lastRow);
    for (const RowTexts& t : layout_.texts)
        lastRow = std::max(lastRow, t.row);
    for (const RowHeight& h : layout_.rowHeights)
        lastRow = std::max(lastRow, h.lastRow);
    for (const SheetRange& b : layout_.borderBlocks)
        lastRow = std::max(lastRow, b.lastRow);
    for (const StyledRange& s : layout_.styles) {
        if (!s.range.isWholeColumns())
            lastRow = std::max(lastRow, s.range.lastRow);
    }
    nextBoundary_ = 0;
    for (int row = 1; row <= lastRow; ++row)
        writeRow(row);
}

void Export::writeRow(int row)
{
    // Several boundaries may fall at or before this row; all are passed and the band worked out
    // once. With {1, 3, 6}, row 3 moves the index to 2.
    if (nextBoundary_ < boundaries_.size() && row >= boundaries_[nextBoundary_]) {
        while (nextBoundary_ < boundaries_.size() && row >= boundaries_[nextBoundary_])
            ++nextBoundary_;
        enterBand(row);
    }
    const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    std::fill(written_.begin(), written_.end(), 0);

    std::optional<double> height;
    // Where height ranges overlap, the last one listed wins.
    for (const RowHeight& h : layout_.rowHeights) {
        if (row >= h.firstRow && row <= h.lastRow)
            height = h.height;
    }
    if (height)
        check(worksheet_set_row(sheet_, r, *height, nullptr), "row height");

    // The merges first, while their row is the current one; each hidden cell keeps its own format.
    for (const MergedText& m : layout_.merges) {
        if (m.range.firstRow != row)
            continue;
        const int first = m.range.firstColumn;
        // The merge is made with an empty text and its first cell written right after with the
        // real text.
        check(worksheet_merge_range(sheet_, r, static_cast<lxw_col_t>(first - 1), r,
                                    static_cast<lxw_col_t>(m.range.lastColumn - 1), "",
                                    band_[first].format),
              "merge");
        writeString(row, first, m.text, band_[first].format);
        for (int c = first + 1; c <= m.range.lastColumn; ++c) {
            check(worksheet_write_blank(sheet_, r, static_cast<lxw_col_t>(c - 1), band_[c].format),
                  "merge");
            written_[c] = 1;
        }
    }
    // Texts come after merges; a text on a merged cell is written to it once more.
    for (const RowTexts& t : layout_.texts) {
        if (t.row != row)
            continue;
        for (int k = 0; k < t.texts.size(); ++k) {
            const int c = t.firstColumn + k;
            writeString(row, c, t.texts.at(k), band_[c].format);
        }
    }

    const int dataRow = row - layout_.firstDataRow;
    if (dataRow >= 0 && dataRow < dataRows_) {
        const WorkbookFaultHandler& handler = faultHandler();
        // The handler is asked before each data cell, so a failure can be set up in the middle of
        // a row.
        for (int k = 0; k < dataColumns_; ++k) {
            if (handler && handler(WorkbookStep::Cell))
                fail(QStringLiteral("cell"));
            writeValue(row, layout_.firstDataColumn + k, rows_.value(dataRow, k));
        }
    }

    // Only cells still unwritten that need a format of their own get a blank.
    for (int c = 1; c <= lastColumn_; ++c) {
        if (band_[c].needsBlank && !written_[c])
            check(worksheet_write_blank(sheet_, r, static_cast<lxw_col_t>(c - 1), band_[c].format),
                  "blank cell");
    }
}

void Export::writeString(int row, int column, QStringView text, lxw_format* format)
{
    setUtf8(utf8_, text);
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row - 1),
                                 static_cast<lxw_col_t>(column - 1), utf8_.c_str(), format),
          "text");
    written_[column] = 1;
}

void Export::prepare(const SheetValue& value, FormatKind kind, Prepared& cell) const
{
    // The value as the column's format kind stores it.
    const SheetValue stored = value.stored(kind);
    switch (stored.kind()) {
    case SheetValue::Kind::Empty:
        cell.as = Prepared::As::Nothing;
        return;
    case SheetValue::Kind::Text:
    case SheetValue::Kind::Input:
        cell.as = Prepared::As::Text;
        setUtf8(cell.utf8, stored.string());
        return;
    case SheetValue::Kind::Money:
    case SheetValue::Kind::Number:
        cell.as = Prepared::As::Number;
        cell.number = stored.asDouble();
        return;
    case SheetValue::Kind::Date:
        // A serial of 0 marks a day the sheet cannot hold as a date.
        cell.number = SheetDaySerial(stored.dateValue());
        cell.as = Prepared::As::Date;
        if (cell.number == 0) {
            // A day the sheet cannot hold as a date (before 1900) is kept as its text, its year in
            // four digits as the program shows it ("0050-6-1").
            cell.as = Prepared::As::Text;
            setUtf8(cell.utf8, Format(stored.dateValue(), u"yyyy-m-d"));
        }
        return;
    }
}

void Export::writeValue(int row, int column, const SheetValue& value)
{
    const CellFormat& format = band_[column];
    const Prepared* prepared = &typed_;
    // Texts go through the cache, keyed by column and format kind as prepare's result depends on
    // both; other values are prepared afresh into typed_.
    if (value.kind() == SheetValue::Kind::Text || value.kind() == SheetValue::Kind::Input)
        prepared = &texts_.find(column, value, format.kind,
                                [&](const SheetValue& v, Prepared& into) { prepare(v, format.kind, into); });
    else
        prepare(value, format.kind, typed_);
    const Prepared& cell = *prepared;
    const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
    switch (cell.as) {
    case Prepared::As::Nothing:
        // Left unmarked in written_, so the blank pass writes it when needed.
        return;  // a formatted blank follows where the cell needs one
    case Prepared::As::Text:
        check(worksheet_write_string(sheet_, r, c, cell.utf8.c_str(), format.format), "text");
        break;
    case Prepared::As::Number:
        // Not a number or infinite would make a package no program reads.
        if (!std::isfinite(cell.number))
            fail(QStringLiteral("number"));
        check(worksheet_write_number(sheet_, r, c, cell.number, format.format), "number");
        break;
    case Prepared::As::Date:
        // A General cell takes its date format; a cell with its own format keeps it.
        check(worksheet_write_number(sheet_, r, c, cell.number, format.dateFormat ? format.dateFormat : format.format),
              "date");
        break;
    }
    written_[column] = 1;
}

void Export::finish()
{
    if (layout_.selection) {
        const SheetRange& s = *layout_.selection;
        worksheet_set_selection(sheet_, static_cast<lxw_row_t>(s.firstRow - 1),
                                static_cast<lxw_col_t>(s.firstColumn - 1),
                                static_cast<lxw_row_t>(s.lastRow - 1),
                                static_cast<lxw_col_t>(s.lastColumn - 1));
    }
    lxw_workbook* workbook = workbook_;
    // Cleared before closing, so the destructor never closes it a second time, even when the close
    // fails.
    workbook_ = nullptr;  // closed whatever the result
    check(workbook_close(workbook), "save");

    QString complete = temporaries_.front();
    if (layout_.topLeftCell) {
        // The patch reads the closed file and writes a second temporary, after which the first is
        // removed.
        QTemporaryFile patched(folder_ + u'/' + QString::fromUtf16(ExportTemporaryTemplate));
        patched.setAutoRemove(false);
        if (!patched.open())
            fail(QStringLiteral("temporary file"));
        temporaries_.push_back(patched.fileName());
        NoteOwnTemporary(patched.fileName());
        patched.close();
        const SheetRange& cell = *layout_.topLeftCell;
        SetSheetTopLeftCell(complete, temporaries_.back(), QStringLiteral("xl/worksheets/sheet1.xml"),
                            SheetRange::cells(cell.firstRow, cell.firstColumn, cell.firstRow,
                                              cell.firstColumn)
                                .toA1());
        QFile::remove(complete);
        complete = temporaries_.back();
    }

    // On disk before it takes the report's name.
    const QByteArray path = QFile::encodeName(complete);
    // fsync needs a descriptor; the contents reach the disk before the rename, so the report's
    // name never points at a partly written file.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        fail(QStringLiteral("save"));
    }
    ::close(fd);
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0)
        fail(QStringLiteral("save"));

    askFault(WorkbookStep::Save, "save");
    // Checked again just before the rename, since something may have appeared at the path during
    // the export.
    if (!replaceable(target_))
        fail(QStringLiteral("not a file"));
    // rename replaces the report in one step; on failure the temporary stays listed and the
    // destructor removes it.
    if (std::rename(path.constData(), QFile::encodeName(target_).constData()) != 0)
        fail(QStringLiteral("rename"));
    temporaries_.clear();
}

}  // namespace

QString WorkbookWriter::write(const SheetLayout& layout, const SheetRows& rows)
{
    // A throw from run leaves the destructor to close the workbook and remove the temporaries.
    Export run(layout, rows);
    return run.run();
}

void SetWorkbookFaultHandler(WorkbookFaultHandler handler)
{
    // An empty handler turns the faults off again.
    faultHandler() = std::move(handler);
}

}  // namespace ms
