/*
 * Streams one zip part into QXmlStreamReader. PartDevice hands the parser the bytes ZipArchive
 * inflates and follows the markup as it goes. It counts attributes per tag and bytes since the
 * last token. A fault met there is stored, not thrown, and next() rethrows it once readNext() has
 * returned. next() also tracks nesting depth and refuses invalid XML, DTDs and entity references.
 * It checks the part at EndDocument and pulses the zip every 4096 tokens.
 */
#include "workbook/XmlPartReader.h"

#include "core/RuntimeError.h"
#include "workbook/WorkbookError.h"
#include "workbook/ZipArchive.h"

#include <cstring>

namespace ms {

void XmlPartReader::PartDevice::fail(WorkbookFault fault)
{
    // The workbook error is made by raising it and keeping the caught copy, so readData() can
    // report it with -1 instead of throwing into the parser.
    try {
        RaiseWorkbookError(fault);
    } catch (const RuntimeError& e) {
        failure = e;
    }
}

bool XmlPartReader::PartDevice::scan(QByteArrayView bytes)
{
    for (const char c : bytes) {
        switch (markup_) {
        case Markup::Text:
            if (c == '<')
                markup_ = Markup::Open;
            break;
        case Markup::Open:
            attributes_ = 0;
            // After '<': '!' may begin a comment, CDATA or declaration, and '?' an instruction.
            // '>' closes an empty "<>", and anything else, end tags included, is a tag.
            markup_ = c == '!' ? Markup::Bang : c == '?' ? Markup::Instruction : c == '>' ? Markup::Text : Markup::Tag;
            bang_.clear();
            break;
        case Markup::Bang:
            bang_ += c;
            // bang_ grows until it equals "--" or "[CDATA[", or is a prefix of neither. For
            // example, "<!D" becomes a Declaration at 'D'.
            if (bang_ == "--")
                markup_ = Markup::Comment;
            else if (bang_ == "[CDATA[")
                markup_ = Markup::CData;
            else if (!QByteArrayView("--").startsWith(bang_) && !QByteArrayView("[CDATA[").startsWith(bang_))
                markup_ = c == '>' ? Markup::Text : Markup::Declaration;
            break;
        case Markup::Tag:
            // Each opening quote counts one attribute value. Quoted bytes are skipped, so a '>'
            // inside a value does not end the tag.
            if (c == '"' || c == '\'') {
                quote_ = c;
                markup_ = Markup::Quoted;
                if (++attributes_ > WorkbookMaxAttributes) {
                    fail(WorkbookFault::Damaged);
                    return false;
                }
            } else if (c == '>') {
                markup_ = Markup::Text;
            }
            break;
        case Markup::Quoted:
            if (c == quote_)
                markup_ = Markup::Tag;
            break;
        case Markup::Comment:
            // last_ survives between calls, so a "-->" split across two reads still ends the
            // comment.
            if (c == '>' && last_[0] == '-' && last_[1] == '-')
                markup_ = Markup::Text;
            break;
        case Markup::CData:
            if (c == '>' && last_[0] == ']' && last_[1] == ']')
                markup_ = Markup::Text;
            break;
        case Markup::Instruction:
            if (c == '>' && last_[1] == '?')
                markup_ = Markup::Text;
            break;
        case Markup::Declaration:
            if (c == '>')
                markup_ = Markup::Text;
            break;
        }
        last_[0] = last_[1];
        last_[1] = c;
    }
    return true;
}

qint64 XmlPartReader::PartDevice::readData(char* data, qint64 maxSize)
{
    if (failure)
        return -1;
    // No exception may pass through the parser: the fault waits for next().
    try {
        // A new chunk is inflated only once the last is used up; what the parser did not take
        // stays in pending_. At the part's end zip_.read() gives an empty array, so n is 0, which
        // the parser sees as end of data.
        if (pending_.isEmpty())
            pending_ = zip_.read(1 << 16);
    } catch (const RuntimeError& e) {
        failure = e;
        return -1;
    }
    const qint64 n = std::min<qint64>(maxSize, pending_.size());
    // next() resets sinceToken after every token, so bytes piling up without a token fail here
    // before the parser buffers them.
    sinceToken += n;
    if (sinceToken > WorkbookMaxTokenBytes) {
        fail(WorkbookFault::PartTooLarge);
        return -1;
    }
    // Scanning before the copy keeps refused bytes from ever reaching the parser.
    if (!scan(QByteArrayView(pending_.constData(), n)))
        return -1;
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
    // Rethrown only now, after readNext() has returned, so no exception crosses the parser.
    if (device_.failure)
        throw *device_.failure;
    device_.sinceToken = 0;
    if (t == QXmlStreamReader::StartElement && ++depth_ > WorkbookMaxXmlDepth)
        RaiseWorkbookError(WorkbookFault::Damaged);
    if (t == QXmlStreamReader::EndElement)
        --depth_;
    if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
        RaiseWorkbookError(WorkbookFault::Damaged);
    // At EndDocument, finish() reads the part's remainder and runs the zip's size and checksum
    // checks.
    if (t == QXmlStreamReader::EndDocument)
        finish();
    else if (++tokens_ % 4096 == 0)
        zip_.pulse();
    return t;
}

void XmlPartReader::finish() { zip_.finish(); }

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
    // depth starts at 1 for the current start element. Reaching EndDocument before the matching
    // end means the part is cut short.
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
