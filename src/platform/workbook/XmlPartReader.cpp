/*
 * Streams one part of a zip archive through QXmlStreamReader and turns archive and parser failures
 * into exceptions at next(). PartDevice feeds the parser in 64 KiB pieces read from the archive;
 * the part is opened in the constructor and closed in the destructor, so the archive must outlive
 * the reader.
 */
#include "platform/workbook/XmlPartReader.h"

#include "platform/RuntimeError.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/ZipArchive.h"

#include <cstring>

namespace ms {

qint64 XmlPartReader::PartDevice::readData(char* data, qint64 maxSize)
{
    if (failure)
        return -1;
    // No exception may pass through the parser: the fault waits for next().
    try {
        if (pending_.isEmpty())
            pending_ = zip_.read(1 << 16);
    } catch (const RuntimeError& e) {
        failure = e;
        return -1;
    }
    // Serves what is pending, at most maxSize, and keeps the rest for the next call.
    const qint64 n = std::min<qint64>(maxSize, pending_.size());
    std::memcpy(data, pending_.constData(), size_t(n));
    pending_.remove(0, n);
    return n;
}

XmlPartReader::XmlPartReader(ZipArchive& zip, const QString& part, Namespaces namespaces)
    : zip_(zip), namespaces_(namespaces == Namespaces::On), device_(zip)
{
    zip_.open(part);
    xml_.setDevice(&device_);
    xml_.setNamespaceProcessing(namespaces_);
}

XmlPartReader::~XmlPartReader() { zip_.close(); }

QXmlStreamReader::TokenType XmlPartReader::next()
{
    const QXmlStreamReader::TokenType t = xml_.readNext();
    if (device_.failure)
        throw *device_.failure;
    // Malformed XML, a DTD and entity references are all refused as a damaged workbook.
    if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
        RaiseWorkbookError(WorkbookFault::Damaged);
    return t;
}

// Matches the local name in any namespace; the first hit wins, and a null string means absent.
QString XmlPartReader::attribute(QStringView localName) const
{
    for (const QXmlStreamAttribute& a : xml_.attributes())
        if (a.name() == localName)
            return a.value().toString();
    return QString();
}

QString XmlPartReader::attribute(QStringView namespaceUri, QStringView localName) const
{
    for (const QXmlStreamAttribute& a : xml_.attributes())
        if (a.name() == localName && a.namespaceUri() == namespaceUri)
            return a.value().toString();
    return QString();
}

void XmlPartReader::skipElement()
{
    // Called just after a StartElement; consumes through its matching end tag, depth counting
    // nested elements.
    for (int depth = 1; depth > 0;) {
        const auto t = next();
        if (t == QXmlStreamReader::StartElement)
            ++depth;
        else if (t == QXmlStreamReader::EndElement)
            --depth;
        else if (t == QXmlStreamReader::EndDocument)
            RaiseWorkbookError(WorkbookFault::Damaged);
    }
}

}  // namespace ms
