/*
 * Builds hostile spreadsheet files in three formats (ODS, XLSX and XLS) from fixtures, damages
 * each in one chosen way, and reads it through ReadInSandbox, which reports how the read ended,
 * the error number and description, and the peak memory. Most cases are Hostile records run by
 * expectBounded, which expects either rows (where expected is null) or the workbook error with one
 * exact description, and a peak under the case's bound. ZIP packages are damaged by rewriting
 * header fields in the written bytes. XLS containers are damaged by patching the compound file's
 * header, allocation tables and directory at fixed offsets. The last two tests read sheet data
 * back directly through WorkbookReader and CompoundFile, without a sandbox.
 */
#include "core/RuntimeError.h"
#include "support/CompoundFileWriter.h"
#include "support/Printers.h"
#include "support/WorkbookFixture.h"
#include "support/WorkbookParts.h"
#include "support/WorkbookSandbox.h"
#include "support/ZipPackage.h"
#include "workbook/CompoundFile.h"
#include "workbook/WorkbookReader.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <optional>

using namespace ms;
using namespace ms::test;
using End = SandboxedRead::End;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The descriptions that expectBounded compares exactly with the read's description when the error
// number is WorkbookErrorNumber; each case names one of these, or null.
const char* const kDamaged = "工作表文件已损坏，无法读取";
const char* const kTooLarge = "工作表文件中的内容太大，不能导入";
const char* const kTooManyRows = "工作表超过1048576行，不能导入";
const char* const kCellTooLong = "工作表中有单元格的内容太长，不能导入";
const char* const kUnreadable = "工作表文件不存在或无法读取";

const QByteArray kString = "office:value-type=\"string\"";

// attributes is appended straight after the tag name, so it must begin with a space, as every
// caller's does.
QByteArray odsRow(const QByteArray& cells, const QByteArray& attributes = {})
{
    return "<table:table-row" + attributes + ">" + cells + "</table:table-row>";
}

// The cell is always typed as a string; attributes follow kString with nothing between, so they
// too must begin with a space.
QByteArray odsText(const QByteArray& text, const QByteArray& attributes = {})
{
    return "<table:table-cell " + kString + attributes + "><text:p>" + text + "</text:p></table:table-cell>";
}

// ref and text go in unescaped, which lets callers put markup or very long runs into the cell.
QByteArray inlineCell(const char* ref, const QByteArray& text)
{
    return "<c r=\"" + QByteArray(ref) + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The raw BIFF stream of a one-sheet workbook, before it is put in a container.
QByteArray biffStream(const std::vector<FixtureRow>& rows) { return WorkbookFixture::single(rows).biffStream(); }

// Wraps one stream under the name Workbook, the name the .xls reading looks for.
QByteArray compound(const QByteArray& stream)
{
    CompoundFileWriter cfb;
    cfb.addStream(QStringLiteral("Workbook"), stream);
    return cfb.bytes();
}

// Each hostile file ends as rows or as the workbook error, within a bound of memory and without
// a crash or a hang; `expected` is the error's description, or null where the file reads as rows.
struct Hostile
{
    // Shown in the trace of every check of the case.
    const char* what;
    // Writes the file into the case's temporary directory and returns its path.
    std::function<QString(const QTemporaryDir&)> make;
    const char* expected;
    // The peak in MB the read must stay under; 64 unless a case states more.
    long peakMb = 64;
    // Passed to ReadInSandbox as the read's time limit.
    unsigned seconds = 20;
};

// A hostile .xls file of these bytes.
std::function<QString(const QTemporaryDir&)> xls(std::function<QByteArray()> bytes)
{
    // bytes is called only when the case runs, so lambdas that capture a test's locals by
    // reference still see them, because the cases run inside that test.
    return [bytes](const QTemporaryDir& d) { return WriteBytes(d.filePath("hostile.xls"), bytes()); };
}

// Both branches end with the peak check, so a refused file must also stay within the memory bound.
void expectBounded(const Hostile& h, const QString& file)
{
    const SandboxedRead read = ReadInSandbox(file, 13, 1024, h.seconds);
    // The read's own text is added to every failure message, so a wrong ending shows what the
    // reader reported.
    SCOPED_TRACE(std::string(h.what) + ": " + read.text().toStdString());
    if (h.expected) {
        EXPECT_EQ(read.end, End::Error);
        EXPECT_EQ(read.errorNumber, WorkbookErrorNumber);
        EXPECT_EQ(read.description, S(h.expected));
    } else {
        EXPECT_EQ(read.end, End::Rows);
    }
    EXPECT_LT(read.peakMb, h.peakMb);
}

}  // namespace

TEST(WorkbookLimits, CountsAndSizesThatTheXmlPartsStateAreBounded)
{
    // ods and xlsx return makers rather than files, so each case writes into its own temporary
    // directory when it runs.
    auto ods = [](const QByteArray& rows) {
        return [rows](const QTemporaryDir& d) {
            return WritePackage(FixtureFormat::Ods, d.filePath("hostile.ods"), "content.xml", OdsContent(rows));
        };
    };
    auto xlsx = [](const char* part, const QByteArray& content) {
        return [part, content](const QTemporaryDir& d) {
            return WritePackage(FixtureFormat::Xlsx, d.filePath("hostile.xlsx"), QString::fromLatin1(part), content);
        };
    };
    const QByteArray head = odsRow(odsText("head"));
    // The largest signed 64-bit value as text; used as a repeat count, it overflows any sum it is
    // added to.
    const QByteArray huge = "9223372036854775807";
    QByteArray manyAttributes;
    // Ten thousand empty attributes, a0 to a9999, for the XLSX case that puts them all on one
    // cell.
    for (int i = 0; i < 10000; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"\"";
    // Worked numbers: two column repeats of 2^63-1 sum past the 64-bit range, yet the file reads
    // as rows; 2^62 rows twice is 2^63, one past the largest signed value; 65536 blanks 20000
    // times is 1 310 720 000 characters; 40 runs of 1000 is 40000, past the limit, while 32 runs
    // of 1000 plus 767 blanks, and 32000 characters plus 767 one-character escapes, both make
    // 32767 and read as rows; 2 << 20 is 2 097 152 bytes; (1 << 22) + 1 is 4 194 305 shared
    // strings, allowed a 256 MB peak.
    const Hostile cases[] = {
        {"ods: cells repeated past any width, twice, then one more",
         ods(odsRow(odsText("a", " table:number-columns-repeated=\"" + huge + "\"")
                    + odsText("b", " table:number-columns-repeated=\"" + huge + "\"") + odsText("c"))),
         nullptr},
        {"ods: a row that holds text repeated past the last row",
         ods(head + odsRow(odsText("a"), " table:number-rows-repeated=\"" + huge + "\"")), kTooManyRows},
        {"ods: empty rows repeated 2^62 times, twice, then a row that holds text",
         ods(Repeated(odsRow("<table:table-cell/>", " table:number-rows-repeated=\"4611686018427387904\""), 2)
             + odsRow(odsText("a"), " table:number-rows-repeated=\"1000000\"")),
         kTooManyRows},
        {"ods: 65536 blanks 20000 times in one cell",
         ods(head + odsRow(odsText("a" + Repeated("<text:s text:c=\"65536\"/>", 20000)))), kCellTooLong},
        {"ods: a cell's text in many short runs past the cell's limit",
         ods(odsRow(odsText(Repeated("<text:span>" + QByteArray(1000, 'x') + "</text:span>", 40)))), kCellTooLong},
        {"ods: a string value past the cell's limit",
         ods(odsRow("<table:table-cell " + kString + " office:string-value=\"" + QByteArray(40000, 'x') + "\"/>")),
         kCellTooLong},
        {"ods: 100 000 elements nested in a cell",
         ods(odsRow(odsText(Repeated("<text:span>", 100000) + Repeated("</text:span>", 100000)))), kDamaged},
        {"ods: one text of 2 MB", ods(odsRow(odsText(QByteArray(2 << 20, 'a')))), kTooLarge},
        {"xlsx: a shared string's runs past the cell's limit",
         xlsx("xl/sharedStrings.xml",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si>"
                  + Repeated("<r><t>" + QByteArray(1000, 'x') + "</t></r>", 40) + "</si></sst>"),
         kCellTooLong},
        {"xlsx: a shared string of the longest text, partly escaped",
         xlsx("xl/sharedStrings.xml",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + QByteArray(32000, 'x')
                  + Repeated("_x000D_", 767) + "</t></si></sst>"),
         nullptr},
        {"ods: the longest text in runs and blanks",
         ods(odsRow(odsText(Repeated("<text:span>" + QByteArray(1000, 'x') + "</text:span>", 32)
                            + "<text:s text:c=\"767\"/>"))),
         nullptr},
        {"xlsx: an inline string past the cell's limit",
         xlsx("xl/worksheets/sheet1.xml", XlsxSheet("<row r=\"1\">" + inlineCell("A1", QByteArray(40000, 'x')) + "</row>")),
         kCellTooLong},
        {"xlsx: 100 000 elements nested in a cell",
         xlsx("xl/worksheets/sheet1.xml",
              XlsxSheet("<row r=\"1\"><c r=\"A1\">" + Repeated("<x>", 100000) + Repeated("</x>", 100000) + "</c></row>")),
         kDamaged},
        {"xlsx: one value of 2 MB",
         xlsx("xl/worksheets/sheet1.xml",
              XlsxSheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + QByteArray(2 << 20, 'a') + "</v></c></row>")),
         kTooLarge},
        {"xlsx: 10 000 attributes on one cell",
         xlsx("xl/worksheets/sheet1.xml", XlsxSheet("<row r=\"1\"><c" + manyAttributes + "/></row>")), kDamaged},
        {"xlsx: more shared strings than any sheet holds",
         xlsx("xl/sharedStrings.xml",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Repeated("<si/>", (1 << 22) + 1)
                  + "</sst>"),
         kTooLarge, 256},
    };
    // Each case gets a fresh temporary directory, removed when the iteration ends, so no file from
    // one case is seen by the next.
    for (const Hostile& h : cases) {
        QTemporaryDir dir;
        expectBounded(h, h.make(dir));
    }
}

TEST(WorkbookLimits, ThePackageIsReadAsItStatesItself)
{
    // The cases are a stored sheet part whose text is changed and whose stated size is raised to
    // match, a mimetype part padded to over 100 MB, and a named pipe with a 5-second limit.
    const Hostile cases[] = {
        {"a stored part changed, its stated size raised to match",
         [](const QTemporaryDir& d) {
             // A one-cell XLSX package whose sheet is replaced by one inline cell reading
             // "original", added with the true flag (stored, as the case's name says), so the text
             // lies as plain bytes in the file.
             ZipPackage zip = WorkbookFixture::single({{{"x"}}}).package(FixtureFormat::Xlsx);
             zip.remove("xl/worksheets/sheet1.xml");
             zip.add("xl/worksheets/sheet1.xml", XlsxSheet("<row r=\"1\">" + inlineCell("A1", "original") + "</row>"), true);
             zip.write(d.filePath("stored.xlsx"));
             QFile f(d.filePath("stored.xlsx"));
             f.open(QIODevice::ReadOnly);
             QByteArray bytes = f.readAll();
             // "tampered" has the same eight characters as "original", so no bytes shift and only
             // the content differs from what the checksum covers.
             bytes.replace("original", "tampered");
             // The uncompressed size in the local header and in the directory, 10 bytes more.
             const QByteArray name = "xl/worksheets/sheet1.xml";
             // Every occurrence of the name is tried; the signature checks keep only those where a
             // header's name begins: 30 bytes into a local header and 46 bytes into a directory
             // entry.
             for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
                 // The uncompressed size is at offset 22 of a local header, 8 bytes before its
                 // name at 30, and at offset 24 of a directory entry, 22 bytes before its name at
                 // 46.
                 if (bytes.mid(at - 30, 4) == "PK\x03\x04")
                     qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + at - 8) + 10, bytes.data() + at - 8);
                 if (bytes.mid(at - 46, 4) == "PK\x01\x02")
                     qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + at - 22) + 10, bytes.data() + at - 22);
             }
             // The changed bytes go to a second file, whose two stated sizes agree with each other
             // but not with the data.
             return WriteBytes(d.filePath("changed.xlsx"), bytes);
         },
         kDamaged},
        {"a mime type of 100 MB",
         [](const QTemporaryDir& d) {
             ZipPackage zip = WorkbookFixture::single({{{"x"}}}).package(FixtureFormat::Ods);
             zip.remove("mimetype");
             // The part is 100 << 20 = 104 857 600 spaces plus the type text, far past what a read
             // within 64 MB can take in; the case expects the too-large error.
             zip.add("mimetype", QByteArray(100 << 20, ' ') + "application/vnd.oasis.opendocument.spreadsheet");
             zip.write(d.filePath("mime.ods"));
             return d.filePath("mime.ods");
         },
         kTooLarge},
        {"a named pipe",
         [](const QTemporaryDir& d) {
             ::mkfifo(QFile::encodeName(d.filePath("pipe.xlsx")).constData(), 0600);
             // Opening a FIFO for reading blocks until a writer opens it, and none does here; the
             // case expects the unreadable error within its 5 seconds.
             return d.filePath("pipe.xlsx");
         },
         kUnreadable, 64, 5},
    };
    for (const Hostile& h : cases) {
        QTemporaryDir dir;
        expectBounded(h, h.make(dir));
    }
}

TEST(WorkbookLimits, EveryPartReadIsCheckedToItsEndThoughTheRowsStopEarly)
{
    // A thousand rows, more in each sheet part than the parser takes in at once; the reading
    // stops after row 2, as the import does at an empty code. A part changed after it was packed
    // reads as other text ("导出3" for "导入3") until its checksum is compared at its end; a part
    // that states more than it holds ends before its stated size, and one that states more than
    // any part may hold is refused as it is opened.
    std::vector<FixtureRow> rows{{{"编码", "名称"}}};
    // A header row and rows K1 to K1000, so every sheet part runs well past row 2, where reading
    // stops.
    for (int i = 1; i <= 1000; ++i)
        rows.push_back({{QStringLiteral("K%1").arg(i), QStringLiteral("导入%1").arg(i)}});
    const WorkbookFixture book = WorkbookFixture::single(rows);
    struct Damage
    {
        const char* what;
        std::optional<quint64> size;  // stated instead of the part's own
        const char* expected;
    };
    // 1 << 20 is 1 048 576 bytes; 1 << 30 is 1 GB; 1 << 32 is 4 294 967 296, which does not fit in
    // 32 bits; 1 << 62 is far past any size.
    const Damage damages[] = {
        {"changed after it was packed", std::nullopt, kDamaged},
        {"stated 1 MB", 1ULL << 20, kDamaged},
        {"stated 1 GB", 1ULL << 30, kTooLarge},
        {"stated 4 GB", 1ULL << 32, kTooLarge},
        {"stated 2^62 bytes", 1ULL << 62, kTooLarge},
    };
    struct Part
    {
        FixtureFormat format;
        const char* name;
    };
    // Every part of each package is damaged in turn, including parts without cells such as
    // mimetype and styles.
    const Part parts[] = {
        {FixtureFormat::Ods, "mimetype"},
        {FixtureFormat::Ods, "content.xml"},
        {FixtureFormat::Ods, "settings.xml"},
        {FixtureFormat::Xlsx, "_rels/.rels"},
        {FixtureFormat::Xlsx, "xl/workbook.xml"},
        {FixtureFormat::Xlsx, "xl/_rels/workbook.xml.rels"},
        {FixtureFormat::Xlsx, "xl/styles.xml"},
        {FixtureFormat::Xlsx, "xl/sharedStrings.xml"},
        {FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml"},
    };
    QTemporaryDir dir;
    // The sound packages are read first, showing that each stops after two rows with no error, so
    // the errors below come from the damage alone.
    for (FixtureFormat format : {FixtureFormat::Ods, FixtureFormat::Xlsx}) {
        const QString file = WriteBytes(dir.filePath("sound"), {});
        book.package(format).write(file);
        const SandboxedRead read = ReadInSandbox(file, 2, 1024, 20, 2);
        EXPECT_EQ(read.end, End::Rows) << read.text().toStdString();
        EXPECT_EQ(read.rows, 2);
    }
    for (const Part& part : parts)
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(part.name) + ", " + damage.what);
            ZipPackage zip = book.package(part.format);
            const QByteArray packed = zip.part(QString::fromLatin1(part.name));
            ASSERT_FALSE(packed.isEmpty());
            // zlib's CRC-32 of the part as packed. It is stated with every damage, so for a size
            // damage only the size disagrees, and for a changed part the old checksum no longer
            // matches the new text.
            auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(packed.constData()), uInt(packed.size())));
            if (!damage.size) {
                QByteArray changed = packed;
                changed.replace(QByteArray("导入3"), QByteArray("导出3"));
                // Parts without "导入3", such as mimetype, stay as they are but get a checksum with
                // its lowest bit flipped, so every part still fails its check.
                if (changed == packed)
                    crc ^= 1;
                zip.replace(QString::fromLatin1(part.name), changed);
            }
            // With no size given, the part keeps its own size and only the checksum is written.
            zip.misstate(QString::fromLatin1(part.name), damage.size, crc);
            // The same path serves every iteration; each write replaces the previous damaged
            // package.
            const QString file = dir.filePath("damaged");
            ASSERT_TRUE(zip.write(file));
            const SandboxedRead read = ReadInSandbox(file, 2, 1024, 20, 2);
            SCOPED_TRACE(read.text().toStdString());
            EXPECT_EQ(read.end, End::Error);
            EXPECT_EQ(read.errorNumber, WorkbookErrorNumber);
            EXPECT_EQ(read.description, S(damage.expected));
            EXPECT_LT(read.peakMb, 64);
        }
}

TEST(WorkbookLimits, XlsStreamsAreReadAsTheyStateThemselves)
{
    // A header row and K1 to K12, each row with a text and a number.
    std::vector<FixtureRow> rows{{{"编码", "名称"}}};
    for (int i = 1; i <= 12; ++i)
        rows.push_back({{QStringLiteral("K%1").arg(i), QStringLiteral("名%1").arg(i), i}});
    const QByteArray stream = biffStream(rows);
    // withSummary and the mini-stream cases rely on the stream being this small.
    ASSERT_LT(stream.size(), 4096);  // in the mini stream
    // Offset of the sheet's opening record: the first 0x0809 after the stream's own first record.
    const qsizetype sheet = FindRecord(stream, 0x0809, RecordEnd(stream, 0));
    // In 4096-byte sectors: the allocation table, the directory, then the stream.
    auto fatEntry = [](QByteArray& b, quint32 sector) { return b.data() + 4096 + 4 * sector; };
    // In 512-byte sectors, the stream in the mini stream with a summary after it.
    auto withSummary = [&] {
        // The summary is added after Workbook, so its mini sectors follow the workbook's.
        CompoundFileWriter cfb;
        cfb.addStream(QStringLiteral("Workbook"), stream);
        cfb.addStream(QStringLiteral("\x05SummaryInformation"), QByteArray(300, 'z'));
        return cfb.bytes();
    };
    const Hostile cases[] = {
        {"the stream cut short within the active sheet", xls([&] {
             // The second 0x00FD record of the sheet; cutting at second + 2 ends the stream inside
             // that record's four-byte header.
             const qsizetype second = FindRecord(stream, 0x00FD, RecordEnd(stream, FindRecord(stream, 0x00FD, sheet)));
             return compound(stream.left(second + 2));
         }),
         kDamaged},
        {"the stream cut short just before the sheet's end", xls([&] {
             // The cut falls four bytes before the end of the sheet's first 0x000A record.
             return compound(stream.left(RecordEnd(stream, FindRecord(stream, 0x000A, sheet)) - 4));
         }),
         kDamaged},
        {"the stream cut short within the workbook's globals", xls([&] {
             // The first 0x000A in the stream closes the globals; the cut falls two bytes into it.
             return compound(stream.left(FindRecord(stream, 0x000A) + 2));
         }),
         kDamaged},
        {"a chain one sector longer than the stated size needs", xls([&] {
             // The allocation table is the first 4096-byte sector after the header, so fatEntry(b,
             // 2) is offset 4096 + 8.
             QByteArray b = CompoundFile::holding(QStringLiteral("Workbook"), stream);
             // Worked: header, table, directory and one stream sector make 16 384 bytes; 16 384 /
             // 4096 - 2 = 2, the stream's sector.
             const quint32 last = quint32(b.size() / 4096 - 2);  // sectors count from after the header
             // The stream's last sector now links to one more, whose entry 0xFFFFFFFE ends the
             // chain; the 4096 zero bytes appended make that sector exist.
             qToLittleEndian<quint32>(last + 1, fatEntry(b, last));
             qToLittleEndian<quint32>(0xFFFFFFFEu, fatEntry(b, last + 1));
             return b + QByteArray(4096, '\0');
         }),
         kDamaged},
        {"a stated size past the end of the chain", xls([&] {
             QByteArray b = CompoundFile::holding(QStringLiteral("Workbook"), stream);
             const qsizetype entry = 2 * 4096 + 128;  // the directory's second entry
             // The stream's size, at 0x78 of its entry, becomes 4097: one byte past a single
             // sector, so it needs two while the chain holds one.
             qToLittleEndian<quint32>(4096 + 1, b.data() + entry + 0x78);
             return b;
         }),
         kDamaged},
        {"a small stream whose chain runs on into the next one", xls([&] {
             QByteArray b = withSummary();
             // Header field 0x3C names the first sector of the mini allocation table.
             const quint32 miniTable = qFromLittleEndian<quint32>(b.constData() + 0x3C);
             // Mini sectors hold 64 bytes; a 1000-byte stream takes (1000 + 63) / 64 = 16, the
             // last numbered 15.
             const quint32 last = quint32((stream.size() + 63) / 64 - 1);
             // Sector n lies at file offset 512 * (n + 1) after the 512-byte header; the
             // workbook's last mini entry now points to the summary's first mini sector instead of
             // ending the chain.
             qToLittleEndian<quint32>(last + 1, b.data() + 512 * (miniTable + 1) + 4 * last);
             return b;
         }),
         kDamaged},
        {"the stream whole, in the mini stream before another", xls(withSummary), nullptr},
        {"the stream whole, in 4096-byte sectors",
         xls([&] { return CompoundFile::holding(QStringLiteral("Workbook"), stream); }), nullptr},
    };
    for (const Hostile& h : cases) {
        QTemporaryDir dir;
        expectBounded(h, h.make(dir));
    }
}

TEST(WorkbookLimits, WhatTheXlsContainerAndRecordsStateIsBounded)
{
    // A header row and one row with a text and a date cell, the base most cases patch.
    const QByteArray plain = biffStream({{{"编码", "名称"}}, {{"K1", "名", FixtureCell::dateCell(QDate(2024, 3, 5))}}});
    const Hostile cases[] = {
        {"a DIFAT sector that names itself, stated 2^32 - 1 sectors long", xls([plain] {
             QByteArray b = compound(plain);
             // Index of the sector appended next, counted from after the header: a 3072-byte file
             // gives 3072 / 512 - 1 = 5.
             const quint32 self = quint32(b.size() / 512 - 1);
             QByteArray difat(512, '\0');
             // The last slot of the DIFAT sector, 4 * 127, links to the next DIFAT sector, here
             // itself.
             qToLittleEndian<quint32>(self, difat.data() + 4 * 127);
             b += difat;
             // Header 0x44 now names that sector as the DIFAT's start, and 0x48 states its length
             // as 0xFFFFFFFF sectors.
             qToLittleEndian<quint32>(self, b.data() + 0x44);
             qToLittleEndian<quint32>(0xFFFFFFFFu, b.data() + 0x48);
             return b;
         }),
         kDamaged},
        {"allocation table slots in the header past the stated count", xls([plain] {
             QByteArray b = compound(plain);
             // Slot 0 stays; slots 1 to 108 of the 109 in the header now name sector 0, past the
             // count the header states.
             for (int k = 1; k < 109; ++k)
                 qToLittleEndian<quint32>(0, b.data() + 0x4C + 4 * k);
             return b;
         }),
         kDamaged},
        {"300 date cells at serial 2 000 000 000", xls([] {
             std::vector<FixtureRow> rows{{{"h"}}};
             // 300 rows, each with a date cell whose number is overwritten below.
             for (int i = 0; i < 300; ++i)
                 rows.push_back({{QStringLiteral("K%1").arg(i), FixtureCell::dateCell(QDate(2024, 3, 5))}});
             QByteArray s = biffStream(rows);
             // A serial of two billion days lies far past any calendar date; the case still
             // expects rows.
             const double serial = 2.0e9;
             // Each 0x0203 record gets the double at body offset 6, after its four-byte header.
             for (qsizetype at = FindRecord(s, 0x0203); at >= 0; at = FindRecord(s, 0x0203, RecordEnd(s, at)))
                 std::memcpy(s.data() + at + 4 + 6, &serial, 8);
             return compound(s);
         }),
         nullptr},
        {"a sheet that states 65536 rows of 256 columns", xls([plain] {
             QByteArray s = plain;
             // In the first 0x0200 record, 65536 is written as 32 bits at body offset 4 and 256 as
             // 16 bits at offset 10; the stated extent alone must not end the read in an error or
             // past 64 MB.
             const qsizetype at = FindRecord(s, 0x0200);
             qToLittleEndian<quint32>(65536, s.data() + at + 4 + 4);
             qToLittleEndian<quint16>(256, s.data() + at + 4 + 10);
             return compound(s);
         }),
         nullptr},
        {"a string table that states more strings than any sheet holds", xls([plain] {
             QByteArray s = plain;
             // 4 194 305 strings are stated at body offset 4 of the first 0x00FC record.
             qToLittleEndian<quint32>((1u << 22) + 1, s.data() + FindRecord(s, 0x00FC) + 4 + 4);
             return compound(s);
         }),
         kTooLarge},
        {"a text cell whose characters run past its record", xls([plain] {
             // A LABELSST of ten bytes made a LABEL stating 4096 characters.
             QByteArray s = plain;
             // The first 0x00FD after the sheet's 0x0809 is retyped 0x0204; body offset 6 states
             // 4096 characters, offset 8 gets a zero flag and offset 9 one character, while the
             // record stays ten bytes.
             const qsizetype at = FindRecord(s, 0x00FD, FindRecord(s, 0x0809, RecordEnd(s, 0)));
             qToLittleEndian<quint16>(0x0204, s.data() + at);
             qToLittleEndian<quint16>(4096, s.data() + at + 4 + 6);
             s[at + 4 + 8] = 0;
             s[at + 4 + 9] = 'x';
             return compound(s);
         }),
         kDamaged},
        {"a formula's text of 40 000 characters", xls([] {
             // 40000 characters, past the 32767 that a cell may hold.
             return compound(biffStream({{{"h"}}, {{"K1", FixtureCell::formulaText(QString(40000, u'x'))}}}));
         }),
         kCellTooLong},
    };
    for (const Hostile& h : cases) {
        QTemporaryDir dir;
        expectBounded(h, h.make(dir));
    }
}

TEST(WorkbookLimits, FreexlReadsOnlyTheTextsOfTheActiveSheet)
{
    // The texts, numbers and dates read as before, whichever sheet is active, also with a chart
    // embedded in a sheet and with the workbook in the mini stream behind another stream (freexl
    // took its sheets from the start of the mini stream and stopped at the chart's end).
    WorkbookFixture book;
    // The first sheet holds a text, a number and a date, then two texts; the second holds a text
    // and a formula's text.
    book.sheets = {{QStringLiteral("一"), {{{"甲", 1, FixtureCell::dateCell(QDate(2001, 2, 3))}}, {{"乙", "丙"}}}, 0},
                   {QStringLiteral("二"), {{{"丁", FixtureCell::formulaText(S("戊"))}}}, 0}};
    QTemporaryDir dir;
    for (int active : {0, 1}) {
        book.activeSheet = active;
        QByteArray stream = book.biffStream();
        // A chart's BOF ... EOF within the first sheet, after its cells.
        const qsizetype sheetEof = FindRecord(stream, 0x000A, FindRecord(stream, 0x0809, RecordEnd(stream, 0)));
        // 8 + 12 + 4 = 24 bytes in all, ending with a four-byte 0x000A record.
        const QByteArray chart = QByteArray("\x09\x08\x10\x00\x00\x06\x20\x00", 8) + QByteArray(12, '\0')
                                 + QByteArray("\x0A\x00\x00\x00", 4);
        stream.insert(sheetEof, chart);
        // A 0x0085 record holds a sheet's stream offset in its first four body bytes; offsets past
        // the insertion point move by 24 so they still point at their sheets, and the first
        // sheet's offset stays.
        for (qsizetype at = FindRecord(stream, 0x0085); at >= 0; at = FindRecord(stream, 0x0085, RecordEnd(stream, at))) {
            const quint32 offset = qFromLittleEndian<quint32>(stream.constData() + at + 4);
            if (offset > quint32(sheetEof))
                qToLittleEndian<quint32>(offset + quint32(chart.size()), stream.data() + at + 4);
        }
        // Another small stream first in the mini stream, as the summaries of real files are.
        CompoundFileWriter cfb;
        // Added first, the summary takes the start of the mini stream and the workbook's sectors
        // come after it.
        cfb.addStream(QStringLiteral("\x05SummaryInformation"), QByteArray(300, 'z'));
        cfb.addStream(QStringLiteral("Workbook"), stream);
        const QString file = WriteBytes(dir.filePath("book.xls"), cfb.bytes());
        std::vector<WorkbookRow> rows;
        // Each row the reader hands over is kept; the callback returns true every time.
        WorkbookReader::readActiveSheet(file, 3, [&](int, const WorkbookRow& cells) {
            rows.push_back(cells);
            return true;
        });
        if (active == 0) {
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0][0].text, S("甲"));
            EXPECT_EQ(rows[0][1].text, "1");
            EXPECT_EQ(rows[0][2].text, "2001-2-3");
            EXPECT_EQ(rows[1][1].text, S("丙"));
        } else {
            // With the second sheet active, only its single row comes back.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0][0].text, S("丁"));
            EXPECT_EQ(rows[0][1].text, S("戊"));
        }
    }
}

TEST(WorkbookLimits, ACompoundFileOfOneStreamReadsBack)
{
    // Sizes around one 4096-byte sector: 1, one less, exactly one, one and a part, and 3 << 20 = 3
    // 145 728 bytes over many sectors.
    for (int size : {1, 4095, 4096, 5000, 3 << 20}) {
        QByteArray data(size, '\0');
        // A pattern instead of zeros, so bytes read out of place by anything but a multiple of 256
        // fail the comparison.
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7);
        const CompoundFile file(CompoundFile::holding(QStringLiteral("Workbook"), data));
        EXPECT_TRUE(file.hasStream(QStringLiteral("Workbook"))) << size;
        EXPECT_EQ(file.stream(QStringLiteral("Workbook")), data) << size;
    }
}
