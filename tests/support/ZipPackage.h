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
    // A part too large to hold in memory: the head, the piece `times` over, then the tail,
    // deflated as it is made; only the deflated bytes are kept (part() gives nothing of it).
    void addRepeated(const QString& name, const QByteArray& head, const QByteArray& piece, qint64 times,
                     const QByteArray& tail);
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
        // A part deflated as it was made: its raw deflate stream, true size and checksum.
        std::optional<QByteArray> deflated;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
    };
    std::vector<Part> parts_;
};

}  // namespace ms::test
