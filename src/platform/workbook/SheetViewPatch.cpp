/*
 * Copies a zip workbook package entry by entry into a new file, setting the topLeftCell of one
 * sheet's first sheet view on the way. Other entries move as raw compressed bytes with their
 * method, CRC, size, time and attributes, never unpacked or repacked. The chosen sheet is unpacked
 * and held in memory only until its first "<sheetView" element takes the attribute, then streamed
 * on and deflated anew. Any failure, a sheet without a sheet view included, raises RuntimeError
 * with err::WorkbookFailed.
 */
#include "platform/workbook/SheetViewPatch.h"

#include "platform/RuntimeError.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QByteArray>
#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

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

// Deleters that close a package when a failure throws out of SetSheetTopLeftCell.
struct UnzipCloser
{
    void operator()(void* file) const { unzClose(file); }
};
struct ZipCloser
{
    void operator()(void* file) const { zipClose(file, nullptr); }
};

// Finds the first "<sheetView" that opens the element (not "<sheetViews") and puts the
// attribute right after its name.
bool insertTopLeftCell(QByteArray& head, const QByteArray& attribute)
{
    static const QByteArray tag("<sheetView");
    // Each hit is judged by the character after the name: in "<sheetViews><sheetView tabSelected"
    // the first hit is followed by 's' and skipped, the second by a space and gets the attribute.
    for (qsizetype at = head.indexOf(tag); at >= 0; at = head.indexOf(tag, at + 1)) {
        const qsizetype after = at + tag.size();
        // A tag at the very end of the buffer cannot be judged yet; false makes the caller read
        // more and search the grown buffer again.
        if (after >= head.size())
            return false;
        const char next = head.at(after);
        if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r') {
            head.insert(after, attribute);
            return true;
        }
    }
    return false;
}

void copyRaw(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
             const zip_fileinfo& zi, std::vector<char>& buffer)
{
    int method = 0;
    int level = 0;
    // Raw mode (last argument 1) yields the stored compressed bytes and reports their method and
    // level for the new entry.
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
    // Raw writing cannot compute the CRC and size, so the ones from the source directory are
    // given.
    if (read < 0 || zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) != ZIP_OK)
        fail("copy part");
}

void copyPatched(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
                 const zip_fileinfo& zi, const QByteArray& attribute, std::vector<char>& buffer)
{
    if (unzOpenCurrentFile(in) != UNZ_OK)
        fail("open sheet");
    const int zip64 = info.uncompressed_size + attribute.size() >= 0xffffffffULL ? 1 : 0;
    // Negative window bits write raw deflate data, the form a zip entry holds; zipCloseFileInZip
    // then works out the CRC and size.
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
        // The head keeps growing across chunks, so a tag split between two reads is still found.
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

}  // namespace

void SetSheetTopLeftCell(const QString& from, const QString& to, const QString& sheetEntry,
                         const QString& cell)
{
    // Example: cell "B5" gives a space, then topLeftCell="B5", the space parting it from the
    // element name.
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
        // Only the first entry with this exact UTF-8 name is patched; a later duplicate is copied
        // raw.
        if (!found && wanted == name) {
            found = true;
            copyPatched(in.get(), out.get(), name, info, zi, attribute, buffer);
        } else {
            copyRaw(in.get(), out.get(), name, info, zi, buffer);
        }
    }
    if (step != UNZ_END_OF_LIST_OF_FILE || !found)
        fail("find sheet");
    // The package is taken from its deleter first, so a failing close is reported and not closed
    // twice.
    void* zf = out.release();
    if (zipClose(zf, nullptr) != ZIP_OK)
        fail("close package");
}

}  // namespace ms
