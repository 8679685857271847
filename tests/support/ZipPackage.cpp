#include "support/ZipPackage.h"

#include <QFile>

#include <zip.h>

namespace ms::test {

void ZipPackage::add(const QString& name, const QByteArray& content, bool stored)
{
    parts_.push_back({name, content, stored});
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

bool ZipPackage::write(const QString& path) const
{
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const Part& p : parts_) {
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
