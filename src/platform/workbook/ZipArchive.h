#pragma once

#include <QByteArray>
#include <QString>

namespace ms {

// Reads the parts of a zip package (.xlsx, .ods) through minizip, one part at a time. The sizes
// the package states are not trusted: a part is counted while it inflates and refused past
// WorkbookMaxPartBytes. Every failure raises the workbook error (Damaged, PartTooLarge).
class ZipArchive
{
public:
    // Unreadable when the file cannot be opened, UnknownFormat when it is no zip package.
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Part names compare without regard to case, as in the package formats.
    bool contains(const QString& name) const;

    // The whole part (for the small ones: relationships, settings, the workbook).
    QByteArray readAll(const QString& name);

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
};

}  // namespace ms
