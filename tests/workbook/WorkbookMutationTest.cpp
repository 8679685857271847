/*
 * Applies random damage to a seed workbook in each format and reads every mutant in a sandboxed
 * child, which must end in rows or the workbook error with a peak under 256 MB. Mutator holds one
 * Mersenne Twister seeded with a fixed number, so the same mutants come in the same order on every
 * run, and a failure's trace (format, run number and what was done) names a case that can be
 * rebuilt. The formats share that generator, so changing one format's count or order changes the
 * mutants of the formats after it. next chooses damage to raw bytes, to ZIP or compound-file
 * fields, or to XML parts or BIFF records. A line of totals is printed at the end.
 */
#include "support/CompoundFileWriter.h"
#include "support/WorkbookFixture.h"
#include "support/WorkbookParts.h"
#include "support/WorkbookSandbox.h"
#include "support/ZipPackage.h"
#include "workbook/WorkbookError.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using namespace ms;
using namespace ms::test;
using End = SandboxedRead::End;
using Cell = FixtureCell;

namespace {

// Files tried per format; WORKBOOK_MUTANTS sets another number for a longer run.
int mutantsPerFormat()
{
    const char* n = std::getenv("WORKBOOK_MUTANTS");
    // Unset gives 150; text that atoi reads as 0, or a negative number, gives 1.
    return n ? std::max(1, std::atoi(n)) : 150;
}

// Far more than any refused file costs, far less than a runaway one takes.
constexpr long kPeakMb = 256;

WorkbookFixture seedBook()
{
    // Seven columns: texts, dates with a second argument alternating 14 and 57 by row, halves,
    // formula texts, booleans, and inline texts with spaces at both ends.
    std::vector<FixtureRow> rows{{{"编码", "名称", "日期", "数", "公式", "真假", "内联"}}};
    for (int i = 0; i < 6; ++i)
        rows.push_back({{QStringLiteral("K%1").arg(i), QStringLiteral("名 %1").arg(i), Cell::dateCell(QDate(2020, 1, 1).addDays(i), i % 2 ? 14 : 57),
                         i * 0.5, Cell::formulaText(QStringLiteral("f%1").arg(i)), Cell::boolean(i % 2),
                         Cell::inlineText(QStringLiteral("  内 %1 ").arg(i))}});
    rows.push_back({{"K9", Cell::error(), Cell::dateCode(QDate(1999, 12, 31), QStringLiteral("yyyy/m/d")), 1e300}, 3});
    WorkbookFixture book = WorkbookFixture::single(rows);
    // A second sheet, so the reading has two sheets to choose from.
    book.sheets.push_back({QStringLiteral("二"), {{{"x", 1}}}, 0});
    return book;
}

// Values a count or an index of a file may be set to.
// Counts put into a file: the largest a reader takes, and past it.
const char* const kCounts[] = {"9223372036854775807", "4611686018427387904", "2147483648", "1048577",
                               "1048576", "0", "-1", "1e400"};
// Edges of signed and unsigned 32- and 64-bit values, 1048576 and 1048577, 65536, an exponent past
// the double range, NaN, and an empty value.
const char* const kNumbers[] = {"0", "-1", "1", "2147483647", "2147483648", "4294967296", "1048576", "1048577",
                                "9223372036854775807", "9223372036854775808", "18446744073709551616", "1e400",
                                "NaN", "", "65536", "-9223372036854775808"};

class Mutator
{
public:
    // One generator drives every choice, so the mutants depend only on the seed and the order of
    // calls.
    explicit Mutator(uint32_t seed) : random_(seed) {}

    // A mutant of the book in the format, and what was done to it.
    QByteArray next(const WorkbookFixture& book, FixtureFormat format, QString& what)
    {
        // kind 0 to 2 (30%) damages raw bytes, 3 to 4 (20%) the container or ZIP fields, and 5 to
        // 9 (50%) the records or XML.
        const int kind = pick(10);
        if (format == FixtureFormat::Xls) {
            if (kind < 3)
                return bytes(book.xlsBytes(), what);
            if (kind < 5)
                return container(book.xlsBytes(), what);
            return records(book.biffStream(), what);
        }
        ZipPackage zip = book.package(format);
        if (kind < 3)
            return bytes(packaged(zip), what);
        if (kind < 5)
            return zipFields(packaged(zip), what);
        return xml(zip, format, what);
    }

private:
    int pick(int n) { return int(random_() % uint32_t(n)); }
    // A random entry of a fixed array, its size taken from the array's type.
    template <size_t N> const char* any(const char* const (&list)[N]) { return list[pick(int(N))]; }

    // Writes the package to a temporary file and reads it back as bytes; the file goes with its
    // directory on return.
    static QByteArray packaged(const ZipPackage& zip)
    {
        QTemporaryDir dir;
        zip.write(dir.filePath("p"));
        QFile f(dir.filePath("p"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    uint32_t extreme32()
    {
        const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFF, 0x10000, 109, 4096};
        // One time in three a fully random value, otherwise an edge: zero, one, the signed limits,
        // values just under 2^32, 16-bit edges, 109 or 4096.
        return pick(3) == 0 ? uint32_t(random_()) : values[pick(int(std::size(values)))];
    }

    // Damage as a disk or a transfer makes it.
    QByteArray bytes(QByteArray b, QString& what)
    {
        // One offset is chosen up front; the cut, the run, the doubling and the insertion use it
        // and name it in what, so the trace shows where the damage is.
        const qsizetype at = qsizetype(random_() % uint32_t(b.size()));
        switch (pick(5)) {
        case 0:
            what = QStringLiteral("bytes changed");
            // One to eight single bytes, each anywhere, each set to a random value.
            for (int k = 0; k < 1 + pick(8); ++k)
                b[qsizetype(random_() % uint32_t(b.size()))] = char(random_());
            break;
        case 1: {
            what = QStringLiteral("a run of one value at %1").arg(at);
            // The run is clipped at the end: in a 1000-byte file at offset 900, a pick of 599
            // gives min(100, 600) = 100 bytes.
            const qsizetype n = std::min<qsizetype>(b.size() - at, 1 + pick(600));
            b.replace(at, n, QByteArray(n, pick(2) ? '\xFF' : '\0'));
            break;
        }
        case 2:
            what = QStringLiteral("cut at %1").arg(at);
            b.truncate(at);
            break;
        case 3: {
            what = QStringLiteral("a piece doubled at %1").arg(at);
            // The piece is copied from at and inserted at a second random place; mid shortens
            // pieces that run past the end.
            b.insert(qsizetype(random_() % uint32_t(b.size())), b.mid(at, 1 + pick(2000)));
            break;
        }
        default: {
            what = QStringLiteral("bytes put in at %1").arg(at);
            QByteArray junk;
            // 1 to 64 random bytes.
            for (int k = 0; k < 1 + pick(64); ++k)
                junk += char(random_());
            b.insert(at, junk);
            break;
        }
        }
        return b;
    }

    // A field of a local header, a directory entry or the end record set to another size, method or offset.
    QByteArray zipFields(QByteArray b, QString& what)
    {
        struct Field { const char* signature; int offset; int width; const char* name; };
        const Field fields[] = {
            {"PK\x03\x04", 8, 2, "local method"},      {"PK\x03\x04", 14, 4, "local checksum"},
            {"PK\x03\x04", 18, 4, "local packed size"}, {"PK\x03\x04", 22, 4, "local size"},
            {"PK\x03\x04", 26, 2, "local name length"}, {"PK\x03\x04", 28, 2, "local extra length"},
            {"PK\x01\x02", 10, 2, "method"},           {"PK\x01\x02", 16, 4, "checksum"},
            {"PK\x01\x02", 20, 4, "packed size"},      {"PK\x01\x02", 24, 4, "size"},
            {"PK\x01\x02", 28, 2, "name length"},      {"PK\x01\x02", 30, 2, "extra length"},
            {"PK\x01\x02", 42, 4, "local offset"},     {"PK\x05\x06", 8, 2, "entries here"},
            {"PK\x05\x06", 10, 2, "entries"},          {"PK\x05\x06", 12, 4, "directory size"},
            {"PK\x05\x06", 16, 4, "directory offset"},
        };
        // One field of one kind of record, chosen at random.
        const Field& f = fields[pick(int(std::size(fields)))];
        QList<qsizetype> places;
        for (qsizetype at = b.indexOf(f.signature); at >= 0; at = b.indexOf(f.signature, at + 1))
            places << at;
        // The last occurrence lies farthest in, so checking it covers all the others; with no
        // signature, or with that field past the end, plain byte damage is done instead.
        if (places.isEmpty() || places.last() + f.offset + f.width > b.size())
            return bytes(b, what);
        const qsizetype at = places[pick(int(places.size()))] + f.offset;
        // Half the time an edge value, otherwise the current value moved by -10 to +10; a two-byte
        // field keeps the low 16 bits, which are the field plus the delta, so method 8 with -3
        // becomes 5.
        const uint32_t value = pick(2) ? extreme32() : qFromLittleEndian<quint32>(b.constData() + at) + uint32_t(pick(21) - 10);
        what = QStringLiteral("zip %1 set to %2").arg(f.name).arg(value);
        if (f.width == 2)
            qToLittleEndian<quint16>(quint16(value), b.data() + at);
        else
            qToLittleEndian<quint32>(value, b.data() + at);
        return b;
    }

    // A part changed as an attacker would, the package then written again so the checksums hold.
    QByteArray xml(ZipPackage& zip, FixtureFormat format, QString& what)
    {
        const QStringList names = zip.names();
        QStringList xmlParts;
        // Parts ending in .xml or .rels are the XML candidates.
        for (const QString& n : names)
            if (n.endsWith(u".xml") || n.endsWith(u".rels"))
                xmlParts << n;
        // The parts that hold the cells are the ones worth most attention.
        const QString main = format == FixtureFormat::Ods ? QStringLiteral("content.xml") : QStringLiteral("xl/worksheets/sheet1.xml");
        // Three times in four the cell part, otherwise any XML part, the cell part included.
        const QString part = pick(4) ? main : xmlParts[pick(int(xmlParts.size()))];
        QByteArray x = zip.part(part);
        // Counts come up more often than the other changes.
        const int kind = pick(13) % 10;
        what = part + QStringLiteral(": ");
        switch (kind) {
        case 0: {  // a number the file states
            // Matches attribute values made only of digits and dots with an optional minus, such
            // as ="1" or ="0.5".
            static const QRegularExpression number(QStringLiteral("=\"-?[0-9.]+\""));
            QList<QRegularExpressionMatch> matches;
            for (auto it = number.globalMatch(QString::fromLatin1(x)); it.hasNext();)
                matches << it.next();
            const char* value = any(kNumbers);
            // With no number found, the part is repackaged unchanged and what says so.
            if (matches.isEmpty()) {
                what += QStringLiteral("no number");
                break;
            }
            const QRegularExpressionMatch& m = matches[pick(int(matches.size()))];
            what += QStringLiteral("%1 set to \"%2\"").arg(m.captured()).arg(QString::fromLatin1(value));
            // fromLatin1 maps each byte to one character, so the match's offsets in the string are
            // its offsets in the bytes.
            x.replace(m.capturedStart(), m.capturedLength(), "=\"" + QByteArray(value) + "\"");
            break;
        }
        case 1: {  // a count put in
            const char* value = any(kCounts);
            // ODS repeats rows on a row or columns on a cell; XLSX puts r on a row or s on a cell.
            const QByteArray attribute = format == FixtureFormat::Ods
                                             ? (pick(2) ? " table:number-rows-repeated=\"" : " table:number-columns-repeated=\"")
                                             : (pick(2) ? " r=\"" : " s=\"");
            const QByteArray tag = format == FixtureFormat::Ods ? (attribute.contains("rows") ? "<table:table-row" : "<table:table-cell")
                                                                : (attribute == " r=\"" ? "<row" : "<c");
            // In the table read, mostly.
            const bool first = part == u"content.xml" && pick(4);
            const qsizetype at = nth(x, tag, 0, first ? x.indexOf("</table:table>") : x.size());
            what += QStringLiteral("%1%2\" on %3").arg(QString::fromLatin1(attribute)).arg(QString::fromLatin1(value)).arg(QString::fromLatin1(tag));
            // The attribute goes right after the tag name, ahead of the element's own attributes;
            // with no such tag the part is left unchanged.
            if (at >= 0)
                x.insert(at + tag.size(), attribute + value + "\"");
            break;
        }
        case 2: {  // deep nesting
            // Just past 128, moderate, and very deep; half the time none of the elements is
            // closed.
            const int depths[] = {129, 5000, 200000};
            const int depth = depths[pick(3)];
            what += QStringLiteral("%1 elements nested").arg(depth);
            const qsizetype at = nth(x, ">");
            // The elements go in after a random '>'.
            if (at >= 0)
                x.insert(at + 1, Repeated("<a>", depth) + Repeated("</a>", pick(2) ? depth : 0));
            break;
        }
        case 3: {  // entities
            // The first DTD nests entities tenfold: a0 is 10 characters, a1 100, on to a4 at 100
            // 000 and a9 at 1 000 000. The second declares a9 as an external file, the third loads
            // an external parameter entity.
            static const char* const dtds[] = {
                "<!DOCTYPE d [<!ENTITY a0 \"aaaaaaaaaa\"><!ENTITY a1 \"&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;\">"
                "<!ENTITY a2 \"&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;\"><!ENTITY a3 \"&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;\">"
                "<!ENTITY a4 \"&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;\"><!ENTITY a9 \"&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;\">]>",
                "<!DOCTYPE d [<!ENTITY a9 SYSTEM \"file:///etc/passwd\">]>",
                "<!DOCTYPE d [<!ENTITY % p SYSTEM \"http://example.invalid/x.dtd\"> %p;]>",
                "",
            };
            const int which = pick(4);
            what += QStringLiteral("entities %1").arg(which);
            // A DOCTYPE must follow the XML declaration, so declEnd is just after its "?>", or 0
            // when there is none.
            const qsizetype declEnd = x.startsWith("<?xml") ? x.indexOf("?>") + 2 : 0;
            const qsizetype text = nth(x, ">", declEnd);
            // The reference goes in first, while text still points into unchanged bytes; the
            // DOCTYPE then goes in before it, at declEnd.
            if (text >= 0)
                x.insert(text + 1, "&a9;");
            x.insert(declEnd, dtds[which]);
            break;
        }
        case 4: {  // a long text
            // 40000 characters, past a cell's limit, or 2 << 20 = 2 097 152.
            const qsizetype n = pick(2) ? 40000 : (2 << 20);
            what += QStringLiteral("a text of %1").arg(n);
            const qsizetype at = nth(x, ">");
            if (at >= 0)
                x.insert(at + 1, QByteArray(n, 'a'));
            break;
        }
        case 5: {  // many attributes
            // 300 or 20 000 attributes, named z0, z1 and so on.
            const int n = pick(2) ? 300 : 20000;
            what += QStringLiteral("%1 attributes").arg(n);
            QByteArray attributes;
            for (int i = 0; i < n; ++i)
                attributes += " z" + QByteArray::number(i) + "=\"1\"";
            const qsizetype at = startTag(x);
            const qsizetype end = at >= 0 ? x.indexOf('>', at) : -1;
            // In a self-closing tag the attributes go before the '/', so "<x/>" becomes "<x
            // z0=\"1\"/>".
            if (end > 0)
                x.insert(x[end - 1] == '/' ? end - 1 : end, attributes);
            break;
        }
        case 6: {  // many empty shared strings, or blanks
            if (format == FixtureFormat::Xlsx) {
                // 100 000 or 1 000 000 empty strings.
                const int n = pick(2) ? 100000 : 1000000;
                what = QStringLiteral("xl/sharedStrings.xml: %1 empty strings").arg(n);
                QByteArray s = zip.part("xl/sharedStrings.xml");
                // Placed before the first <si>, so every index a sheet states now points at an
                // empty string.
                s.insert(s.indexOf("<si>"), Repeated("<si/>", n));
                zip.replace("xl/sharedStrings.xml", s);
                // Returns at once: the shared strings are repackaged in place of the chosen part,
                // and what names them.
                return packaged(zip);
            }
            const int n = pick(2) ? 100 : 5000;
            what = QStringLiteral("content.xml: 65536 blanks %1 times in a cell").arg(n);
            // at is found in the same text that c copies, so it holds for c; + 8 skips "<text:p>".
            // 65536 blanks 100 or 5000 times make 6 553 600 or 327 680 000 characters.
            const qsizetype at = nth(zip.part("content.xml"), "<text:p>");
            QByteArray c = zip.part("content.xml");
            if (at >= 0)
                c.insert(at + 8, Repeated("<text:s text:c=\"65536\"/>", n));
            zip.replace("content.xml", c);
            return packaged(zip);
        }
        case 7: {  // half a surrogate pair, escaped as the formats escape it
            what += QStringLiteral("a lone surrogate");
            const qsizetype at = nth(x, ">");
            // XLSX gets a high surrogate in its _x…_ escape, ODS a low one as a character
            // reference.
            if (at >= 0)
                x.insert(at + 1, format == FixtureFormat::Xlsx ? "_xD800_" : "&#xDC00;");
            break;
        }
        default: {  // an element dropped or doubled
            // Searching from offset 1 skips a tag at the very start. Kind 8 removes a single tag,
            // start or end, so the part no longer nests; kind 9 repeats the tag right after
            // itself.
            const qsizetype at = nth(x, "<", 1);
            const qsizetype end = at >= 0 ? x.indexOf('>', at) : -1;
            what += QStringLiteral("a tag %1").arg(kind == 8 ? "dropped" : "doubled");
            if (end > at && kind == 8)
                x.remove(at, end - at + 1);
            else if (end > at)
                x.insert(end + 1, x.mid(at, end - at + 1));
            break;
        }
        }
        zip.replace(part, x);
        return packaged(zip);
    }

    // The offset of a random occurrence of the text between `from` and `to`; -1 for none.
    qsizetype nth(const QByteArray& x, const QByteArray& text, qsizetype from = 0, qsizetype to = -1)
    {
        if (to < 0)
            to = x.size();
        QList<qsizetype> places;
        // Only the first 4096 places count, which bounds the scan of large parts.
        for (qsizetype at = x.indexOf(text, from); at >= 0 && at < to && places.size() < 4096; at = x.indexOf(text, at + 1))
            places << at;
        return places.isEmpty() ? -1 : places[pick(int(places.size()))];
    }

    // The offset of a random start tag; -1 for none.
    qsizetype startTag(const QByteArray& x)
    {
        QList<qsizetype> places;
        // A '<' followed by a letter, which leaves out end tags, comments, declarations and
        // processing instructions.
        for (qsizetype at = x.indexOf('<'); at >= 0 && at + 1 < x.size() && places.size() < 4096; at = x.indexOf('<', at + 1))
            if (std::isalpha(static_cast<unsigned char>(x[at + 1])))
                places << at;
        return places.isEmpty() ? -1 : places[pick(int(places.size()))];
    }

    // A record of the BIFF stream changed: its size, a field, a number, its type; dropped or doubled.
    QByteArray records(QByteArray s, QString& what)
    {
        QList<qsizetype> starts;
        // Walks record by record from offset 0 with RecordEnd, stopping when fewer than the four
        // bytes of a record header remain.
        for (qsizetype at = 0; at + 4 <= s.size(); at = RecordEnd(s, at))
            starts << at;
        // The records that state counts and places are worth most attention.
        const quint16 favoured[] = {0x00FC, 0x003C, 0x0200, 0x0085, 0x003D, 0x00FD, 0x0203, 0x027E, 0x00BD, 0x0006, 0x0207, 0x041E, 0x00E0, 0x0809};
        qsizetype at = starts[pick(int(starts.size()))];
        // Two times in three, the first record of a favoured type replaces the random one, if the
        // stream has such a record.
        if (pick(3)) {
            const qsizetype found = FindRecord(s, favoured[pick(int(std::size(favoured)))]);
            if (found >= 0)
                at = found;
        }
        const quint16 type = qFromLittleEndian<quint16>(s.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(s.constData() + at + 2);
        what = QStringLiteral("record %1 at %2: ").arg(type, 4, 16, QChar(u'0')).arg(at);
        switch (pick(6)) {
        case 0: {
            // Half the time a random size, otherwise the size moved by -4 to +4.
            const quint16 value = pick(2) ? quint16(random_()) : quint16(size + pick(9) - 4);
            what += QStringLiteral("size %1").arg(value);
            qToLittleEndian<quint16>(value, s.data() + at + 2);
            break;
        }
        case 1:
        case 2: {
            if (size < 2)
                break;
            // offset runs from 0 to size - 2, so a two-byte write stays within the body; four
            // bytes are written only when offset + 4 fits.
            const int offset = pick(size - 1);
            const uint32_t value = extreme32();
            what += QStringLiteral("field at %1 set to %2").arg(offset).arg(value);
            if (offset + 4 <= size && pick(2))
                qToLittleEndian<quint32>(value, s.data() + at + 4 + offset);
            else
                qToLittleEndian<quint16>(quint16(value), s.data() + at + 4 + offset);
            break;
        }
        case 3: {  // the value of one number cell, or of all: dates far out, no number at all
            // Values a date must survive: huge serials, a negative one, NaN, infinity and 2^32.
            const double values[] = {1e8, 2e9, 2958466, -1, std::nan(""), std::numeric_limits<double>::infinity(), 4294967296.0};
            const double v = values[pick(int(std::size(values)))];
            const bool all = pick(2);
            what = QStringLiteral("%1 set to %2").arg(all ? "every number" : "a number").arg(v);
            // With all, every 0x0203 record gets the value at body offset 6; otherwise only the
            // first after a random offset in the stream's first half, or none if there is none
            // past it.
            for (qsizetype number = FindRecord(s, 0x0203, all ? 0 : qsizetype(random_() % uint32_t(s.size() / 2)));
                 number >= 0; number = all ? FindRecord(s, 0x0203, RecordEnd(s, number)) : -1)
                std::memcpy(s.data() + number + 4 + 6, &v, 8);
            break;
        }
        case 4: {
            const quint16 types[] = {0x0809, 0x000A, 0x00FC, 0x003C, 0x00FD, 0x0204, 0x0200, 0x0207, 0x0006, 0x0085};
            const quint16 t = types[pick(int(std::size(types)))];
            what += QStringLiteral("type %1").arg(t, 4, 16, QChar(u'0'));
            qToLittleEndian<quint16>(t, s.data() + at);
            break;
        }
        default:
            // Dropping or doubling takes the whole record: its four-byte header and its body.
            if (pick(2)) {
                what += QStringLiteral("dropped");
                s.remove(at, 4 + size);
            } else {
                what += QStringLiteral("doubled");
                s.insert(at, s.mid(at, 4 + size));
            }
            break;
        }
        // The damaged stream is wrapped afresh, so the container is sound and only the records are
        // damaged.
        CompoundFileWriter cfb;
        cfb.addStream(QStringLiteral("Workbook"), s);
        return cfb.bytes();
    }

    // The container's header, allocation table or directory changed.
    QByteArray container(QByteArray b, QString& what)
    {
        // The offsets below count in 512-byte sectors after a 512-byte header.
        const int sector = 512;
        qsizetype at = 0;
        switch (pick(5)) {
        case 4: {  // a DIFAT sector that names itself, the chain stated endless
            // Index of the sector about to be appended: a 3072-byte file gives 3072 / 512 - 1 = 5.
            const quint32 self = quint32(b.size() / sector - 1);
            QByteArray difat(sector, '\xFF');
            // Its first slot names sector 0 or itself, its last slot (the link to the next DIFAT
            // sector) names itself, and the rest are 0xFF bytes.
            qToLittleEndian<quint32>(pick(2) ? 0 : self, difat.data());
            qToLittleEndian<quint32>(self, difat.data() + sector - 4);
            b += difat;
            qToLittleEndian<quint32>(self, b.data() + 0x44);
            qToLittleEndian<quint32>(extreme32(), b.data() + 0x48);
            // what is built after the write, so it reports the count actually stored.
            what = QStringLiteral("a DIFAT sector that names itself, %1 stated").arg(qFromLittleEndian<quint32>(b.constData() + 0x48));
            return b;
        }
        case 0: {
            // Header fields at fixed offsets, each overwritten with four bytes.
            const int header[] = {0x1E, 0x2C, 0x30, 0x38, 0x3C, 0x40, 0x44, 0x48};
            at = header[pick(int(std::size(header)))];
            break;
        }
        // One of the 109 four-byte allocation slots in the header, starting at 0x4C.
        case 1: at = 0x4C + 4 * pick(109); break;
        case 2: {  // an entry of the allocation table, often naming itself
            const int entry = pick(128);
            // Taken as the allocation table's first sector, at file offset 512; writing an entry's
            // own index makes a one-sector loop.
            at = sector + 4 * entry;
            if (pick(2)) {
                what = QStringLiteral("allocation entry %1 names itself").arg(entry);
                qToLittleEndian<quint32>(quint32(entry), b.data() + at);
                return b;
            }
            break;
        }
        default: {  // a directory entry's start, size, name length or type
            // Header 0x30 names the directory's first sector, at file offset 512 * (1 + n); n = 1
            // gives 1024.
            const qsizetype directory = sector * (1 + qsizetype(qFromLittleEndian<quint32>(b.constData() + 0x30)));
            const int fields[] = {0x40, 0x42, 0x44, 0x48, 0x4C, 0x74, 0x78};
            // One of the first four 128-byte entries, and one field within it.
            at = directory + 128 * pick(4) + fields[pick(int(std::size(fields)))];
            break;
        }
        }
        // A field past the file's end falls back to byte damage.
        if (at + 4 > b.size())
            return bytes(b, what);
        const uint32_t value = extreme32();
        what = QStringLiteral("container field at %1 set to %2").arg(at).arg(value);
        qToLittleEndian<quint32>(value, b.data() + at);
        return b;
    }

    std::mt19937 random_;
};

}  // namespace

// Hostile and damaged files of each format, each read in a child of its own: no crash, no hang,
// rows or the workbook error, and a bounded peak of memory.
TEST(WorkbookMutation, MutatedFilesEndAsRowsOrTheErrorWithinBoundedMemory)
{
    const WorkbookFixture book = seedBook();
    QTemporaryDir dir;
    // The fixed seed makes each run number in a trace name the same mutant on every run.
    Mutator mutator(20250521);
    int tried = 0, refused = 0;
    // largestPeak covers only refused files and largestAccepted only files read as rows, so the
    // summary shows what each outcome cost.
    long largestPeak = 0, largestAccepted = 0;
    QString largest;
    QElapsedTimer timer;
    timer.start();
    for (FixtureFormat format : {FixtureFormat::Xlsx, FixtureFormat::Ods, FixtureFormat::Xls}) {
        for (int run = 0; run < mutantsPerFormat(); ++run) {
            QString what;
            const QByteArray bytes = mutator.next(book, format, what);
            const QString file = WriteBytes(dir.filePath(QStringLiteral("mutant.") + FormatName(format)), bytes);
            // One file per format extension, overwritten by each mutant.
            const SandboxedRead read = ReadInSandbox(file, 13, 1024, 30);
            ++tried;
            const std::string trace = FormatName(format).toStdString() + " #" + std::to_string(run) + " " + what.toStdString()
                                      + ": " + read.text().toStdString();
            // Any other ending, such as a crash, a timeout or another error number, fails with the
            // trace that names the mutant.
            EXPECT_TRUE(read.end == End::Rows || (read.end == End::Error && read.errorNumber == WorkbookErrorNumber)) << trace;
            EXPECT_LT(read.peakMb, kPeakMb) << trace;
            if (read.end == End::Rows)
                largestAccepted = std::max(largestAccepted, read.peakMb);
            if (read.end == End::Error) {
                ++refused;
                if (read.peakMb > largestPeak) {
                    largestPeak = read.peakMb;
                    largest = QString::fromStdString(trace);
                }
            }
        }
    }
    // Totals for the whole run, with the trace of the refused file that used the most memory.
    std::printf("%d files tried, %d refused, %.1f s; largest peak of a refused file %ld MB (%s), of a file read %ld MB\n",
                tried, refused, double(timer.elapsed()) / 1000, largestPeak, qPrintable(largest), largestAccepted);
}
