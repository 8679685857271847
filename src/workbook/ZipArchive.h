#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace ms {

// Reads the parts of a zip package (.xlsx, .ods) through minizip, one part at a time. A part that
// states a size past WorkbookMaxPartBytes is refused as it is opened, before any of it is read.
// Below that the sizes the package states are not trusted: a part is counted while it inflates,
// refused past WorkbookMaxPartBytes, and refused as damaged as soon as it gives more than its
// stated size, or at its end any other size than that or another checksum. A part is sound only
// when it was read to its end (finish()): a reader that needs only its beginning still reads the
// rest. Every failure raises the workbook error (Damaged, PartTooLarge).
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

    // PartTooLarge when the part states a size past the limit; open() asks it first. A reader
    // asks it of its sheet before it reads the smaller parts the sheet needs, so a sheet too
    // large is refused at once. An open part is closed, as by opening another.
    void refuseOversized(const QString& name);

    // Streaming one part: open it, read it in pieces until read() gives an empty array (its size
    // and checksum then compared), or finish() it. close() leaves it unchecked, as does opening
    // another part.
    void open(const QString& name);
    QByteArray read(int maxBytes = 1 << 16);
    // Reads what is left of the open part, without keeping it, to its end and its checks.
    void finish();
    void close();

    // Runs now and then during long work (each piece finish() reads, and as the readers ask), so
    // the windows can repaint; it must not throw.
    void setPulse(std::function<void()> pulse) { pulse_ = std::move(pulse); }
    void pulse() const
    {
        if (pulse_)
            pulse_();
    }

private:
    // Closes an open part, makes the named one current and gives its size as the package states
    // it; refuses it past the limit.
    long long locate(const QString& name);

    void* zip_ = nullptr;
    bool partOpen_ = false;
    bool partEnded_ = false;
    long long partBytes_ = 0;
    long long partStated_ = 0;  // the size the package states for the open part
    QString partName_;
    std::function<void()> pulse_;
};

}  // namespace ms
