#pragma once

#include <QByteArray>
#include <QString>

namespace ms {

// Reads the parts of a zip package (.xlsx, .ods) through minizip, one part at a time. The sizes
// the package states are not trusted: a part is counted while it inflates, refused past
// WorkbookMaxPartBytes, and refused as damaged as soon as it gives more than its stated size, or
// at its end any other size than that. Every failure raises the workbook error (Damaged,
// PartTooLarge).
class ZipArchive
{
public:
    // Unreadable when the path names no regular file or cannot be opened (nothing else is
    // opened, so a named pipe never holds the reading up), UnknownFormat when it is no zip
    // package.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Part names compare without regard to case, as in the package formats.
    bool contains(const QString& name) const;

    // The whole of a small part; PartTooLarge when it holds more than maxBytes (read no further).
    QByteArray readAll(const QString& name, int maxBytes);

    // Streaming one part: open it, read it in pieces until read() gives an empty array, close.
    // Opening another part closes the one open.
    void open(const QString& name);
    QByteArray read(int maxBytes = 1 << 16);
    void close();

private:
    void* zip_ = nullptr;
    bool partOpen_ = false;
    bool partEnded_ = false;
    long long partBytes_ = 0;
    long long partStated_ = 0;  // the size the package states for the open part
};

}  // namespace ms
