/*
 * Holds zip parts in memory and writes them with minizip, using zlib directly where the package
 * must state something other than the truth. Ordinary parts go through minizip's own compression.
 * Parts with a misstated size or checksum, and parts from addRepeated, are deflated here and
 * written raw, so the entry carries the stated or precomputed size and CRC. addRepeated keeps only
 * the compressed stream, so a very large part never exists uncompressed.
 */
#include "support/ZipPackage.h"

#include <QFile>

#include <algorithm>

#include <zip.h>
#include <zlib.h>

namespace ms::test {

void ZipPackage::add(const QString& name, const QByteArray& content, bool stored)
{
    // A new part has no stated size or checksum and no prebuilt stream, so write packs it the
    // ordinary way; a name may be added more than once.
    parts_.push_back({name, content, stored, {}, {}, {}, 0, 0});
}

void ZipPackage::addRepeated(const QString& name, const QByteArray& head, const QByteArray& piece, qint64 times,
                             const QByteArray& tail)
{
    Part p{name, {}, false, {}, {}, QByteArray(), 0, 0};
    z_stream z{};
    // Level 1 with negative window bits gives a raw deflate stream, the form a zip entry holds,
    // made quickly.
    deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(1 << 20, '\0');
    uLong crc = crc32(0, nullptr, 0);
    // Each call folds its input into the running CRC and size, then drains deflate through the 1
    // MB buffer until a pass leaves room, the sign that zlib has taken all the input.
    auto feed = [&](const QByteArray& in, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
        p.size += std::uint64_t(in.size());
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            p.deflated->append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    // The piece in batches of about a megabyte.
    const qint64 perBatch = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, piece.size()));
    // The batch is built once and holds no more than times pieces.
    const QByteArray batch = piece.repeated(qsizetype(std::min(perBatch, times)));
    for (qint64 left = times; left > 0; left -= perBatch)
        feed(left >= perBatch ? batch : piece.repeated(qsizetype(left)), Z_NO_FLUSH);
    // Only the tail is fed with Z_FINISH, which completes the stream before deflateEnd releases
    // zlib's state.
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    p.crc = std::uint32_t(crc);
    parts_.push_back(std::move(p));
}

void ZipPackage::replace(const QString& name, const QByteArray& content)
{
    for (Part& p : parts_)
        if (p.name == name) {
            // Only the first part of that name changes; when none matches, the content is added as
            // a new deflated part.
            p.content = content;
            return;
        }
    add(name, content);
}

void ZipPackage::remove(const QString& name)
{
    // Removes every part with that name, not just the first.
    std::erase_if(parts_, [&](const Part& p) { return p.name == name; });
}

QByteArray ZipPackage::part(const QString& name) const
{
    for (const Part& p : parts_)
        if (p.name == name)
            return p.content;
    // An absent name and a part made by addRepeated both give an empty array.
    return QByteArray();
}

QStringList ZipPackage::names() const
{
    QStringList names;
    for (const Part& p : parts_)
        names << p.name;
    return names;
}

void ZipPackage::misstate(const QString& name, std::optional<std::uint64_t> size, std::optional<std::uint32_t> crc)
{
    // Unlike replace, this sets the stated values on every part of that name; empty optionals
    // return a part to ordinary packing.
    for (Part& p : parts_)
        if (p.name == name) {
            p.statedSize = size;
            p.statedCrc = crc;
        }
}

namespace {

// The raw deflate stream of a zip part.
QByteArray deflated(const QByteArray& content)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that one Z_FINISH call completes the stream; the excess is
    // then cut back to total_out.
    QByteArray out(qsizetype(deflateBound(&z, uLong(content.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A part packed by hand, so the package can state another size and checksum than its own.
bool writeRaw(zipFile zip, const QString& name, const QByteArray& raw, bool stored, std::uint64_t size,
              std::uint32_t crc)
{
    zip_fileinfo info{};
    // The raw flag makes minizip take the bytes as already compressed, or stored when the method
    // is 0. The last flag asks for zip64 fields once the stated size reaches 0xFFFFFFFF, and
    // zipCloseFileInZipRaw64 records the given size and CRC instead of computing them.
    return zipOpenNewFileInZip4_64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, size >= 0xFFFFFFFFu ? 1 : 0)
               == ZIP_OK
           && zipWriteInFileInZip(zip, raw.constData(), unsigned(raw.size())) == ZIP_OK
           && zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK;
}

}  // namespace

bool ZipPackage::write(const QString& path) const
{
    // Any old file is removed first so the package is always created fresh.
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const Part& p : parts_) {
        if (p.deflated) {
            // A streamed part is written as it was deflated, with its true size and CRC unless
            // misstate gave others.
            ok = ok && writeRaw(zip, p.name, *p.deflated, false, p.statedSize.value_or(p.size), p.statedCrc.value_or(p.crc));
            continue;
        }
        if (p.statedSize || p.statedCrc) {
            // The part's true checksum, used when only the size is misstated.
            const auto own = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(p.content.constData()), uInt(p.content.size())));
            // The raw write compresses nothing, so a deflated part is compressed here first, while
            // stored content goes as it is.
            ok = ok && writeRaw(zip, p.name, p.stored ? p.content : deflated(p.content), p.stored,
                                p.statedSize.value_or(std::uint64_t(p.content.size())), p.statedCrc.value_or(own));
            continue;
        }
        zip_fileinfo info{};
        // Once a part fails, && skips writing every later part, though the loop still runs to its
        // end.
        ok = ok
             && zipOpenNewFileInZip64(zip, p.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      p.stored ? 0 : Z_DEFLATED, p.stored ? 0 : Z_DEFAULT_COMPRESSION, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, p.content.constData(), unsigned(p.content.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose runs even after a failure, so the handle is always released; the result is false if
    // closing or any part failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace ms::test
