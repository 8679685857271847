#pragma once

#include "core/RuntimeError.h"
#include "workbook/WorkbookError.h"

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

namespace ms {

class ZipArchive;

// Pull parsing of one XML part of a zip package, read as the part inflates, so a large sheet is
// never held whole. The parser pulls from a device over the part (fed by hand, a long token
// would be scanned again with every piece). Only parses: a document type declaration (and with
// it any entity of its own) is refused, as is anything that is not well-formed XML or nests
// deeper than WorkbookMaxXmlDepth; all raise the workbook error Damaged. The part is read to its
// end and checked when the parser reaches the end of the document, or by finish() where the
// reader needs no more of it; the zip's pulse runs every few thousand tokens.
class XmlPartReader
{
public:
    // Without namespaces the parser is faster; names are then taken without their prefix and
    // namespaceUri() is empty.
    enum class Namespaces { On, Off };
    XmlPartReader(ZipArchive& zip, const QString& part, Namespaces namespaces = Namespaces::On);
    ~XmlPartReader();

    // The next token; EndDocument at the end of the part, which is then checked.
    QXmlStreamReader::TokenType next();
    // Reads the rest of the part unparsed, to its end and its checks.
    void finish();

    QXmlStreamReader& xml() { return xml_; }
    QStringView name() const
    {
        if (namespaces_)
            return xml_.name();
        const QStringView qualified = xml_.name();
        return qualified.sliced(qualified.indexOf(u':') + 1);
    }
    QStringView namespaceUri() const { return xml_.namespaceUri(); }
    bool isStart() const { return xml_.tokenType() == QXmlStreamReader::StartElement; }
    bool isEnd() const { return xml_.tokenType() == QXmlStreamReader::EndElement; }
    // An attribute by its local name alone (the first of that name) or by namespace and name.
    QString attribute(QStringView localName) const;
    QString attribute(QStringView namespaceUri, QStringView localName) const;

    // Skips to the end of the element whose start is the current token.
    void skipElement();

private:
    // The inflating part as the parser's device. A fault met while inflating ends the data and
    // is kept, to be raised outside the parser. The device also refuses what would cost the parser
    // too much before it sees it: a token past WorkbookMaxTokenBytes (the parser holds a token
    // whole) and a tag with more than WorkbookMaxAttributes attributes (each is compared with
    // every one before it).
    class PartDevice : public QIODevice
    {
    public:
        explicit PartDevice(ZipArchive& zip) : zip_(zip) { open(QIODevice::ReadOnly); }
        bool isSequential() const override { return true; }
        std::optional<RuntimeError> failure;
        long long sinceToken = 0;  // bytes handed to the parser since it gave its last token

    protected:
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        void fail(WorkbookFault fault);
        // Follows the markup byte by byte; false (and a failure kept) at a tag with too many
        // attributes.
        bool scan(QByteArrayView bytes);

        ZipArchive& zip_;
        QByteArray pending_;
        enum class Markup { Text, Open, Bang, Tag, Quoted, Comment, CData, Instruction, Declaration };
        Markup markup_ = Markup::Text;
        QByteArray bang_;       // what follows "<!" until it tells a comment from a CDATA section
        char quote_ = 0;
        char last_[2] = {0, 0};  // the two bytes before the current one
        int attributes_ = 0;
    };

    ZipArchive& zip_;
    bool namespaces_;
    int depth_ = 0;
    unsigned tokens_ = 0;
    PartDevice device_;
    QXmlStreamReader xml_;
};

}  // namespace ms
