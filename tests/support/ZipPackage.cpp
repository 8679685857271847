#include "support/ZipPackage.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

namespace ms::test {

void ZipPackage::add(const QString& name, const QByteArray& content, bool stored)
{
    parts_.push_back({name, content, stored, {}, {}});
}

void ZipPackage::replace(const QString& name, const QByteArray& content)
{
    for (Part& p : parts_)
        if (p.name == name) {
            p.content = content;
            return;
        }
    add(name, content);
}

void ZipPackage::remove(const QString& name)
{
    std::erase_if(parts_, [&](const Part& p) { return p.name == name; });
}

QByteArray ZipPackage::part(const QString& name) const
{
    for (const Part& p : parts_)
        if (p.name == name)
            return p.content;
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
bool writeMisstated(zipFile zip, const QString& name, const QByteArray& content, bool stored, std::uint64_t size,
                    std::uint32_t crc)
{
    zip_fileinfo info{};
    const QByteArray raw = stored ? content : deflated(content);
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
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const Part& p : parts_) {
        if (p.statedSize || p.statedCrc) {
            const auto own = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(p.content.constData()), uInt(p.content.size())));
            ok = ok && writeMisstated(zip, p.name, p.content, p.stored, p.statedSize.value_or(std::uint64_t(p.content.size())),
                                      p.statedCrc.value_or(own));
            continue;
        }
        zip_fileinfo info{};
        ok = ok
             && zipOpenNewFileInZip64(zip, p.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      p.stored ? 0 : Z_DEFLATED, p.stored ? 0 : Z_DEFAULT_COMPRESSION, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, p.content.constData(), unsigned(p.content.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace ms::test
