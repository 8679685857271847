/*
 * Builds the bytes of a compound file in memory from the streams added to the writer. Small
 * non-empty streams are packed into 64-byte mini sectors chained by a mini table, and larger ones
 * get whole 512-byte sectors. bytes() lays out the mini stream first. It then lists the sector
 * blocks (directory, mini table, mini stream, one per stream), sizes the sector table to cover
 * them and itself, and chains each block's sectors. Last it fills the directory and writes header,
 * table and blocks in that order.
 */
#include "support/CompoundFileWriter.h"

#include <QtEndian>

#include <cstdint>

namespace ms::test {

namespace {

constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFat = 0xFFFFFFFD;
constexpr int kSector = 512;

void put16(QByteArray& b, int at, uint16_t v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, uint32_t v) { qToLittleEndian(v, b.data() + at); }

// Pads with zero bytes up to the next multiple of unit, so 100 bytes with unit 64 become 128;
// empty data stays empty.
QByteArray padded(QByteArray data, int unit)
{
    if (data.size() % unit)
        data.append(QByteArray(unit - data.size() % unit, '\0'));
    return data;
}

}  // namespace

QByteArray CompoundFileWriter::bytes() const
{
    // The mini stream and its table.
    QByteArray mini;
    std::vector<uint32_t> miniFat;
    std::vector<uint32_t> miniStart(streams_.size(), kEnd);
    for (size_t i = 0; i < streams_.size(); ++i) {
        const QByteArray& data = streams_[i].second;
        // An empty stream takes no mini sectors and keeps kEnd as its start.
        if (data.size() >= 4096 || data.isEmpty())
            continue;
        const uint32_t first = uint32_t(mini.size() / 64);
        const QByteArray p = padded(data, 64);
        const uint32_t n = uint32_t(p.size() / 64);
        for (uint32_t k = 0; k < n; ++k)
            miniFat.push_back(k + 1 < n ? first + k + 1 : kEnd);
        miniStart[i] = first;
        mini += p;
    }
    QByteArray miniFatBytes(int(miniFat.size() * 4), '\0');
    for (size_t k = 0; k < miniFat.size(); ++k)
        put32(miniFatBytes, int(k * 4), miniFat[k]);

    // The regular sectors: directory, mini table, mini stream, then the large streams.
    const int entries = int(streams_.size()) + 1;
    QByteArray directory(((entries + 3) / 4) * kSector, '\0');
    std::vector<QByteArray> blocks{directory, padded(miniFatBytes, kSector), padded(mini, kSector)};
    for (const auto& [name, data] : streams_)
        blocks.push_back(data.size() >= 4096 ? padded(data, kSector) : QByteArray());
    int dataSectors = 0;
    for (const QByteArray& b : blocks)
        dataSectors += int(b.size() / kSector);
    int fatSectors = 1;
    // The table needs one 4-byte entry for each data sector and each table sector, 128 to a
    // sector. For example, 200 data sectors need 2 table sectors, since 128 < 201 but 256 >= 202.
    while (fatSectors * (kSector / 4) < dataSectors + fatSectors)
        ++fatSectors;

    std::vector<uint32_t> fat(size_t(fatSectors) * (kSector / 4), kFree);
    for (int s = 0; s < fatSectors; ++s)
        fat[size_t(s)] = kFat;
    std::vector<uint32_t> starts;
    // The table sectors take numbers from 0, so the blocks' sectors are numbered after them, in
    // the order they are written out.
    uint32_t next = uint32_t(fatSectors);
    for (const QByteArray& b : blocks) {
        const uint32_t n = uint32_t(b.size() / kSector);
        starts.push_back(n ? next : kEnd);
        for (uint32_t k = 0; k < n; ++k)
            fat[next + k] = k + 1 < n ? next + k + 1 : kEnd;
        next += n;
    }

    // Directory entries: the root, then each stream as the right sibling of the one before.
    auto entry = [&](int index, const QString& name, int type, uint32_t start, uint32_t size, uint32_t right,
                     uint32_t child) {
        const int at = index * 128;
        for (int k = 0; k < name.size(); ++k)
            put16(directory, at + 2 * k, name[k].unicode());
        put16(directory, at + 0x40, uint16_t((name.size() + 1) * 2));
        directory[at + 0x42] = char(type);
        directory[at + 0x43] = 1;
        put32(directory, at + 0x44, kFree);
        put32(directory, at + 0x48, right);
        put32(directory, at + 0x4C, child);
        put32(directory, at + 0x74, start);
        put32(directory, at + 0x78, size);
    };
    for (int i = entries; i < directory.size() / 128; ++i) {
        put32(directory, i * 128 + 0x44, kFree);
        put32(directory, i * 128 + 0x48, kFree);
        put32(directory, i * 128 + 0x4C, kFree);
    }
    // The root's start is the mini stream's first sector and its size is the mini stream's length;
    // its child is entry 1, the first stream.
    entry(0, QStringLiteral("Root Entry"), 5, mini.isEmpty() ? kEnd : starts[2], uint32_t(mini.size()), kFree,
          streams_.empty() ? kFree : 1);
    for (size_t i = 0; i < streams_.size(); ++i) {
        const QByteArray& data = streams_[i].second;
        const uint32_t start = data.size() >= 4096 ? starts[3 + i] : miniStart[i];
        entry(int(i) + 1, streams_[i].first, 2, start, uint32_t(data.size()),
              i + 1 < streams_.size() ? uint32_t(i + 2) : kFree, kFree);
    }
    // blocks[0] is a copy taken before the entries were written, so the filled directory must
    // replace it.
    blocks[0] = directory;

    QByteArray header(kSector, '\0');
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int k = 0; k < 8; ++k)
        header[k] = char(signature[k]);
    put16(header, 0x18, 0x003E);
    put16(header, 0x1A, 3);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, uint32_t(fatSectors));
    put32(header, 0x30, starts[0]);
    put32(header, 0x38, 4096);
    put32(header, 0x3C, miniFat.empty() ? kEnd : starts[1]);
    put32(header, 0x40, uint32_t(miniFatBytes.size() + kSector - 1) / kSector);
    put32(header, 0x44, kEnd);
    // Lists the table sectors by number; as laid out above, they are 0 through fatSectors - 1.
    for (int k = 0; k < 109; ++k)
        put32(header, 0x4C + 4 * k, k < fatSectors ? uint32_t(k) : kFree);

    QByteArray out = header;
    QByteArray fatBytes(int(fat.size() * 4), '\0');
    for (size_t k = 0; k < fat.size(); ++k)
        put32(fatBytes, int(k * 4), fat[k]);
    out += fatBytes;
    for (const QByteArray& b : blocks)
        out += b;
    return out;
}

}  // namespace ms::test
