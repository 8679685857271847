/*
 * Wraps a minizip handle so that one entry of a zip package is read at a time. The constructor
 * opens the package, and open() locates an entry by name and starts inflating it. read() hands out
 * pieces and closes the entry itself when it reaches the end, and readAll() strings these steps
 * together. The partOpen_ and partEnded_ flags decide whether read() still calls minizip and
 * whether close() or the destructor must close the current entry. Failures raise workbook errors
 * instead of returning codes.
 */
#include "platform/workbook/ZipArchive.h"

#include "platform/workbook/WorkbookError.h"

#include <QFile>

#include <unzip.h>

namespace ms {

namespace {

constexpr int kCaseInsensitive = 2;

unzFile handle(void* zip) { return static_cast<unzFile>(zip); }

}  // namespace

ZipArchive::ZipArchive(const QString& path)
{
    zip_ = unzOpen64(QFile::encodeName(path).constData());
    // A failed open is Unreadable when no file exists at the path, and UnknownFormat when a file
    // exists but minizip cannot open it as a zip.
    if (!zip_)
        RaiseWorkbookError(QFile::exists(path) ? WorkbookFault::UnknownFormat : WorkbookFault::Unreadable);
}

ZipArchive::~ZipArchive()
{
    if (partOpen_)
        unzCloseCurrentFile(handle(zip_));
    unzClose(handle(zip_));
}

bool ZipArchive::contains(const QString& name) const
{
    return unzLocateFile(handle(zip_), name.toUtf8().constData(), kCaseInsensitive) == UNZ_OK;
}

void ZipArchive::open(const QString& name)
{
    close();
    if (unzLocateFile(handle(zip_), name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK)
        RaiseWorkbookError(WorkbookFault::Damaged);
    if (unzOpenCurrentFile(handle(zip_)) != UNZ_OK)
        RaiseWorkbookError(WorkbookFault::Damaged);
    partOpen_ = true;
    partEnded_ = false;
    partBytes_ = 0;
}

QByteArray ZipArchive::read(int maxBytes)
{
    if (!partOpen_ || partEnded_)
        return QByteArray();
    QByteArray buffer(maxBytes, Qt::Uninitialized);
    const int n = unzReadCurrentFile(handle(zip_), buffer.data(), unsigned(buffer.size()));
    if (n < 0)
        RaiseWorkbookError(WorkbookFault::Damaged);
    if (n == 0) {
        partEnded_ = true;
        // The whole part was read: now its checksum is known.
        partOpen_ = false;
        if (unzCloseCurrentFile(handle(zip_)) != UNZ_OK)
            RaiseWorkbookError(WorkbookFault::Damaged);
        return QByteArray();
    }
    partBytes_ += n;
    // partBytes_ counts every piece since open(), so the limit holds however many bytes each call
    // asks for.
    if (partBytes_ > WorkbookMaxPartBytes)
        RaiseWorkbookError(WorkbookFault::PartTooLarge);
    buffer.truncate(n);
    return buffer;
}

void ZipArchive::close()
{
    if (partOpen_)
        unzCloseCurrentFile(handle(zip_));
    partOpen_ = false;
    partEnded_ = false;
}

QByteArray ZipArchive::readAll(const QString& name)
{
    open(name);
    QByteArray all;
    for (QByteArray piece = read(); !piece.isEmpty(); piece = read())
        all += piece;
    return all;
}

}  // namespace ms
