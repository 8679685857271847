/*
 * Reads an .xlsx package into memory and answers questions about its first worksheet by cell
 * reference. The constructor unzips every entry into parts_, then seeds the built-in number
 * formats, reads styles.xml, then the shared strings, and finally sheet1.xml. That order matters
 * because readSheet resolves shared-string cells by index into sharedStrings_. ok_ is set only
 * after the whole sequence succeeds. The accessors then read the collected maps, and a cell that
 * was never written takes its format from its column's style, or else from style 0.
 */
#include "support/WorkbookPackage.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace ms::test {
namespace {

// Reads the leading letters as base 26 with A as 1 and stops at the first non-letter. For example,
// "AB12" gives 1, then 1*26+2 = 28. A reference with no leading letter gives 0.
int columnOf(const QString& ref)
{
    int column = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column;
}

// Collects every digit in the text and ignores the letters, so "AB12" gives 12. A reference with
// no digits gives 0.
int rowOf(const QString& ref)
{
    int row = 0;
    for (QChar c : ref) {
        if (c.isDigit())
            row = row * 10 + (c.unicode() - u'0');
    }
    return row;
}

QString attr(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

}  // namespace

WorkbookPackage::WorkbookPackage(const QString& path)
{
    // If the archive cannot be opened, the constructor returns before ok_ is set.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return;
    bool good = true;
    // Any entry that cannot be listed or opened ends the loop and marks the package as failed.
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip) != UNZ_OK) {
            good = false;
            break;
        }
        QByteArray data;
        // The buffer is sized from the entry header. An empty entry skips the read, and otherwise
        // the byte count must match that size.
        data.resize(static_cast<qsizetype>(info.uncompressed_size));
        const int read = data.isEmpty() ? 0 : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        if (unzCloseCurrentFile(zip) != UNZ_OK || read != data.size())
            good = false;
        // The entry is stored even after a short read, but good is false by then, so the package
        // is rejected below.
        parts_.insert(QString::fromUtf8(name), data);
    }
    unzClose(zip);
    if (!good || !parts_.contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return;

    // styles.xml lists only custom numFmt entries, so General and text are seeded here. Any other
    // built-in id falls back to "#id" in readStyles.
    numberFormats_ = {{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    readStyles(part(QStringLiteral("xl/styles.xml")));
    // The shared strings must be read before the sheet, whose cells of type "s" look them up by
    // index.
    if (parts_.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // Every t inside an si is appended, so a string split into formatted runs is read back
            // whole. An empty si still adds an entry, which keeps the indices aligned.
            if (xml.isStartElement() && xml.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && inSi) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                sharedStrings_ << current;
                inSi = false;
            }
        }
    }
    readSheet(part(QStringLiteral("xl/worksheets/sheet1.xml")));
    ok_ = true;
}

void WorkbookPackage::readStyles(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    // Fonts and borders are pushed at their end tags in document order, so their vector index
    // matches fontId and borderId. The xf lookups below find entries only if fonts and borders
    // appear before cellXfs.
    enum class In { None, Fonts, Borders, CellXfs } in = In::None;
    PackageFormat current;
    QString borderSide;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"numFmt") {
                numberFormats_.insert(attr(xml, "numFmtId").toInt(), attr(xml, "formatCode"));
            } else if (name == u"fonts") {
                in = In::Fonts;
            } else if (name == u"borders") {
                in = In::Borders;
            } else if (name == u"cellXfs") {
                in = In::CellXfs;
            } else if (name == u"cellStyleXfs") {
                in = In::None;
            } else if (in == In::Fonts && name == u"font") {
                current = PackageFormat{};
            } else if (in == In::Fonts && name == u"b") {
                // A b element without val counts as bold, because the empty string is not "0".
                current.bold = attr(xml, "val") != u"0";
            } else if (in == In::Fonts && name == u"sz") {
                current.fontSize = attr(xml, "val").toDouble();
            } else if (in == In::Fonts && name == u"name") {
                current.fontName = attr(xml, "val");
            } else if (in == In::Borders && name == u"border") {
                current = PackageFormat{};
            } else if (in == In::Borders
                       && (name == u"left" || name == u"right" || name == u"top" || name == u"bottom"
                           || name == u"diagonal")) {
                const QString style = attr(xml, "style");
                if (name == u"left") current.left = style;
                else if (name == u"right") current.right = style;
                else if (name == u"top") current.top = style;
                else if (name == u"bottom") current.bottom = style;
                else current.diagonal = !style.isEmpty();
            } else if (in == In::CellXfs && name == u"xf") {
                PackageFormat f;
                const int font = attr(xml, "fontId").toInt();
                const int border = attr(xml, "borderId").toInt();
                // An id out of range leaves the font or border fields at PackageFormat's defaults.
                if (font >= 0 && font < static_cast<int>(fonts_.size())) {
                    f.fontName = fonts_[font].fontName;
                    f.fontSize = fonts_[font].fontSize;
                    f.bold = fonts_[font].bold;
                }
                if (border >= 0 && border < static_cast<int>(borders_.size())) {
                    f.left = borders_[border].left;
                    f.right = borders_[border].right;
                    f.top = borders_[border].top;
                    f.bottom = borders_[border].bottom;
                    f.diagonal = borders_[border].diagonal;
                }
                // An id without a known code becomes "#" plus the id. For example, built-in date
                // format 14 reads as "#14".
                f.numberFormat = numberFormats_.value(attr(xml, "numFmtId").toInt(),
                                                      QStringLiteral("#%1").arg(attr(xml, "numFmtId")));
                xfs_.push_back(f);
            } else if (in == In::CellXfs && name == u"alignment" && !xfs_.empty()) {
                // alignment belongs to the most recent xf. A missing horizontal becomes empty and
                // a missing indent becomes 0, while vertical is changed only when it is present.
                xfs_.back().horizontal = attr(xml, "horizontal");
                if (xml.attributes().hasAttribute(QLatin1String("vertical")))
                    xfs_.back().vertical = attr(xml, "vertical");
                xfs_.back().indent = attr(xml, "indent").toInt();
            }
        } else if (xml.isEndElement()) {
            if (in == In::Fonts && name == u"font")
                fonts_.push_back(current);
            else if (in == In::Borders && name == u"border")
                borders_.push_back(current);
            else if (name == u"fonts" || name == u"borders" || name == u"cellXfs")
                in = In::None;
        }
    }
}

void WorkbookPackage::readSheet(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    QString ref;
    Cell cell;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"sheetView") {
                topLeftCell_ = attr(xml, "topLeftCell");
            } else if (name == u"selection") {
                activeCell_ = attr(xml, "activeCell");
                selection_ = attr(xml, "sqref");
            } else if (name == u"sheetFormatPr") {
                if (xml.attributes().hasAttribute(QLatin1String("defaultRowHeight")))
                    defaultRowHeight_ = attr(xml, "defaultRowHeight").toDouble();
            } else if (name == u"col") {
                // Each col entry covers the range min..max and keeps its width and style index for
                // columnWidth and columnFormat.
                columns_.push_back({attr(xml, "min").toInt(), attr(xml, "max").toInt(),
                                    attr(xml, "width").toDouble(), attr(xml, "style").toInt()});
            } else if (name == u"row") {
                // Only rows with an explicit height are recorded, so rowHeight reports the others
                // as absent.
                if (xml.attributes().hasAttribute(QLatin1String("ht")))
                    rowHeights_.insert(attr(xml, "r").toInt(), attr(xml, "ht").toDouble());
            } else if (name == u"c") {
                inCell = true;
                ref = attr(xml, "r");
                // Each c starts a fresh cell. A missing s means style 0, and a missing t leaves
                // the type empty.
                cell = Cell{attr(xml, "s").toInt(), attr(xml, "t"), QString()};
            } else if (inCell && name == u"v") {
                cell.value = xml.readElementText();
                // A shared-string index outside the table yields an empty text.
                if (cell.type == u"s")
                    cell.value = sharedStrings_.value(cell.value.toInt());
            } else if (inCell && name == u"t") {
                // Inline strings, including their rich runs, arrive as t elements, and their texts
                // are concatenated.
                cell.value += xml.readElementText();
            } else if (name == u"mergeCell") {
                merges_ << attr(xml, "ref");
            }
        } else if (xml.isEndElement() && name == u"c") {
            inCell = false;
            // Inline and formula strings are both reported as "s", and an untyped cell with a
            // value is reported as "n". An untyped cell with no value keeps an empty type, and
            // other types such as "b" or "e" are kept unchanged.
            if (cell.type == u"inlineStr" || cell.type == u"str")
                cell.type = QStringLiteral("s");
            else if (cell.type.isEmpty() && !cell.value.isEmpty())
                cell.type = QStringLiteral("n");
            cells_.insert(ref, cell);
            // lastRow_ tracks the highest row that holds any c element, including styled blank
            // cells.
            lastRow_ = std::max(lastRow_, rowOf(ref));
        }
    }
}

std::optional<double> WorkbookPackage::rowHeight(int row) const
{
    if (!rowHeights_.contains(row))
        return std::nullopt;
    return rowHeights_.value(row);
}

std::optional<double> WorkbookPackage::columnWidth(int column) const
{
    // The first col range containing the column wins, so overlapping ranges resolve in file order.
    for (const Column& c : columns_) {
        if (column >= c.min && column <= c.max)
            return c.width;
    }
    return std::nullopt;
}

PackageFormat WorkbookPackage::styleFormat(int style) const
{
    // An index outside xfs_ yields a default PackageFormat.
    if (style >= 0 && style < static_cast<int>(xfs_.size()))
        return xfs_[style];
    return {};
}

PackageFormat WorkbookPackage::columnFormat(int column) const
{
    for (const Column& c : columns_) {
        if (column >= c.min && column <= c.max)
            return styleFormat(c.style);
    }
    // A column that no col entry covers takes the format of style 0.
    return styleFormat(0);
}

std::optional<QString> WorkbookPackage::type(const QString& ref) const
{
    // An empty optional means no c element exists, which differs from a cell present with an empty
    // type.
    if (!cells_.contains(ref))
        return std::nullopt;
    return cells_.value(ref).type;
}

QString WorkbookPackage::text(const QString& ref) const
{
    // A missing reference yields an empty text, the same as a present empty cell.
    return cells_.value(ref).value;
}

std::optional<double> WorkbookPackage::number(const QString& ref) const
{
    const auto it = cells_.constFind(ref);
    // Only cells normalized to "n" give a number, so a shared string that looks numeric still
    // yields nothing.
    if (it == cells_.constEnd() || it->type != u"n")
        return std::nullopt;
    return it->value.toDouble();
}

PackageFormat WorkbookPackage::format(const QString& ref) const
{
    const auto it = cells_.constFind(ref);
    // A cell absent from the sheet takes its column's format. For example, "C7" looks up column 3.
    if (it == cells_.constEnd())
        return columnFormat(columnOf(ref));
    return styleFormat(it->style);
}

}  // namespace ms::test
