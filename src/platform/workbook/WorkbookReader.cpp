/*
 * Tells a workbook's format from its content, not its name, and hands the file to the reader for
 * that format. A compound-file signature means xls; zip packages are told apart by their mimetype
 * entry or by the entries they hold. Each refusal is raised as a WorkbookFault.
 */
#include "platform/workbook/WorkbookReader.h"

#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/OdsReader.h"
#include "platform/workbook/XlsReader.h"
#include "platform/workbook/XlsxReader.h"
#include "platform/workbook/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

namespace ms {

WorkbookFormat WorkbookReader::format(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        RaiseWorkbookError(WorkbookFault::Unreadable);
    // Only the first eight bytes are read for the signature checks.
    const QByteArray head = file.read(8);
    file.close();
    if (CompoundFile::hasSignature(head))
        return WorkbookFormat::Xls;
    if (!head.startsWith("PK\x03\x04"))
        return WorkbookFormat::Unknown;
    ZipArchive zip(path);
    // A mimetype entry decides first: the spreadsheet type means ods, and any other OpenDocument
    // type is refused rather than judged by its entries.
    if (zip.contains(QStringLiteral("mimetype"))) {
        const QByteArray mime = zip.readAll(QStringLiteral("mimetype")).left(100).trimmed();
        if (mime == "application/vnd.oasis.opendocument.spreadsheet")
            return WorkbookFormat::Ods;
        if (mime.startsWith("application/vnd.oasis.opendocument"))
            return WorkbookFormat::Unknown;
    }
    if (zip.contains(QStringLiteral("content.xml")) && zip.contains(QStringLiteral("META-INF/manifest.xml")))
        return WorkbookFormat::Ods;
    if (zip.contains(QStringLiteral("[Content_Types].xml")))
        return WorkbookFormat::Xlsx;
    return WorkbookFormat::Unknown;
}

void WorkbookReader::readActiveSheet(const QString& path, int columns, const WorkbookRowHandler& handler)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        RaiseWorkbookError(WorkbookFault::Unreadable);
    // The size limit is checked before any part is opened.
    if (info.size() > WorkbookMaxFileBytes)
        RaiseWorkbookError(WorkbookFault::TooLarge);
    switch (format(path)) {
    case WorkbookFormat::Xlsx: XlsxReader::read(path, columns, handler); break;
    case WorkbookFormat::Ods: OdsReader::read(path, columns, handler); break;
    case WorkbookFormat::Xls: XlsReader::read(path, columns, handler); break;
    case WorkbookFormat::Unknown: RaiseWorkbookError(WorkbookFault::UnknownFormat);
    }
}

}  // namespace ms
