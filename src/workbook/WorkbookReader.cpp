/*
 * Identifies a workbook by its contents, whatever its extension, and hands it to the reader for
 * that format. The first eight bytes decide between a compound file (.xls) and a zip package. A
 * package is then told apart by its mimetype part or by the parts it holds. readActiveSheet checks
 * that the file exists and checks its size before any of this reading.
 */
#include "workbook/WorkbookReader.h"

#include "core/RegularFile.h"
#include "workbook/CompoundFile.h"
#include "workbook/OdsReader.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"
#include "workbook/ZipArchive.h"

#include <QFile>
#include <QFileInfo>


namespace ms {

namespace {

// The longest mime type a package may name; a "mimetype" part longer than this is none.
constexpr int kMimeTypeBytes = 128;

}  // namespace

QByteArray ReadWorkbookHead(const QString& path, qint64 maxBytes)
{
    QFile file;
    if (!OpenRegularFile(path, file))
        RaiseWorkbookError(WorkbookFault::Unreadable);
    const QByteArray head = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        RaiseWorkbookError(WorkbookFault::Unreadable);
    return head;
}

WorkbookFormat WorkbookReader::format(const QString& path)
{
    const QByteArray head = ReadWorkbookHead(path, 8);
    if (CompoundFile::hasSignature(head))
        return WorkbookFormat::Xls;
    if (!head.startsWith("PK\x03\x04"))
        return WorkbookFormat::Unknown;
    ZipArchive zip(path);
    // An OpenDocument mimetype other than a spreadsheet's is refused at once rather than falling
    // through to the part checks.
    if (zip.contains(QStringLiteral("mimetype"))) {
        const QByteArray mime = zip.readAll(QStringLiteral("mimetype"), kMimeTypeBytes).trimmed();
        if (mime == "application/vnd.oasis.opendocument.spreadsheet")
            return WorkbookFormat::Ods;
        if (mime.startsWith("application/vnd.oasis.opendocument"))
            return WorkbookFormat::Unknown;
    }
    // Without a usable mimetype, content.xml together with the manifest still marks an
    // OpenDocument package, and [Content_Types].xml marks an Office Open XML one.
    if (zip.contains(QStringLiteral("content.xml")) && zip.contains(QStringLiteral("META-INF/manifest.xml")))
        return WorkbookFormat::Ods;
    if (zip.contains(QStringLiteral("[Content_Types].xml")))
        return WorkbookFormat::Xlsx;
    return WorkbookFormat::Unknown;
}

void WorkbookReader::readActiveSheet(const QString& path, int columns, const WorkbookRowHandler& handler,
                                     const WorkbookPulse& pulse)
{
    const QFileInfo info(path);
    // Checked first so that a folder or a missing path reports Unreadable and an oversized file
    // reports TooLarge before format opens it.
    if (!info.exists() || info.isDir())
        RaiseWorkbookError(WorkbookFault::Unreadable);
    if (info.size() > WorkbookMaxFileBytes)
        RaiseWorkbookError(WorkbookFault::TooLarge);
    switch (format(path)) {
    case WorkbookFormat::Xlsx: XlsxReader::read(path, columns, handler, pulse); break;
    case WorkbookFormat::Ods: OdsReader::read(path, columns, handler, pulse); break;
    case WorkbookFormat::Xls: XlsReader::read(path, columns, handler, pulse); break;
    case WorkbookFormat::Unknown: RaiseWorkbookError(WorkbookFault::UnknownFormat);
    }
}

}  // namespace ms
