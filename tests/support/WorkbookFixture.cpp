/*
 * Builds spreadsheet fixtures in three forms from one description of sheets, rows and typed cells.
 * The forms are an xlsx zip of SpreadsheetML parts, an ods zip of OpenDocument content and
 * settings, and an xls compound file holding a BIFF8 Workbook stream. The xlsx and xls writers
 * first gather the book's distinct date formats, so style indexes are fixed before any cell is
 * written, and they collect text cells into a shared string table indexed by first use. write
 * picks the route by format and saves to the path.
 */
#include "support/WorkbookFixture.h"

#include "support/CompoundFileWriter.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <map>

namespace ms::test {

FixtureCell FixtureCell::inlineText(const QString& t)
{
    // Built as a text cell from t, then marked inline, so xlsx writes the text into the cell
    // instead of the shared table; ods and xls treat it as ordinary text.
    FixtureCell c(t);
    c.kind = Kind::InlineText;
    return c;
}

FixtureCell FixtureCell::dateCell(const QDate& d, int formatId)
{
    FixtureCell c;
    c.kind = Kind::Date;
    c.date = d;
    c.formatId = formatId;
    return c;
}

FixtureCell FixtureCell::dateCode(const QDate& d, const QString& code)
{
    // The id is set to 164, but the format key ignores the id whenever a code is given, so
    // dateCode cells with the same code share one style.
    FixtureCell c = dateCell(d, 164);
    c.formatCode = code;
    return c;
}

FixtureCell FixtureCell::boolean(bool value)
{
    FixtureCell c;
    c.kind = Kind::Boolean;
    // Stored in number as 1 or 0; every writer reads it back from there.
    c.number = value ? 1 : 0;
    return c;
}

FixtureCell FixtureCell::error()
{
    FixtureCell c;
    c.kind = Kind::Error;
    return c;
}

FixtureCell FixtureCell::formulaText(const QString& result)
{
    FixtureCell c(result);
    c.kind = Kind::FormulaText;
    return c;
}

FixtureCell FixtureCell::formulaNumber(double result)
{
    FixtureCell c(result);
    c.kind = Kind::FormulaNumber;
    return c;
}

WorkbookFixture WorkbookFixture::single(std::vector<FixtureRow> rows)
{
    WorkbookFixture book;
    // One sheet named Sheet1 holding the given rows.
    book.sheets.push_back({QStringLiteral("Sheet1"), std::move(rows), 0});
    return book;
}

QString FormatName(FixtureFormat format)
{
    // The lowercase file extension of the format; the return after the switch covers a value
    // outside the enumeration.
    switch (format) {
    case FixtureFormat::Xlsx: return QStringLiteral("xlsx");
    case FixtureFormat::Ods: return QStringLiteral("ods");
    case FixtureFormat::Xls: return QStringLiteral("xls");
    }
    return QString();
}

// The folder macro is a string literal, joined to the slash by literal concatenation.
QString SampleWorkbook(const QString& name) { return QStringLiteral(SAMPLE_WORKBOOKS_FOLDER "/") + name; }

std::vector<FixtureRow> TabsAndBlanks()
{
    // A header row, then codes and names with tabs and blanks at the start, the end or the middle,
    // and a name with a line break.
    return {{{"编码", "名称"}},
            {{"\tPM0005", "张三"}},
            {{"PM0006\t", "李四"}},
            {{"PM\t0007", "王五"}},
            {{" PM0008 ", "\t赵六\t"}},
            {{"PM0009", "第一行\n第二行"}}};
}

std::vector<FixtureRow> MembersWithEmptyTexts()
{
    using Cell = FixtureCell;
    // Builds one 13-column row. Work, mail and remark are cells, so each row can give them as a
    // different kind of empty text.
    auto member = [](const char* code, const char* name, const char* shortName, const char* sex, const char* born,
                     const char* id, Cell work, const char* address, const char* phone, Cell mail, const char* joined,
                     const char* post, Cell remark) {
        return FixtureRow{{Cell(code), Cell(name), Cell(shortName), Cell(sex), Cell(born), Cell(id), work,
                           Cell(address), Cell(phone), mail, Cell(joined), Cell(post), remark}};
    };
    // The first member has plain empty work and remark and an empty inline mail; the second has an
    // empty formula text for work; the third has an empty code.
    return {
        {{"用户编码", "用户名称", "会员简称", "会员性别", "会员生日", "身份证号", "工作单位", "通信地址", "电话",
          "电子信箱", "入会时间", "邮政编码", "补充说明"}},
        member("M0001", "张三", "zs", "男", "1990-5-6", "110101199005060011", Cell(""), "北京市东城区", "01012345678",
               Cell::inlineText(""), "2020-1-2", "100010", Cell("")),
        member("M0002", "李四", "ls", "女", "1991-6-7", "110101199106070022", Cell::formulaText(""), "上海市",
               "02112345678", Cell("ls@example.com"), "2021-3-4", "200000", Cell("常客")),
        member("", "王五", "ww", "男", "1992-1-1", "110101199201010033", Cell("公司"), "天津市", "022", Cell("w@x.cn"),
               "2022-1-1", "300000", Cell("说明")),
        member("M0005", "赵六", "zl", "男", "1993-1-1", "110101199301010044", Cell("公司"), "重庆市", "023",
               Cell("z@x.cn"), "2023-1-1", "400000", Cell("说明")),
    };
}

namespace {

using Kind = FixtureCell::Kind;

QString columnName(int column)
{
    QString name;
    // c is one-based, and each step takes the last letter and moves up one place. For example,
    // column 27 gives c = 28 and the letter B, then c = 1 and the letter A: AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString number(double v) { return QString::number(v, 'g', 17); }

double serial(const QDate& d, bool date1904)
{
    // Days since the epoch of the chosen date system: 1904-01-02 gives 1 under the 1904 system.
    return date1904 ? QDate(1904, 1, 1).daysTo(d) : QDate(1899, 12, 30).daysTo(d);
}

QString esc(const QString& s) { return s.toHtmlEscaped(); }

// The rows of a sheet with each repeated row written out.
std::vector<std::vector<FixtureCell>> expanded(const FixtureSheet& sheet)
{
    std::vector<std::vector<FixtureCell>> rows;
    // A row with repeat 3 appears three times; a row with repeat 0 is dropped.
    for (const FixtureRow& r : sheet.rows)
        for (int k = 0; k < r.repeat; ++k)
            rows.push_back(r.cells);
    return rows;
}

// The number formats of the book's date cells: format key -> (id, code).
struct Formats
{
    std::vector<std::pair<int, QString>> list;  // position + 1 is the cell style / XF index
    // Returns a cell's style index: 0 for anything that is not a date, otherwise the 1-based
    // position of its key, appended when new. The key holds the id only when there is no code, so
    // built-in formats differ by id and custom ones by code. For example, a date with id 14 and
    // then one with code yyyy-MM get styles 1 and 2.
    int styleOf(const FixtureCell& c)
    {
        if (c.kind != Kind::Date)
            return 0;
        const std::pair<int, QString> key{c.formatCode.isEmpty() ? c.formatId : 0, c.formatCode};
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == key)
                return int(i) + 1;
        list.push_back(key);
        return int(list.size());
    }
    // Gives the built-in id when there is no code, otherwise 164 plus the position, so each custom
    // code gets its own id: in the example above, the second entry gets 165.
    int idAt(size_t i) const { return list[i].second.isEmpty() ? list[i].first : 164 + int(i); }
};

// Runs over every cell before anything is written, so the list is complete when styles are
// written; later styleOf calls only find keys already there.
Formats collectFormats(const WorkbookFixture& book)
{
    Formats f;
    for (const FixtureSheet& s : book.sheets)
        for (const FixtureRow& r : s.rows)
            for (const FixtureCell& c : r.cells)
                f.styleOf(c);
    return f;
}

// ---------------------------------------------------------------- .xlsx

ZipPackage xlsxPackage(const WorkbookFixture& book)
{
    Formats formats = collectFormats(book);
    QStringList strings;
    std::map<QString, int> stringIndex;
    // Shared string index by first use, with a repeated text reusing its index: the texts a, b, a
    // get 0, 1, 0.
    auto sst = [&](const QString& s) {
        auto it = stringIndex.find(s);
        if (it != stringIndex.end())
            return it->second;
        stringIndex[s] = int(strings.size());
        strings << s;
        return int(strings.size()) - 1;
    };

    ZipPackage zip;
    // Content types and workbook relationships start here, get one entry per sheet in the loop,
    // and are closed after it with the styles and shared strings entries.
    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QString sheetsXml;
    std::vector<QByteArray> sheetParts;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const FixtureSheet& sheet = book.sheets[i];
        QString x = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>");
        // Repeated rows are written out one by one, so row numbers count each copy.
        const auto rows = expanded(sheet);
        for (size_t r = 0; r < rows.size(); ++r) {
            bool any = false;
            for (const FixtureCell& c : rows[r])
                any = any || c.kind != Kind::Empty;
            // A row whose cells are all empty is left out, but r still counts it, so the next row
            // keeps its number and the gap reads as a blank row.
            if (!any)
                continue;
            x += QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (size_t col = 0; col < rows[r].size(); ++col) {
                const FixtureCell& c = rows[r][col];
                // The reference joins the column letters and the 1-based row: column 2 of the
                // fourth row is C4.
                const QString ref = columnName(int(col)) + QString::number(r + 1);
                switch (c.kind) {
                case Kind::Empty: break;
                // The text goes to the shared table and the cell holds only its index; escaping
                // happens when the table is written.
                case Kind::Text: x += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(sst(c.text)); break;
                case Kind::InlineText:
                    x += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>").arg(ref, esc(c.text));
                    break;
                case Kind::Number: x += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, number(c.number)); break;
                case Kind::Date:
                    // A date is its serial number plus the style whose number format shows it as a
                    // date.
                    x += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                             .arg(ref).arg(formats.styleOf(c)).arg(number(serial(c.date, book.date1904)));
                    break;
                case Kind::Boolean: x += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(ref).arg(int(c.number)); break;
                // An error cell carries a fixed formula and a cached error value.
                case Kind::Error: x += QStringLiteral("<c r=\"%1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>").arg(ref); break;
                case Kind::FormulaText:
                    // The formula is fixed; only the cached text result varies.
                    x += QStringLiteral("<c r=\"%1\" t=\"str\"><f>T(\"x\")</f><v>%2</v></c>").arg(ref, esc(c.text));
                    break;
                case Kind::FormulaNumber:
                    x += QStringLiteral("<c r=\"%1\"><f>1+1</f><v>%2</v></c>").arg(ref, number(c.number));
                    break;
                }
            }
            x += QStringLiteral("</row>");
        }
        x += QStringLiteral("</sheetData></worksheet>");
        sheetParts.push_back(x.toUtf8());
        // Sheet i gets the part sheet(i+1).xml, relationship rId(i+1) and sheetId i+1, so all
        // three line up.
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>").arg(i + 1);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(i + 1);
        sheetsXml += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(esc(sheet.name)).arg(i + 1);
    }
    types += QStringLiteral(
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "</Types>");
    // Styles and shared strings get their own named ids, apart from the numbered worksheet ones.
    rels += QStringLiteral(
        "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>");

    QString styles = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>");
    // Only custom codes need a numFmt entry; built-in ids are referred to directly.
    for (size_t i = 0; i < formats.list.size(); ++i)
        if (!formats.list[i].second.isEmpty())
            styles += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(formats.idAt(i)).arg(esc(formats.list[i].second));
    // The first xf is the default, style 0; one xf follows per format in list order, matching
    // styleOf's position + 1.
    styles += QStringLiteral("</numFmts><cellXfs><xf numFmtId=\"0\"/>");
    for (size_t i = 0; i < formats.list.size(); ++i)
        styles += QStringLiteral("<xf numFmtId=\"%1\" applyNumberFormat=\"1\"/>").arg(formats.idAt(i));
    styles += QStringLiteral("</cellXfs></styleSheet>");

    QString shared = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString& s : strings)
        shared += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(esc(s));
    shared += QStringLiteral("</sst>");

    // date1904 is written only when set; activeTab is the 0-based activeSheet.
    QString workbook = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<workbookPr%1/><bookViews><workbookView activeTab=\"%2\"/></bookViews><sheets>%3</sheets></workbook>")
                           .arg(book.date1904 ? QStringLiteral(" date1904=\"1\"") : QString())
                           .arg(book.activeSheet)
                           .arg(sheetsXml);

    zip.add(QStringLiteral("[Content_Types].xml"), types.toUtf8());
    // The package relationships point to xl/workbook.xml, whose own relationships name the sheets,
    // the styles and the shared strings.
    zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
            "</Relationships>");
    zip.add(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8());
    zip.add(QStringLiteral("xl/styles.xml"), styles.toUtf8());
    zip.add(QStringLiteral("xl/sharedStrings.xml"), shared.toUtf8());
    for (size_t i = 0; i < sheetParts.size(); ++i)
        zip.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetParts[i]);
    return zip;
}

// ---------------------------------------------------------------- .ods

// Text of a paragraph with its blanks kept: runs of blanks beyond the first as <text:s>, a tab as
// <text:tab/>, a line break as <text:line-break/>.
QString odsText(const QString& text)
{
    QString out;
    QString escaped;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u' ') {
            qsizetype n = 0;
            while (i + n < text.size() && text[i + n] == u' ')
                ++n;
            // OpenDocument collapses blanks, so every blank at the start of the text or of a line
            // becomes text:s. Elsewhere, the first blank stays literal and only the rest are
            // counted. For example, a, three blanks, b gives a, a blank, text:s with c 2, then b;
            // a single leading blank gives text:s with c 1.
            const bool leading = i == 0 || text[i - 1] == u'\n';
            const qsizetype extra = leading ? n : n - 1;
            if (!leading)
                out += u' ';
            if (extra > 0)
                out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(extra);
            i += n;
        } else if (text[i] == u'\t') {
            // As office suites write a tab: a literal one is a blank that collapses.
            out += QStringLiteral("<text:tab/>");
            ++i;
        } else if (text[i] == u'\n') {
            out += QStringLiteral("<text:line-break/>");
            ++i;
        } else {
            // Any other character is escaped on its own.
            out += esc(QString(text[i]));
            ++i;
        }
    }
    return out;
}

QString odsCell(const FixtureCell& c, int repeat)
{
    // The repeat attribute is written only when more than one equal neighbour is merged into the
    // cell.
    const QString rep = repeat > 1 ? QStringLiteral(" table:number-columns-repeated=\"%1\"").arg(repeat) : QString();
    switch (c.kind) {
    case Kind::Empty: return QStringLiteral("<table:table-cell%1/>").arg(rep);
    case Kind::Text:
    case Kind::InlineText:
        // Plain and inline text are written the same way in ods.
        return QStringLiteral("<table:table-cell%1 office:value-type=\"string\" calcext:value-type=\"string\"><text:p>%2</text:p></table:table-cell>")
            .arg(rep, odsText(c.text));
    case Kind::Number:
        return QStringLiteral("<table:table-cell%1 office:value-type=\"float\" office:value=\"%2\" calcext:value-type=\"float\"><text:p>%2</text:p></table:table-cell>")
            .arg(rep, number(c.number));
    case Kind::Date:
        return QStringLiteral("<table:table-cell%1 office:value-type=\"date\" office:date-value=\"%2\" calcext:value-type=\"date\"><text:p>%3</text:p></table:table-cell>")
            .arg(rep, c.date.toString(Qt::ISODate), c.date.toString(QStringLiteral("yyyy/M/d")));
    case Kind::Boolean:
        return QStringLiteral("<table:table-cell%1 office:value-type=\"boolean\" office:boolean-value=\"%2\" calcext:value-type=\"boolean\"><text:p>%3</text:p></table:table-cell>")
            .arg(rep, c.number != 0 ? QStringLiteral("true") : QStringLiteral("false"),
                 c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    case Kind::Error:
        return QStringLiteral("<table:table-cell%1 table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>")
            .arg(rep);
    case Kind::FormulaText:
        return QStringLiteral("<table:table-cell%1 table:formula=\"of:=T(&quot;x&quot;)\" office:value-type=\"string\" office:string-value=\"%2\" calcext:value-type=\"string\"><text:p>%3</text:p></table:table-cell>")
            .arg(rep, esc(c.text), odsText(c.text));
    case Kind::FormulaNumber:
        return QStringLiteral("<table:table-cell%1 table:formula=\"of:=1+1\" office:value-type=\"float\" office:value=\"%2\" calcext:value-type=\"float\"><text:p>%2</text:p></table:table-cell>")
            .arg(rep, number(c.number));
    }
    return QString();
}

bool sameCell(const FixtureCell& a, const FixtureCell& b)
{
    // Cells compare by kind, text, number and date; format fields are left out, as odsCell writes
    // no format.
    return a.kind == b.kind && a.text == b.text && a.number == b.number && a.date == b.date;
}

ZipPackage odsPackage(const WorkbookFixture& book)
{
    QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
        "office:version=\"1.2\"><office:body><office:spreadsheet>");
    for (const FixtureSheet& sheet : book.sheets) {
        // Sixteen columns are declared for every sheet.
        content += QStringLiteral("<table:table table:name=\"%1\"><table:table-column table:number-columns-repeated=\"16\"/>")
                       .arg(esc(sheet.name));
        for (const FixtureRow& row : sheet.rows) {
            // A repeated row is written once with its count, whereas the xlsx and xls writers
            // write out each copy.
            content += row.repeat > 1 ? QStringLiteral("<table:table-row table:number-rows-repeated=\"%1\">").arg(row.repeat)
                                      : QStringLiteral("<table:table-row>");
            if (row.cells.empty())
                content += QStringLiteral("<table:table-cell table:number-columns-repeated=\"16\"/>");
            for (size_t i = 0; i < row.cells.size();) {
                size_t n = 1;
                // Runs of equal neighbours become one cell with a repeat count: the cells x, x, y
                // give x repeated twice, then y.
                while (i + n < row.cells.size() && sameCell(row.cells[i], row.cells[i + n]))
                    ++n;
                content += odsCell(row.cells[i], int(n));
                i += n;
            }
            content += QStringLiteral("</table:table-row>");
        }
        if (sheet.trailingEmptyRows > 0)
            content += QStringLiteral("<table:table-row table:number-rows-repeated=\"%1\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>")
                           .arg(sheet.trailingEmptyRows);
        content += QStringLiteral("</table:table>");
    }
    content += QStringLiteral("</office:spreadsheet></office:body></office:document-content>");

    const QString settings = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.2\"><office:settings>"
        "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
        "<config:config-item-map-entry><config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
        "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">%1</config:config-item>"
        "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
        "</office:settings></office:document-settings>")
                                 .arg(esc(book.sheets[size_t(book.activeSheet)].name));
    ZipPackage zip;
    // The mimetype entry is added first, as OpenDocument packages begin with it.
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    zip.add(QStringLiteral("META-INF/manifest.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
            "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
            "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
            "</manifest:manifest>");
    zip.add(QStringLiteral("content.xml"), content.toUtf8());
    zip.add(QStringLiteral("settings.xml"), settings.toUtf8());
    return zip;
}

// ---------------------------------------------------------------- .xls (BIFF8)

QByteArray record(uint16_t type, const QByteArray& data)
{
    // A four-byte head holding the type and the data length, both as 16-bit little-endian values,
    // then the data; the length is cut to 16 bits.
    QByteArray r(4, '\0');
    qToLittleEndian(type, r.data());
    qToLittleEndian(uint16_t(data.size()), r.data() + 2);
    return r + data;
}

QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(uint16_t(v), b.data());
    return b;
}

QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray leDouble(double d)
{
    QByteArray b(8, '\0');
    memcpy(b.data(), &d, 8);
    return b;
}

// Characters with the option byte: compressed when every character fits a byte.
QByteArray biffChars(const QString& s)
{
    // Option byte 0 and one byte per character when every character is below 256; otherwise option
    // byte 1 and two little-endian bytes each. So PM gives 00 50 4D, and a two-character Chinese
    // text gives 01 then four bytes.
    bool narrow = true;
    for (QChar c : s)
        narrow = narrow && c.unicode() < 256;
    QByteArray b(1, narrow ? '\0' : '\1');
    for (QChar c : s) {
        if (narrow)
            b += char(c.unicode());
        else
            b += le16(c.unicode());
    }
    return b;
}

// The 16-bit character count comes first, then the option byte and the characters.
QByteArray unicodeString(const QString& s) { return le16(int(s.size())) + biffChars(s); }

// Strings as spreadsheet programs write them into records of at most 8224 bytes (a formula's
// text, the shared string table after its head): a string's head never split, its characters
// continued in CONTINUE records that each begin with the option byte again, its formatting runs
// and phonetic data (with runs) continued as they are.
QByteArray continuedStrings(uint16_t type, const QByteArray& head, const QStringList& strings, bool runs = false)
{
    constexpr qsizetype kLongest = 8224;
    // One run, and phonetic data whose bytes read as option bytes and counts if taken for them.
    const QByteArray trailing =
        runs ? le16(0) + le16(0) + QByteArray("\x01\x00\x08\x00\x01\x00\xFF\xFF\x01\x00\x00\x00", 12) : QByteArray();
    QByteArray out;
    // The first record starts with the caller's head, such as the shared table's two counts.
    QByteArray current = head;
    auto flush = [&] {
        out += record(type, current);
        // Every record after the first is a CONTINUE, whatever type the first one had.
        type = 0x003C;
        current.clear();
    };
    auto add = [&](const QByteArray& bytes, qsizetype from, qsizetype unit, const QByteArray& restart) {
        for (qsizetype at = from; at < bytes.size();) {
            // A unit that would pass the limit starts a new record, which opens with restart: the
            // option byte for characters, nothing for the trailing bytes.
            if (current.size() + unit > kLongest) {
                flush();
                current = restart;
            }
            // Takes whole units only, so a two-byte character is never split. For example, a
            // 5000-character wide string after its 3-byte head puts 8220 bytes in the first
            // record, then the remaining 1780 bytes in a CONTINUE after the option byte.
            const qsizetype take = std::min(bytes.size() - at, (kLongest - current.size()) / unit * unit);
            current += bytes.mid(at, take);
            at += take;
        }
    };
    for (const QString& s : strings) {
        const QByteArray chars = biffChars(s);
        const char options = chars[0];
        // The head holds the character count and the option byte; with runs it also holds the run
        // count 1 and the length of the trailing bytes after the four-byte run, 12.
        const QByteArray stringHead = le16(int(s.size())) + char(options | (runs ? 0x0C : 0))
                                      + (runs ? le16(1) + le32(uint32_t(trailing.size() - 4)) : QByteArray());
        // The head must fit whole in the current record; otherwise a new record starts.
        if (current.size() + stringHead.size() > kLongest)
            flush();
        current += stringHead;
        add(chars, 1, options ? 2 : 1, QByteArray(1, options));
        add(trailing, 0, 1, QByteArray());
    }
    // The last record holds whatever remains, possibly only the head when no strings were given.
    return out + record(type, current);
}

// Row, column and XF index, 16 bits each.
QByteArray cellHead(int row, int col, int xf) { return le16(row) + le16(col) + le16(xf); }

bool rkable(const FixtureCell& c)
{
    // Whole numbers below 2^28 in magnitude, so the value shifted two bits left still fits a
    // signed 32-bit field.
    return c.kind == Kind::Number && c.number == std::floor(c.number) && std::abs(c.number) < (1 << 28);
}

QByteArray biff(const WorkbookFixture& book)
{
    Formats formats = collectFormats(book);
    QStringList strings;
    std::map<QString, int> stringIndex;
    // stringUses counts every text cell and strings holds the distinct ones: the cells a, b, a
    // give 3 and 2, and both numbers head the shared table.
    int stringUses = 0;
    auto sst = [&](const QString& s) {
        ++stringUses;
        auto it = stringIndex.find(s);
        if (it != stringIndex.end())
            return it->second;
        stringIndex[s] = int(strings.size());
        strings << s;
        return int(strings.size()) - 1;
    };

    // The sheets first, for their strings and sizes.
    std::vector<QByteArray> sheetStreams;
    for (const FixtureSheet& sheet : book.sheets) {
        const auto rows = expanded(sheet);
        int cols = 0;
        for (const auto& r : rows)
            cols = std::max(cols, int(r.size()));
        QByteArray s = record(0x0809, le16(0x0600) + le16(0x0010) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
        // Each sheet stream opens with a start record and a record holding its row count and its
        // widest row's cell count.
        s += record(0x0200, le32(0) + le32(uint32_t(rows.size())) + le16(0) + le16(cols) + le16(0));
        for (size_t r = 0; r < rows.size(); ++r) {
            const auto& cells = rows[r];
            for (size_t c = 0; c < cells.size(); ++c) {
                const FixtureCell& cell = cells[c];
                const int row = int(r);
                switch (cell.kind) {
                case Kind::Empty: break;
                case Kind::Text:
                // Plain and inline text are both shared table references here.
                case Kind::InlineText: s += record(0x00FD, cellHead(row, int(c), 0) + le32(uint32_t(sst(cell.text)))); break;
                case Kind::Number: {
                    // Runs of whole numbers as MULRK, a single one as RK, others as NUMBER.
                    size_t n = 0;
                    // n counts the whole-number cells from here on: the cells 1, 2, 3.5 give n =
                    // 2, so 1 and 2 go as one run record and 3.5 as a plain number next.
                    while (c + n < cells.size() && rkable(cells[c + n]))
                        ++n;
                    if (n >= 2) {
                        QByteArray d = le16(row) + le16(int(c));
                        for (size_t k = 0; k < n; ++k)
                            d += le16(0) + le32((uint32_t(int32_t(cells[c + k].number)) << 2) | 2);
                        d += le16(int(c + n - 1));
                        s += record(0x00BD, d);
                        // The loop's ++c then lands on the cell after the run.
                        c += n - 1;
                    } else if (n == 1) {
                        s += record(0x027E, cellHead(row, int(c), 0) + le32((uint32_t(int32_t(cell.number)) << 2) | 2));
                    } else {
                        s += record(0x0203, cellHead(row, int(c), 0) + leDouble(cell.number));
                    }
                    break;
                }
                case Kind::Date:
                    // A date is written as a plain number with the XF of its format.
                    s += record(0x0203, cellHead(row, int(c), formats.styleOf(cell)) + leDouble(serial(cell.date, book.date1904)));
                    break;
                case Kind::Boolean: s += record(0x0205, cellHead(row, int(c), 0) + QByteArray(1, char(cell.number)) + QByteArray(1, '\0')); break;
                case Kind::Error: s += record(0x0205, cellHead(row, int(c), 0) + QByteArray(1, '\x07') + QByteArray(1, '\1')); break;
                case Kind::FormulaText: {
                    const QByteArray result = QByteArray(6, '\0') + le16(0xFFFF);
                    s += record(0x0006, cellHead(row, int(c), 0) + result + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3));
                    // The text result follows in a string record of its own, continued like the
                    // shared table when it is long.
                    s += continuedStrings(0x0207, {}, {cell.text});
                    break;
                }
                case Kind::FormulaNumber:
                    s += record(0x0006, cellHead(row, int(c), 0) + leDouble(cell.number) + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x02\x00", 3));
                    break;
                }
            }
        }
        s += record(0x000A, QByteArray());
        sheetStreams.push_back(s);
    }

    // The globals are built as a function of the sheet offsets, because the record for each sheet
    // holds its stream's position in the whole.
    auto globals = [&](const std::vector<uint32_t>& offsets) {
        QByteArray g = record(0x0809, le16(0x0600) + le16(0x0005) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
        g += record(0x0042, le16(1200));
        g += record(0x003D, le16(0) + le16(0) + le16(0x4000) + le16(0x2000) + le16(0x38) + le16(book.activeSheet)
                                + le16(0) + le16(1) + le16(0x258));
        g += record(0x0022, le16(book.date1904 ? 1 : 0));
        // Each custom code gets a format record under its idAt id.
        for (size_t i = 0; i < formats.list.size(); ++i)
            if (!formats.list[i].second.isEmpty())
                g += record(0x041E, le16(formats.idAt(i)) + unicodeString(formats.list[i].second));
        const QByteArray xfTail(16, '\0');
        // The first XF is the default, index 0, followed by one per format in list order, matching
        // styleOf.
        g += record(0x00E0, le16(0) + le16(0) + xfTail);
        for (size_t i = 0; i < formats.list.size(); ++i)
            g += record(0x00E0, le16(0) + le16(formats.idAt(i)) + xfTail);
        for (size_t i = 0; i < book.sheets.size(); ++i)
            g += record(0x0085, le32(offsets[i]) + le16(0)
                                    + QByteArray(1, char(book.sheets[i].name.size())) + biffChars(book.sheets[i].name));
        // The shared table heads with the total uses and the distinct count; with
        // xlsRunsAndPhonetics, each string carries one run and the phonetic bytes.
        g += continuedStrings(0x00FC, le32(uint32_t(stringUses)) + le32(uint32_t(strings.size())), strings,
                              book.xlsRunsAndPhonetics);
        g += record(0x000A, QByteArray());
        return g;
    };
    // A draft with zero offsets measures the globals, and since the offsets are fixed four-byte
    // fields the final globals have the same size. For example, globals of 600 bytes and sheets of
    // 100 and 200 bytes give offsets 600 and 700.
    const QByteArray draft = globals(std::vector<uint32_t>(book.sheets.size(), 0));
    std::vector<uint32_t> offsets;
    uint32_t at = uint32_t(draft.size());
    for (const QByteArray& s : sheetStreams) {
        offsets.push_back(at);
        at += uint32_t(s.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& s : sheetStreams)
        stream += s;
    return stream;
}

}  // namespace

ZipPackage WorkbookFixture::package(FixtureFormat format) const
{
    // Ods gets the OpenDocument package and any other format the xlsx one; write sends Xls its own
    // way before reaching here.
    return format == FixtureFormat::Ods ? odsPackage(*this) : xlsxPackage(*this);
}

QByteArray WorkbookFixture::biffStream() const { return biff(*this); }

QByteArray WorkbookFixture::xlsBytes() const
{
    CompoundFileWriter cfb;
    // The BIFF stream goes into a compound file as its Workbook stream.
    cfb.addStream(QStringLiteral("Workbook"), biffStream());
    return cfb.bytes();
}

QString WorkbookFixture::write(const QString& path, FixtureFormat format) const
{
    if (format == FixtureFormat::Xls) {
        QFile f(path);
        // When the file cannot be opened, nothing is written and the path is returned all the
        // same.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(xlsBytes());
        return path;
    }
    package(format).write(path);
    return path;
}

}  // namespace ms::test
