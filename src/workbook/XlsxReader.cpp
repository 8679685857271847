/*
 * Reads the active sheet of an .xlsx package and hands its rows to a handler. The root
 * relationships name the workbook part, with xl/workbook.xml used when none does. The workbook's
 * relationships then lead to the active sheet, the shared strings and the styles. The sheet size
 * is checked before the shared strings are read and the styles are reduced to a flag per style.
 * SheetReader then streams the sheet's rows in order. A handler that returns false ends the read,
 * but the sheet part is still read to its end.
 */
#include "workbook/XlsxReader.h"

#include "workbook/PackedTexts.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookValues.h"
#include "workbook/XmlPartReader.h"
#include "workbook/ZipArchive.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace ms {

namespace {

using Token = QXmlStreamReader::TokenType;

// The part a relationship target names, from the folder of the part that holds it.
QString resolve(const QString& folder, const QString& target)
{
    // An absolute target drops its leading slash, and a relative one joins the holder's folder.
    // Empty and "." pieces are dropped, and ".." removes one piece but never goes above the root.
    // For example, folder "xl/worksheets/" with target "../sharedStrings.xml" gives
    // "xl/sharedStrings.xml".
    QString path = target.startsWith(u'/') ? target.mid(1) : folder + target;
    QStringList out;
    for (const QString& piece : path.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (piece != u".") {
            out << piece;
        }
    }
    return out.join(u'/');
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    // The folder keeps its trailing slash: "xl/workbook.xml" gives "xl/", and a part with no slash
    // gives the empty string.
    return slash < 0 ? QString() : part.left(slash + 1);
}

struct Relationship
{
    QString target;  // resolved part name
    QString type;
};

// The relationships of a part, by id; none when the package has no relationship part for it.
QHash<QString, Relationship> relationships(ZipArchive& zip, const QString& part)
{
    QHash<QString, Relationship> rels;
    const QString folder = folderOf(part);
    // For the empty part name this gives "_rels/.rels", the package's root relationships.
    const QString relsPart = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    if (!zip.contains(relsPart))
        return rels;
    XmlPartReader xml(zip, relsPart, XmlPartReader::Namespaces::Off);
    // External targets are never stored. If an Id repeats, QHash::insert keeps the later entry.
    while (xml.next() != Token::EndDocument)
        if (xml.isStart() && xml.name() == u"Relationship"
            && xml.attribute(u"TargetMode") != u"External")
            rels.insert(xml.attribute(u"Id"),
                        {resolve(folder, xml.attribute(u"Target")), xml.attribute(u"Type")});
    return rels;
}

QString targetOfType(const QHash<QString, Relationship>& rels, QStringView typeSuffix)
{
    // Types are matched by their ending and taken in hash order, not file order. The empty result
    // stands for "no such part", and the part readers below return nothing for it.
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeSuffix))
            return r.target;
    return QString();
}

// A cell's text before its escapes are undone: each character may take seven ("_x000D_"). The
// text itself is held to WorkbookMaxCellChars as its cell is made.
constexpr long long kEscapedCellChars = 7LL * WorkbookMaxCellChars;

// "_x000D_" and its kin: characters XML cannot carry, written as their code.
QString unescape(const QString& text)
{
    // Text with no "_x" cannot hold an escape and is returned as it is.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters: '_', 'x', four hex digits and '_'. Anything that does
        // not parse as hex stays literal. For example, "_x000D_" gives code 0x000D, and i += 6
        // plus the loop's ++i moves past all seven characters.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A <t>'s text as Excel takes it: without xml:space="preserve" the blanks, tabs and line breaks
// at its ends are no part of it, unless it holds nothing else (a blank between two runs).
QString runText(const QString& text, bool preserve)
{
    if (preserve)
        return text;
    // Without preserve, " a " becomes "a", but "  " on its own keeps its blanks.
    QString trimmed = TrimWhiteSpace(text);
    return trimmed.isEmpty() ? text : trimmed;
}

// The text of a string item (<si> or <is>) whose start is the current token: its <t> pieces,
// rich-text runs included, phonetic guides left out.
QString stringItem(XmlPartReader& xml)
{
    // Both the whole item and each run are bounded by the escaped length, so an oversized item is
    // stopped while it is being read.
    CellText text(kEscapedCellChars);
    CellText run(kEscapedCellChars);
    bool preserve = false;
    int depth = 1;
    int inT = 0;
    int inPhonetic = 0;
    while (depth > 0) {
        const Token t = xml.next();
        if (t == Token::StartElement) {
            ++depth;
            if (xml.name() == u"t") {
                // Nested <t> elements are counted. Only the outermost one starts a new run and
                // decides preserve from its own attributes.
                if (inT++ == 0) {
                    run = CellText(kEscapedCellChars);
                    preserve = false;
                    for (const QXmlStreamAttribute& a : xml.xml().attributes())
                        preserve = preserve || (a.qualifiedName() == u"xml:space" && a.value() == u"preserve");
                }
            } else if (xml.name() == u"rPh") {
                ++inPhonetic;
            }
        } else if (t == Token::EndElement) {
            --depth;
            if (xml.name() == u"t") {
                // A run joins the text only when its outermost <t> closes outside any <rPh>, so
                // phonetic text never reaches the result.
                if (--inT == 0 && inPhonetic == 0)
                    text.append(runText(run.text(), preserve));
            } else if (xml.name() == u"rPh") {
                --inPhonetic;
            }
        } else if (t == Token::Characters && inT > 0 && inPhonetic == 0) {
            run.append(xml.xml().text());
        } else if (t == Token::EndDocument) {
            RaiseWorkbookError(WorkbookFault::Damaged);
        }
    }
    // Escapes are undone once, on the joined text, after each run was trimmed on its own.
    return unescape(text.text());
}

// The text content of the element whose start is the current token.
QString elementText(XmlPartReader& xml)
{
    CellText text(kEscapedCellChars);
    for (int depth = 1; depth > 0;) {
        const Token t = xml.next();
        if (t == Token::StartElement)
            ++depth;
        else if (t == Token::EndElement)
            --depth;
        else if (t == Token::Characters)
            text.append(xml.xml().text());
        else if (t == Token::EndDocument)
            RaiseWorkbookError(WorkbookFault::Damaged);
    }
    return text.text();
}

// Packed: a sheet of many distinct texts holds them at little more than their characters.
PackedTexts sharedStrings(ZipArchive& zip, const QString& part)
{
    PackedTexts strings;
    if (part.isEmpty() || !zip.contains(part))
        return strings;
    XmlPartReader xml(zip, part, XmlPartReader::Namespaces::Off);
    // The count is checked before each add, so at most WorkbookMaxSharedStrings items are stored.
    while (xml.next() != Token::EndDocument)
        if (xml.isStart() && xml.name() == u"si") {
            // An empty item costs the file five bytes and the list more.
            if (strings.size() >= std::size_t(WorkbookMaxSharedStrings))
                RaiseWorkbookError(WorkbookFault::PartTooLarge);
            strings.add(stringItem(xml));
        }
    return strings;
}

// Which cell styles (by position in cellXfs) show dates.
std::vector<bool> dateStyles(ZipArchive& zip, const QString& part)
{
    std::vector<bool> styles;
    if (part.isEmpty() || !zip.contains(part))
        return styles;
    QHash<int, bool> customIsDate;
    XmlPartReader xml(zip, part, XmlPartReader::Namespaces::Off);
    bool inCellXfs = false;
    while (xml.next() != Token::EndDocument) {
        // Custom formats are recorded by id. A style whose id is not recorded falls back to the
        // built-in date ids.
        if (xml.isStart() && xml.name() == u"numFmt") {
            customIsDate.insert(xml.attribute(u"numFmtId").toInt(),
                                IsDateFormatCode(xml.attribute(u"formatCode")));
        } else if (xml.isStart() && xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (xml.isEnd() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart() && xml.name() == u"xf") {
            const int id = xml.attribute(u"numFmtId").toInt();
            styles.push_back(customIsDate.contains(id) ? customIsDate.value(id) : IsDateFormatId(id));
            xml.skipElement();
        }
    }
    return styles;
}

struct Workbook
{
    QString sheetPart;
    bool date1904 = false;
};

Workbook activeSheet(ZipArchive& zip, const QString& workbookPart,
                     const QHash<QString, Relationship>& rels)
{
    Workbook book;
    // The active tab defaults to 0, and only the first workbookView can change it.
    int activeTab = 0;
    bool firstView = true;
    QStringList sheetIds;
    // This reader keeps namespaces on, unlike the others, so the relationship id can be told apart
    // by its namespace.
    XmlPartReader xml(zip, workbookPart);
    while (xml.next() != Token::EndDocument) {
        if (!xml.isStart())
            continue;
        if (xml.name() == u"workbookPr") {
            const QString v = xml.attribute(u"date1904");
            book.date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"workbookView" && firstView) {
            firstView = false;
            const QString tab = xml.attribute(u"activeTab");
            activeTab = tab.isEmpty() ? 0 : tab.toInt();
        } else if (xml.name() == u"sheet") {
            QString id;
            // The id attribute is taken by its local name, and only when it has a namespace. A
            // plain id attribute is ignored.
            for (const QXmlStreamAttribute& a : xml.xml().attributes())
                if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                    id = a.value().toString();
            // An empty id is still pushed, so list positions stay in tab order.
            sheetIds << id;
        }
    }
    if (activeTab < 0 || activeTab >= sheetIds.size())
        RaiseWorkbookError(WorkbookFault::NoSheet);
    // An unknown id yields an empty Relationship, whose empty type fails the worksheet check
    // below.
    const Relationship r = rels.value(sheetIds[activeTab]);
    if (!r.type.endsWith(u"/worksheet") || !zip.contains(r.target))
        RaiseWorkbookError(WorkbookFault::NoSheet);
    book.sheetPart = r.target;
    return book;
}

class SheetReader
{
public:
    SheetReader(ZipArchive& zip, const QString& part, int columns, const PackedTexts& strings,
                const std::vector<bool>& dateStyles, bool date1904)
        : xml_(zip, part, XmlPartReader::Namespaces::Off), columns_(columns), strings_(strings), dateStyles_(dateStyles),
          date1904_(date1904), cells_(size_t(columns))
    {
    }

    void read(const WorkbookRowHandler& handler)
    {
        int lastRow = 0;
        while (xml_.next() != Token::EndDocument) {
            if (!xml_.isStart() || xml_.name() != u"row")
                continue;
            const QString r = xml_.attribute(u"r");
            bool ok = true;
            // A row without r takes the number after the last row. Numbers must rise strictly, so
            // a repeated or falling number fails as Damaged.
            const long long row = r.isEmpty() ? lastRow + 1 : r.toLongLong(&ok);
            if (!ok || row <= lastRow)
                RaiseWorkbookError(WorkbookFault::Damaged);
            // The last row is clamped to one past the limit so it fits an int. A row beyond the
            // limit fails only if it holds a cell that was asked for.
            lastRow = int(std::min<long long>(row, WorkbookMaxRows + 1LL));
            const bool any = readRow();
            if (any && row > WorkbookMaxRows)
                RaiseWorkbookError(WorkbookFault::TooManyRows);
            // The handler gets the row number counted from 1 and the same cells_ buffer each time,
            // refilled for every row.
            if (any && !handler(int(row), cells_)) {
                // The rest of the part is not needed, but a part is sound only as a whole.
                xml_.finish();
                return;
            }
        }
    }

private:
    // The cells of the row whose start is the current token; true when one of the columns asked
    // for holds something.
    bool readRow()
    {
        // The buffer is reused, so the previous row's cells are cleared first.
        std::fill(cells_.begin(), cells_.end(), WorkbookCell());
        bool any = false;
        int column = 0;
        for (;;) {
            const Token t = xml_.next();
            if (t == Token::EndElement && xml_.name() == u"row")
                return any;
            if (t == Token::EndDocument)
                RaiseWorkbookError(WorkbookFault::Damaged);
            if (t != Token::StartElement)
                continue;
            if (xml_.name() != u"c") {
                xml_.skipElement();
                continue;
            }
            // The cell's attributes, taken once: each look-up would copy the reader's list.
            QStringView ref, type, style;
            const QXmlStreamAttributes attributes = xml_.xml().attributes();
            for (const QXmlStreamAttribute& a : attributes) {
                if (a.name() == u"r")
                    ref = a.value();
                else if (a.name() == u"t")
                    type = a.value();
                else if (a.name() == u"s")
                    style = a.value();
            }
            int refRow = 0;
            // A cell without r takes the column after the previous cell. Starting from 0, the
            // first such cell lands in column 1. The row in the reference is not used.
            if (ref.isEmpty())
                ++column;
            else if (!ParseCellReference(ref, column, refRow))
                RaiseWorkbookError(WorkbookFault::Damaged);
            const WorkbookCell cell = readCell(type, style);
            // Columns outside 1..columns_ and empty cells are dropped, and they do not count
            // toward "any". For example, with columns_ 3 a cell in column 4 is ignored.
            if (column >= 1 && column <= columns_ && cell.kind != WorkbookCell::Kind::Empty) {
                cells_[size_t(column - 1)] = cell;
                any = true;
            }
        }
    }

    WorkbookCell readCell(QStringView type, QStringView style)
    {
        QString value;
        QString inlineText;
        bool hasValue = false;
        // The cell's children are read up to its end tag: <v> as plain text, <is> as a string
        // item, and anything else skipped.
        for (int depth = 1; depth > 0;) {
            const Token t = xml_.next();
            if (t == Token::EndElement) {
                --depth;
            } else if (t == Token::StartElement) {
                if (xml_.name() == u"v") {
                    value = elementText(xml_);
                    hasValue = true;
                } else if (xml_.name() == u"is") {
                    inlineText = stringItem(xml_);
                    hasValue = true;
                } else {
                    xml_.skipElement();
                }
            } else if (t == Token::EndDocument) {
                RaiseWorkbookError(WorkbookFault::Damaged);
            }
        }
        // An inline string or an error cell is decided by type alone. An inline string without
        // <is> gives an empty text cell.
        if (type == u"inlineStr")
            return TextCell(inlineText);
        if (type == u"e")
            return ErrorCell();
        if (!hasValue)
            return WorkbookCell();
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            // A non-numeric or out-of-range shared index fails the whole read as Damaged.
            if (!ok || index < 0 || std::size_t(index) >= strings_.size())
                RaiseWorkbookError(WorkbookFault::Damaged);
            return TextCell(strings_[std::size_t(index)].toString());
        }
        if (type == u"str")
            return TextCell(unescape(value));
        if (type == u"b")
            return BooleanCell(value.trimmed() == u"1" || value.trimmed() == u"true");
        if (type == u"d")
            return IsoDateCell(value.trimmed());
        // An empty type or "n" is read as a number, and any other type fails as Damaged.
        if (!type.isEmpty() && type != u"n")
            RaiseWorkbookError(WorkbookFault::Damaged);
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        // A value that is not a number gives an error cell, not a failure.
        if (!ok)
            return ErrorCell();
        // A missing s means style 0, and so does one that does not parse. For example, s="3" with
        // dateStyles_[3] set gives a serial date in the workbook's date system.
        const int xf = style.isEmpty() ? 0 : style.toInt();
        if (xf >= 0 && size_t(xf) < dateStyles_.size() && dateStyles_[size_t(xf)])
            return SerialDateCell(number, date1904_);
        return NumberCell(number);
    }

    XmlPartReader xml_;
    int columns_;
    // These are references: the strings and styles must outlive the reader, as the locals in
    // XlsxReader::read do.
    const PackedTexts& strings_;
    const std::vector<bool>& dateStyles_;
    bool date1904_;
    WorkbookRow cells_;
};

}  // namespace

void XlsxReader::read(const QString& path, int columns, const WorkbookRowHandler& handler,
                     const WorkbookPulse& pulse)
{
    // The pulse is handed to the archive, so long reads inside it can report progress.
    ZipArchive zip(path);
    zip.setPulse(pulse);
    QString workbookPart = targetOfType(relationships(zip, QString()), u"/officeDocument");
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbookPart))
        RaiseWorkbookError(WorkbookFault::UnknownFormat);
    const QHash<QString, Relationship> rels = relationships(zip, workbookPart);
    const Workbook book = activeSheet(zip, workbookPart, rels);
    // A sheet too large is refused before its texts are read, which take a while of their own.
    zip.refuseOversized(book.sheetPart);
    // The shared strings and styles are read in full before the sheet, since each cell may refer
    // to them.
    const PackedTexts strings = sharedStrings(zip, targetOfType(rels, u"/sharedStrings"));
    const std::vector<bool> styles = dateStyles(zip, targetOfType(rels, u"/styles"));
    // The reader is a temporary: it lives only for this one read.
    SheetReader(zip, book.sheetPart, columns, strings, styles, book.date1904).read(handler);
}

}  // namespace ms
