/*
 * Builds the bytes that tests turn into malformed workbooks. It wraps caller-supplied rows in the
 * XML of an .ods table or an .xlsx sheet, writes a fixture package with one part swapped, writes
 * raw files and repeats pieces. It also walks BIFF records, each of which starts with a 2-byte
 * type and a 2-byte length, both little-endian.
 */
#include "support/WorkbookParts.h"

#include <QFile>
#include <QtEndian>

namespace ms::test {

QByteArray OdsContent(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
           "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">"
           + rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

QByteArray XlsxSheet(const QByteArray& rows)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
           + "</sheetData></worksheet>";
}

QString WritePackage(FixtureFormat format, const QString& path, const QString& part, const QByteArray& content)
{
    // The fixture is always a one-sheet book with "x" in A1, so only the named part differs
    // between packages; replace adds the part when the package lacks it.
    ZipPackage zip = WorkbookFixture::single({{{"x"}}}).package(format);
    zip.replace(part, content);
    zip.write(path);
    return path;
}

QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // When the file can't be opened nothing is written, yet the path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray Repeated(const QByteArray& piece, qsizetype times)
{
    QByteArray out;
    // The reserve is the final size, so appending never reallocates; with times 0 the result is
    // empty.
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

qsizetype RecordEnd(const QByteArray& stream, qsizetype at)
{
    // Skips the 4-byte header plus the length read at offset 2: a record at offset 10 with length
    // 6 ends at 20.
    return at + 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
}

qsizetype FindRecord(const QByteArray& stream, uint16_t type, qsizetype from)
{
    // The walk steps from record to record, so `from` must be a record's start; it stops once
    // fewer than 4 bytes remain, so a trailing fragment shorter than a header is never read.
    for (qsizetype at = from; at + 4 <= stream.size(); at = RecordEnd(stream, at))
        if (qFromLittleEndian<quint16>(stream.constData() + at) == type)
            return at;
    return -1;
}

}  // namespace ms::test
