/*
 * Reads one sheet of an OpenDocument spreadsheet from its zip archive. settings.xml is read first
 * for the active table's name. content.xml is then streamed to the first top-level table with that
 * name, or to the first top-level table when none is named, and TableReader hands that table's
 * rows to the handler. TableReader expands repeated rows and cells into one row buffer of the
 * asked-for width, reused for every row, and readCell turns each cell's value type and attributes
 * into a WorkbookCell. A part that ends early or a malformed count raises Damaged.
 */
#include "workbook/OdsReader.h"

#include "workbook/WorkbookError.h"
#include "workbook/WorkbookValues.h"
#include "workbook/XmlPartReader.h"
#include "workbook/ZipArchive.h"

#include <algorithm>

namespace ms {

namespace {

using Token = QXmlStreamReader::TokenType;

// Elements and attributes are matched by namespace URI, not by prefix, so any prefix a file
// declares is accepted.
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kConfig = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
const QString kCalcExt = QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

// The name of the table the view settings call active; empty when they name none.
QString activeTableName(ZipArchive& zip)
{
    if (!zip.contains(QStringLiteral("settings.xml")))
        return QString();
    XmlPartReader xml(zip, QStringLiteral("settings.xml"));
    while (xml.next() != Token::EndDocument) {
        // Only the first ActiveTable item counts. Its text is gathered up to its end, and a child
        // element inside it means a damaged part.
        if (xml.isStart() && xml.namespaceUri() == kConfig && xml.name() == u"config-item"
            && xml.attribute(kConfig, u"name") == u"ActiveTable") {
            CellText name;
            for (Token t = xml.next(); t != Token::EndElement; t = xml.next()) {
                if (t == Token::Characters)
                    name.append(xml.xml().text());
                else if (t == Token::StartElement || t == Token::EndDocument)
                    RaiseWorkbookError(WorkbookFault::Damaged);
            }
            xml.finish();
            return name.text();
        }
    }
    return QString();
}

// A count attribute of a row, a cell or blanks: 1 when absent, refused when not a positive
// number. Office suites repeat the last row and column to the end of the sheet, so a large count
// is no fault; it is taken at most as WorkbookMaxRepeat, which keeps every sum of them far from
// overflowing and still runs past the last row.
long long repeatCount(const QString& text)
{
    if (text.isEmpty())
        return 1;
    // "3" gives 3 and an empty text gives 1, while "0", "-2" or "x" raise Damaged.
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok || n < 1)
        RaiseWorkbookError(WorkbookFault::Damaged);
    return std::min(n, WorkbookMaxRepeat);
}

class TableReader
{
public:
    // The row buffer is sized to columns once and reused for every row.
    TableReader(XmlPartReader& xml, int columns) : xml_(xml), columns_(columns), cells_(size_t(columns)) {}

    // Reads the table whose start is the current token; false when the handler stopped.
    bool read(const WorkbookRowHandler& handler)
    {
        // row advances for every top-level table-row, empty ones included, so later rows keep
        // their sheet numbers.
        long long row = 1;
        // Tables nested inside cells are counted so that their rows and their closing tag are not
        // taken as this table's.
        int nested = 0;
        for (;;) {
            const Token t = xml_.next();
            if (t == Token::EndDocument)
                RaiseWorkbookError(WorkbookFault::Damaged);
            if (t == Token::EndElement && xml_.namespaceUri() == kTable && xml_.name() == u"table") {
                if (nested == 0)
                    return true;
                --nested;
                continue;
            }
            if (t != Token::StartElement || xml_.namespaceUri() != kTable)
                continue;
            if (xml_.name() == u"table") {
                ++nested;
            } else if (xml_.name() == u"table-row" && nested == 0) {
                const long long repeated = repeatCount(xml_.attribute(kTable, u"number-rows-repeated"));
                const bool any = readRow();
                // A repeated row that holds nothing only advances the row number, so trailing
                // empty rows repeated to the sheet's end neither reach the handler nor raise
                // TooManyRows.
                if (any) {
                    // Row 1048570 repeated 10 times with content reaches 1048579, which is past
                    // WorkbookMaxRows and refused.
                    if (row + repeated - 1 > WorkbookMaxRows)
                        RaiseWorkbookError(WorkbookFault::TooManyRows);
                    // The same cells go to the handler once per repeat; a false from the handler
                    // ends read at once with false.
                    for (long long k = 0; k < repeated; ++k)
                        if (!handler(int(row + k), cells_))
                            return false;
                }
                row += repeated;
            }
        }
    }

private:
    bool readRow()
    {
        // Cleared because the buffer still holds the previous row.
        std::fill(cells_.begin(), cells_.end(), WorkbookCell());
        bool any = false;
        long long column = 1;
        for (;;) {
            const Token t = xml_.next();
            if (t == Token::EndDocument)
                RaiseWorkbookError(WorkbookFault::Damaged);
            if (t == Token::EndElement && xml_.namespaceUri() == kTable && xml_.name() == u"table-row")
                return any;
            if (t != Token::StartElement)
                continue;
            // Other children of the row are skipped whole, so nothing inside them is taken for a
            // cell.
            if (xml_.namespaceUri() != kTable
                || (xml_.name() != u"table-cell" && xml_.name() != u"covered-table-cell")) {
                xml_.skipElement();
                continue;
            }
            const long long repeated = repeatCount(xml_.attribute(kTable, u"number-columns-repeated"));
            const WorkbookCell cell = readCell();
            // Empty cells write nothing, and repeats past columns_ are dropped but still advance
            // column. At column 3 with columns_ 4 and a repeat of 5, columns 3 and 4 are set and
            // column becomes 8.
            if (cell.kind != WorkbookCell::Kind::Empty)
                for (long long k = 0; k < repeated && column + k <= columns_; ++k) {
                    cells_[size_t(column + k - 1)] = cell;
                    any = true;
                }
            column += repeated;
        }
    }

    WorkbookCell readCell()
    {
        // All attributes are read before cellText, which moves the reader past the cell's start
        // element.
        const QString type = xml_.attribute(kOffice, u"value-type");
        const QString calcType = xml_.attribute(kCalcExt, u"value-type");
        const QString value = xml_.attribute(kOffice, u"value");
        const QString dateValue = xml_.attribute(kOffice, u"date-value");
        const QString booleanValue = xml_.attribute(kOffice, u"boolean-value");
        const QString stringValue = xml_.attribute(kOffice, u"string-value");
        // An empty office:string-value still replaces the shown text; only its absence falls back
        // to the paragraphs.
        const bool hasStringValue = xml_.xml().attributes().hasAttribute(kOffice, QStringLiteral("string-value"));
        const QString text = cellText();
        // A calcext error type takes precedence over any office value type.
        if (calcType == u"error")
            return ErrorCell();
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // A value that does not parse as a number gives an error cell, not a damaged file.
            return ok ? NumberCell(number) : ErrorCell();
        }
        if (type == u"date")
            return IsoDateCell(dateValue);
        if (type == u"boolean")
            return BooleanCell(booleanValue == u"true" || booleanValue == u"1");
        if (type == u"time")
            return TextCell(text);
        if (type == u"string")
            return TextCell(hasStringValue ? stringValue : text);
        // A cell without a value type holds nothing, whatever text it shows.
        return WorkbookCell();
    }

    // The paragraphs of the cell whose start is the current token, joined by line feeds;
    // annotations left out.
    QString cellText()
    {
        CellText text;
        int paragraphs = 0;
        int inParagraph = 0;
        bool lastBlank = true;
        // depth counts elements open in the cell, starting at 1 for the cell itself, so the loop
        // ends at the cell's own end element.
        for (int depth = 1; depth > 0;) {
            const Token t = xml_.next();
            if (t == Token::EndDocument)
                RaiseWorkbookError(WorkbookFault::Damaged);
            if (t == Token::EndElement) {
                --depth;
                if (xml_.namespaceUri() == kText && xml_.name() == u"p")
                    --inParagraph;
            } else if (t == Token::StartElement) {
                ++depth;
                // An annotation is skipped whole and its depth given back, so its paragraphs never
                // reach the text.
                if (xml_.namespaceUri() == kOffice && xml_.name() == u"annotation") {
                    xml_.skipElement();
                    --depth;
                } else if (xml_.namespaceUri() == kText && xml_.name() == u"p") {
                    // Each paragraph after the first begins with a line feed: paragraphs "a" and
                    // "b" give "a\nb".
                    if (paragraphs++ > 0)
                        text.append(u'\n');
                    ++inParagraph;
                    // Blanks at the start of a paragraph are dropped.
                    lastBlank = true;
                } else if (xml_.namespaceUri() == kText && inParagraph > 0) {
                    if (xml_.name() == u"s") {
                        // A missing c gives one space; a large one is capped like any repeat
                        // count.
                        text.appendBlanks(repeatCount(xml_.attribute(kText, u"c")));
                        // Leaves lastBlank false, so a blank right after the element still adds
                        // one more space.
                        lastBlank = false;
                    } else if (xml_.name() == u"tab") {
                        text.append(u'\t');
                        lastBlank = false;
                    } else if (xml_.name() == u"line-break") {
                        text.append(u'\n');
                        lastBlank = false;
                    }
                }
            } else if (t == Token::Characters && inParagraph > 0) {
                // Blanks in a paragraph collapse to one and a paragraph's leading ones go;
                // <text:s> carries the blanks that count.
                for (QChar c : xml_.xml().text()) {
                    // "  a   b " in a paragraph gives "a b ": the leading blanks go, the run
                    // between collapses to one, and a trailing one stays. Text outside any
                    // paragraph is ignored.
                    const bool blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
                    if (blank && !lastBlank)
                        text.append(u' ');
                    else if (!blank)
                        text.append(c);
                    lastBlank = blank;
                }
            }
        }
        return text.text();
    }

    XmlPartReader& xml_;
    int columns_;
    WorkbookRow cells_;
};

}  // namespace

void OdsReader::read(const QString& path, int columns, const WorkbookRowHandler& handler,
                     const WorkbookPulse& pulse)
{
    ZipArchive zip(path);
    zip.setPulse(pulse);
    if (!zip.contains(QStringLiteral("content.xml")))
        RaiseWorkbookError(WorkbookFault::Damaged);
    // The settings part is read through before content.xml is opened.
    const QString active = activeTableName(zip);
    XmlPartReader xml(zip, QStringLiteral("content.xml"));
    bool found = false;
    // depth counts the tables open around the current one, so a table inside a cell is never
    // chosen.
    int depth = 0;
    while (xml.next() != Token::EndDocument) {
        // The end is checked first, so depth falls as each nested table closes.
        if (xml.isEnd() && xml.namespaceUri() == kTable && xml.name() == u"table")
            --depth;
        if (!xml.isStart() || xml.namespaceUri() != kTable || xml.name() != u"table")
            continue;
        // With no active name, the first top-level table is taken. A name that no top-level table
        // has leads to NoSheet.
        if (depth == 0 && (active.isEmpty() || xml.attribute(kTable, u"name") == active)) {
            found = true;
            // Whether the handler stopped early makes no difference here: the part is finished
            // either way.
            TableReader(xml, columns).read(handler);
            // The rest of the part is not needed, but a part is sound only as a whole.
            xml.finish();
            break;
        }
        ++depth;
    }
    if (!found)
        RaiseWorkbookError(WorkbookFault::NoSheet);
}

}  // namespace ms
