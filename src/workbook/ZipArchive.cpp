#include "workbook/ZipArchive.h"

#include "core/RegularFile.h"
#include "workbook/WorkbookError.h"

#include <cstdio>
#include <unistd.h>

#include <unzip.h>

namespace ms {

namespace {

constexpr int kCaseInsensitive = 2;

unzFile handle(void* zip) { return static_cast<unzFile>(zip); }

std::function<void(const QString&, qsizetype)>& observer()
{
    static std::function<void(const QString&, qsizetype)> o;
    return o;
}

// minizip opens by a name of its own; here the "name" is a descriptor already checked to be a
// regular file, so nothing between the check and the reading can swap in a pipe.
voidpf ZCALLBACK openDescriptor(voidpf, const void* descriptor, int)
{
    const int fd = ::dup(*static_cast<const int*>(descriptor));
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

}  // namespace

ZipArchive::ZipArchive(const QString& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        RaiseWorkbookError(WorkbookFault::Unreadable);
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openDescriptor;
    zip_ = unzOpen2_64(&fd, &io);
    ::close(fd);
    if (!zip_)
        RaiseWorkbookError(WorkbookFault::UnknownFormat);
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

long long ZipArchive::locate(const QString& name)
{
    close();
    if (unzLocateFile(handle(zip_), name.toUtf8().constData(), kCaseInsensitive) != UNZ_OK)
        RaiseWorkbookError(WorkbookFault::Damaged);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle(zip_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        RaiseWorkbookError(WorkbookFault::Damaged);
    // Known before any of the part is read: a part this large would be refused at its limit
    // anyway, after all that reading.
    if (info.uncompressed_size > ZPOS64_T(WorkbookMaxPartBytes))
        RaiseWorkbookError(WorkbookFault::PartTooLarge);
    return static_cast<long long>(info.uncompressed_size);
}

void ZipArchive::refuseOversized(const QString& name) { locate(name); }

void ZipArchive::open(const QString& name)
{
    const long long stated = locate(name);
    if (unzOpenCurrentFile(handle(zip_)) != UNZ_OK)
        RaiseWorkbookError(WorkbookFault::Damaged);
    partOpen_ = true;
    partEnded_ = false;
    partBytes_ = 0;
    partStated_ = stated;
    partName_ = name;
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
        // minizip compares the checksum only when the part gave as much as it states.
        if (partBytes_ != partStated_)
            RaiseWorkbookError(WorkbookFault::Damaged);
        partEnded_ = true;
        // The whole part was read: now its checksum is known.
        partOpen_ = false;
        if (unzCloseCurrentFile(handle(zip_)) != UNZ_OK)
            RaiseWorkbookError(WorkbookFault::Damaged);
        return QByteArray();
    }
    if (observer())
        observer()(partName_, n);
    partBytes_ += n;
    if (partBytes_ > WorkbookMaxPartBytes)
        RaiseWorkbookError(WorkbookFault::PartTooLarge);
    if (partBytes_ > partStated_)
        RaiseWorkbookError(WorkbookFault::Damaged);
    buffer.truncate(n);
    return buffer;
}

void ZipArchive::finish()
{
    while (!read().isEmpty())
        pulse();
}

void ZipArchive::close()
{
    if (partOpen_)
        unzCloseCurrentFile(handle(zip_));
    partOpen_ = false;
    partEnded_ = false;
}

QByteArray ZipArchive::readAll(const QString& name, int maxBytes)
{
    open(name);
    QByteArray all;
    for (QByteArray piece = read(maxBytes + 1 - int(all.size())); !piece.isEmpty();
         piece = read(maxBytes + 1 - int(all.size()))) {
        all += piece;
        if (all.size() > maxBytes) {
            close();
            RaiseWorkbookError(WorkbookFault::PartTooLarge);
        }
    }
    return all;
}

// Declared for the tests alone (tests/support/LibrarySwitches.h).
void SetZipReadObserver(std::function<void(const QString&, qsizetype)> o) { observer() = std::move(o); }

}  // namespace ms
