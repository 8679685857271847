#include "workbook/SheetViewPatch.h"

#include "core/RuntimeError.h"
#include "workbook/WorkbookWriter.h"

#include <QByteArray>
#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ms {
namespace {

constexpr int ChunkSize = 64 * 1024;
// The sheet view stands in the part's first lines; past this the part is not a sheet.
constexpr qsizetype MaxHeadBytes = 1024 * 1024;

[[noreturn]] void fail(const char* what)
{
    throw RuntimeError(err::WorkbookFailed,
                       QStringLiteral("报表文件的窗口位置无法写入（%1）").arg(QLatin1String(what)));
}

struct UnzipCloser
{
    void operator()(void* file) const { unzClose(file); }
};
struct ZipCloser
{
    void operator()(void* file) const { zipClose(file, nullptr); }
};

// Where the attribute goes: right after the name of the first "<sheetView" that opens the
// element (not "<sheetViews"); -1 while the head does not show it yet.
qsizetype topLeftCellPlace(const QByteArray& head)
{
    static const QByteArray tag("<sheetView");
    for (qsizetype at = head.indexOf(tag); at >= 0; at = head.indexOf(tag, at + 1)) {
        const qsizetype after = at + tag.size();
        if (after >= head.size())
            return -1;
        const char next = head.at(after);
        if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r')
            return after;
    }
    return -1;
}

bool insertTopLeftCell(QByteArray& head, const QByteArray& attribute)
{
    const qsizetype place = topLeftCellPlace(head);
    if (place < 0)
        return false;
    head.insert(place, attribute);
    return true;
}

void copyRaw(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
             const zip_fileinfo& zi, std::vector<char>& buffer)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK)
        fail("open part");
    const int zip64 = info.uncompressed_size >= 0xffffffffULL ? 1 : 0;
    if (zipOpenNewFileInZip2_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                zip64)
        != ZIP_OK) {
        unzCloseCurrentFile(in);
        fail("add part");
    }
    int read = 0;
    while ((read = unzReadCurrentFile(in, buffer.data(), ChunkSize)) > 0) {
        if (zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(read)) != ZIP_OK)
            read = -1;
        if (read < 0)
            break;
    }
    unzCloseCurrentFile(in);
    if (read < 0 || zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) != ZIP_OK)
        fail("copy part");
}

void copyPatched(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
                 const zip_fileinfo& zi, const QByteArray& attribute, std::vector<char>& buffer)
{
    if (unzOpenCurrentFile(in) != UNZ_OK)
        fail("open sheet");
    const int zip64 = info.uncompressed_size + attribute.size() >= 0xffffffffULL ? 1 : 0;
    if (zipOpenNewFileInZip3_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, zip64)
        != ZIP_OK) {
        unzCloseCurrentFile(in);
        fail("add sheet");
    }
    QByteArray head;
    bool patched = false;
    bool ok = true;
    int read = 0;
    while (ok && (read = unzReadCurrentFile(in, buffer.data(), ChunkSize)) > 0) {
        if (patched) {
            ok = zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(read)) == ZIP_OK;
            continue;
        }
        head.append(buffer.data(), read);
        if (insertTopLeftCell(head, attribute)) {
            patched = true;
            ok = zipWriteInFileInZip(out, head.constData(), static_cast<unsigned>(head.size()))
                == ZIP_OK;
            head.clear();
        } else if (head.size() > MaxHeadBytes) {
            ok = false;
        }
    }
    unzCloseCurrentFile(in);
    if (!ok || read < 0 || !patched || zipCloseFileInZip(out) != ZIP_OK)
        fail("write sheet");
}

// The attribute spliced into the compressed sheet without compressing all of it again: only its
// head, up to the end of a compressed block that lies a window's length (32 KB) past the
// insertion and ends on a whole byte, is compressed anew and closed on a whole byte without
// ending the stream; the rest of the stream follows byte for byte. Its back-references reach no
// further back than a window, so they all land after the insertion, where the text has moved as
// a whole. The checksum of the new text comes from the stored one and those of the two heads.
// False, with nothing written, where the stream does not lend itself to it (a small sheet,
// another method); the caller then copies the sheet whole.
bool splicePatched(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
                   const zip_fileinfo& zi, const QByteArray& attribute, std::vector<char>& buffer)
{
    constexpr qsizetype Window = 32768;
    // How far a whole-byte block end is looked for: one block in eight ends on a whole byte.
    constexpr qsizetype MaxSplicedHead = 16 * 1024 * 1024;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK)
        fail("open sheet");
    struct Entry
    {
        unzFile file;
        ~Entry() { unzCloseCurrentFile(file); }
    } entry{in};
    if (method != Z_DEFLATED)
        return false;

    z_stream inflater{};
    if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
        fail("read sheet");
    struct InflateEnd
    {
        z_stream* z;
        ~InflateEnd() { inflateEnd(z); }
    } inflateEnd{&inflater};

    std::vector<unsigned char> raw;  // the compressed bytes read so far
    QByteArray head;                 // the text so far
    qsizetype place = -1;
    for (;;) {
        if (inflater.avail_in == 0) {
            const int read = unzReadCurrentFile(in, buffer.data(), ChunkSize);
            if (read < 0)
                fail("read sheet");
            if (read == 0)
                return false;
            raw.insert(raw.end(), buffer.data(), buffer.data() + read);
            inflater.next_in = raw.data() + raw.size() - std::size_t(read);
            inflater.avail_in = unsigned(read);
        }
        const qsizetype before = head.size();
        head.resize(before + ChunkSize);
        inflater.next_out = reinterpret_cast<Bytef*>(head.data() + before);
        inflater.avail_out = ChunkSize;
        const int rc = inflate(&inflater, Z_BLOCK);
        head.resize(head.size() - qsizetype(inflater.avail_out));
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return false;  // the end of the stream (a small sheet) or a fault
        if (place < 0) {
            place = topLeftCellPlace(head);
            if (place < 0 && head.size() > MaxHeadBytes)
                return false;
        }
        const bool blockEndOnAByte = (inflater.data_type & (128 | 64 | 63)) == 128;
        if (place >= 0 && blockEndOnAByte && head.size() >= place + Window)
            break;
        if (head.size() > MaxSplicedHead)
            return false;
    }
    const std::size_t restStart = std::size_t(inflater.total_in);
    const std::uint64_t restSize = info.uncompressed_size - std::uint64_t(head.size());

    QByteArray patched = head;
    patched.insert(place, attribute);
    std::vector<unsigned char> compressed(deflateBound(nullptr, uLong(patched.size())) + 64);
    {
        z_stream deflater{};
        if (deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY)
            != Z_OK)
            fail("write sheet");
        deflater.next_in = reinterpret_cast<Bytef*>(patched.data());
        deflater.avail_in = uInt(patched.size());
        deflater.next_out = compressed.data();
        deflater.avail_out = uInt(compressed.size());
        // Everything out, up to a whole byte, and no last block: the old stream goes on from here.
        const int rc = deflate(&deflater, Z_SYNC_FLUSH);
        const bool whole = rc == Z_OK && deflater.avail_in == 0 && deflater.avail_out > 0;
        compressed.resize(compressed.size() - deflater.avail_out);
        deflateEnd(&deflater);
        if (!whole)
            fail("write sheet");
    }
    const auto crcOf = [](const QByteArray& text) {
        return crc32(0, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size()));
    };
    const uLong restCrc = uLong(info.crc) ^ crc32_combine64(crcOf(head), 0, z_off64_t(restSize));
    const uLong newCrc = crc32_combine64(crcOf(patched), restCrc, z_off64_t(restSize));
    const std::uint64_t newSize = info.uncompressed_size + std::uint64_t(attribute.size());

    const int zip64 = newSize >= 0xffffffffULL ? 1 : 0;
    if (zipOpenNewFileInZip2_64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level, 1, zip64)
        != ZIP_OK)
        fail("add sheet");
    bool ok = zipWriteInFileInZip(out, compressed.data(), unsigned(compressed.size())) == ZIP_OK
              && (restStart == raw.size()
                  || zipWriteInFileInZip(out, raw.data() + restStart, unsigned(raw.size() - restStart)) == ZIP_OK);
    int read = 0;
    while (ok && (read = unzReadCurrentFile(in, buffer.data(), ChunkSize)) > 0)
        ok = zipWriteInFileInZip(out, buffer.data(), unsigned(read)) == ZIP_OK;
    if (!ok || read < 0 || zipCloseFileInZipRaw64(out, newSize, newCrc) != ZIP_OK)
        fail("write sheet");
    return true;
}

}  // namespace

void SetSheetTopLeftCell(const QString& from, const QString& to, const QString& sheetEntry,
                         const QString& cell)
{
    const QByteArray attribute = QByteArrayLiteral(" topLeftCell=\"") + cell.toLatin1() + '"';
    const QByteArray wanted = sheetEntry.toUtf8();

    std::unique_ptr<void, UnzipCloser> in(unzOpen64(QFile::encodeName(from).constData()));
    if (!in)
        fail("open package");
    std::unique_ptr<void, ZipCloser> out(
        zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE));
    if (!out)
        fail("create package");

    std::vector<char> buffer(ChunkSize);
    bool found = false;
    int step = unzGoToFirstFile(in.get());
    for (; step == UNZ_OK; step = unzGoToNextFile(in.get())) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0)
            != UNZ_OK)
            fail("read directory");
        zip_fileinfo zi{};
        zi.tmz_date.tm_sec = info.tmu_date.tm_sec;
        zi.tmz_date.tm_min = info.tmu_date.tm_min;
        zi.tmz_date.tm_hour = info.tmu_date.tm_hour;
        zi.tmz_date.tm_mday = info.tmu_date.tm_mday;
        zi.tmz_date.tm_mon = info.tmu_date.tm_mon;
        zi.tmz_date.tm_year = info.tmu_date.tm_year;
        zi.dosDate = info.dosDate;
        zi.internal_fa = info.internal_fa;
        zi.external_fa = info.external_fa;
        if (!found && wanted == name) {
            found = true;
            if (!splicePatched(in.get(), out.get(), name, info, zi, attribute, buffer))
                copyPatched(in.get(), out.get(), name, info, zi, attribute, buffer);
        } else {
            copyRaw(in.get(), out.get(), name, info, zi, buffer);
        }
    }
    if (step != UNZ_END_OF_LIST_OF_FILE || !found)
        fail("find sheet");
    void* zf = out.release();
    if (zipClose(zf, nullptr) != ZIP_OK)
        fail("close package");
}

}  // namespace ms
