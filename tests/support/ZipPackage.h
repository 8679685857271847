#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ms::test {

// A zip package made in a test: parts in the order they were added, each deflated or stored.
class ZipPackage
{
public:
    void add(const QString& name, const QByteArray& content, bool stored = false);
    // Replaces the content of a part that was added (or adds it).
    void replace(const QString& name, const QByteArray& content);
    void remove(const QString& name);
    QByteArray part(const QString& name) const;
    // The names of the parts, in their order.
    QStringList names() const;
    // What the package states of a part's unpacked size and checksum where it is not the truth
    // (a part changed after it was packed); a size past 4 GB is stated as zip64 does.
    void misstate(const QString& name, std::optional<std::uint64_t> size, std::optional<std::uint32_t> crc = {});

    // Writes the package; false when the file could not be written.
    bool write(const QString& path) const;

private:
    struct Part
    {
        QString name;
        QByteArray content;
        bool stored = false;
        std::optional<std::uint64_t> statedSize;
        std::optional<std::uint32_t> statedCrc;
    };
    std::vector<Part> parts_;
};

}  // namespace ms::test
