#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace ms {

// A compound file (the container of .xls workbooks) read from its bytes: its sector tables,
// directory and streams, every index checked against the file, every chain bounded, so a damaged
// or crafted file raises the workbook error Damaged and never reads outside the bytes. A stream
// (the mini stream too) must have exactly the sectors its stated size needs.
class CompoundFile
{
public:
    static bool hasSignature(const QByteArray& head);

    // A compound file of one stream in the root storage, in 4096-byte sectors with neither a
    // mini stream nor a DIFAT (streams of up to some 450 MB).
    static QByteArray holding(const QString& name, const QByteArray& stream);

    explicit CompoundFile(QByteArray bytes);

    // A stream of the file by its name (compared without regard to case); empty when there is
    // no such stream.
    bool hasStream(const QString& name) const;
    QByteArray stream(const QString& name) const;

private:
    struct Entry
    {
        QString name;
        int type = 0;  // 1 storage, 2 stream, 5 root
        uint32_t start = 0;
        uint64_t size = 0;
    };

    uint32_t sectorCount() const;
    QByteArray chain(const std::vector<uint32_t>& table, uint32_t start, int unit,
                     const QByteArray& source, int sourceOffset, uint64_t size) const;
    QByteArray sectorChain(uint32_t start, uint64_t size) const;
    const Entry* find(const QString& name) const;

    QByteArray bytes_;
    int sectorSize_ = 512;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<Entry> entries_;
    QByteArray miniStream_;
};

}  // namespace ms
