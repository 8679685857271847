/*
 * Reads a compound file held wholly in memory and writes a minimal one. The constructor checks the
 * header, gathers the allocation table's sectors from the header and any DIFAT chain, reads every
 * directory entry and, when there is a mini table, loads it with the root's stream. stream() then
 * finds an entry by name and follows its chain, either through the mini table in 64-byte pieces or
 * through the main table, and checks the chain against the stated size. holding() builds the
 * opposite direction: a single-stream file with no mini stream and no DIFAT. Every read goes
 * through bounds-checked helpers that raise Damaged.
 */
#include "workbook/CompoundFile.h"

#include "workbook/WorkbookError.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace ms {

namespace {

// Marker values kept in table slots instead of a next-sector number; the reader refuses the free,
// table and DIFAT markers inside a chain.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

[[noreturn]] void damaged() { RaiseWorkbookError(WorkbookFault::Damaged); }

// Reads little-endian and raises Damaged rather than reading past the bytes, so a table or
// directory offset taken from the file cannot overrun the buffer.
uint32_t u32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        damaged();
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        damaged();
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

bool CompoundFile::hasSignature(const QByteArray& head)
{
    return head.size() >= 8 && std::memcmp(head.constData(), kSignature, 8) == 0;
}

QByteArray CompoundFile::holding(const QString& name, const QByteArray& stream)
{
    // Sectors: the allocation table, the directory, then the stream.
    constexpr int kSector = 4096;
    constexpr uint32_t perSector = kSector / 4;
    const uint32_t streamSectors = uint32_t((stream.size() + kSector - 1) / kSector);
    // The table needs one slot for each sector it covers, its own sectors included. With 1024
    // slots to a sector, a 5000-sector stream needs 5 table sectors: 5 + 1 + 5000 = 5006 slots fit
    // in 5120.
    uint32_t fatSectors = 1;
    while (fatSectors * perSector < fatSectors + 1 + streamSectors)
        ++fatSectors;
    // Only the header's 109 slots are written, so a file that would need more table sectors is
    // refused.
    if (fatSectors > 109)
        RaiseWorkbookError(WorkbookFault::TooLarge);
    const uint32_t directory = fatSectors;
    const uint32_t first = directory + 1;

    // One header sector, then the table, the directory and the stream. Sector s begins at (s + 1)
    // * 4096 because the header comes first.
    QByteArray out(qsizetype(kSector) * (1 + first + streamSectors), '\0');
    auto put16 = [&](qsizetype at, uint16_t v) { qToLittleEndian(v, out.data() + at); };
    auto put32 = [&](qsizetype at, uint32_t v) { qToLittleEndian(v, out.data() + at); };
    auto sector = [&](uint32_t s) { return qsizetype(s + 1) * kSector; };

    std::memcpy(out.data(), kSignature, 8);
    put16(0x18, 0x003E);
    put16(0x1A, 4);
    put16(0x1C, 0xFFFE);
    // 0x1E holds the sector shift (12 for 4096 bytes), which the reader requires to be 9 or 12.
    // The reader also requires 0x20 to be 6.
    put16(0x1E, 12);
    put16(0x20, 6);
    put32(0x28, 1);
    put32(0x2C, fatSectors);
    put32(0x30, directory);
    put32(0x38, 0);  // no stream is small enough for a mini stream
    // A mini cutoff of 0 makes the reader's size < cutoff test fail for every stream, so every
    // stream goes through the main table. Neither a mini table nor a DIFAT chain is started.
    put32(0x3C, kEndOfChain);
    put32(0x44, kEndOfChain);
    // The first fatSectors header slots name sectors 0 onward; the rest are free, as the reader
    // requires of slots past the count.
    for (uint32_t k = 0; k < 109; ++k)
        put32(0x4C + 4 * k, k < fatSectors ? k : kFree);

    // Slot k describes sector k. Table sectors are marked as such, the directory is a one-sector
    // chain, each stream sector points to the next with the last ending the chain, and every other
    // slot is free.
    for (uint32_t k = 0; k < fatSectors * perSector; ++k) {
        uint32_t next = kFree;
        if (k < fatSectors)
            next = kFatSector;
        else if (k == directory)
            next = kEndOfChain;
        else if (k >= first && k < first + streamSectors)
            next = k + 1 < first + streamSectors ? k + 1 : kEndOfChain;
        put32(sector(k / perSector) + 4 * (k % perSector), next);
    }

    // The root, with the stream its only child; the other entries of the sector unused.
    const qsizetype dir = sector(directory);
    // Fields 0x44, 0x48 and 0x4C of all 32 entries in the directory sector start as kFree;
    // afterwards only the root's 0x4C is set, to entry 1.
    for (int i = 0; i < kSector / 128; ++i)
        for (int field : {0x44, 0x48, 0x4C})
            put32(dir + i * 128 + field, kFree);
    auto entry = [&](int index, const QString& entryName, char type, uint32_t start, uint32_t size) {
        const qsizetype at = dir + index * 128;
        // Names are cut at 31 UTF-16 units. The terminating zero unit comes from the zero-filled
        // buffer, and 0x40 counts it in bytes: "Root Entry" has 10 units, so 22.
        for (int k = 0; k < entryName.size() && k < 31; ++k)
            put16(at + 2 * k, entryName[k].unicode());
        put16(at + 0x40, uint16_t((std::min<qsizetype>(entryName.size(), 31) + 1) * 2));
        out[at + 0x42] = type;
        out[at + 0x43] = 1;
        put32(at + 0x74, start);
        put32(at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEndOfChain, 0);
    put32(dir + 0x4C, 1);
    // An empty stream gets no sectors and starts at end of chain.
    entry(1, name, 2, streamSectors ? first : kEndOfChain, uint32_t(stream.size()));
    std::memcpy(out.data() + sector(first), stream.constData(), size_t(stream.size()));
    return out;
}

uint32_t CompoundFile::sectorCount() const
{
    // Counts the sectors after the header, with a cut-short last one counted too. A 1600-byte file
    // with 512-byte sectors has (1600 - 512) / 512 = 2 whole sectors plus 64 bytes over, so 3.
    return uint32_t((bytes_.size() - sectorSize_) / sectorSize_ + ((bytes_.size() % sectorSize_) ? 1 : 0));
}

CompoundFile::CompoundFile(QByteArray bytes) : bytes_(std::move(bytes))
{
    if (bytes_.size() < 512 || !hasSignature(bytes_))
        RaiseWorkbookError(WorkbookFault::UnknownFormat);
    const uint16_t shift = u16(bytes_, 0x1E);
    if (shift != 9 && shift != 12)
        damaged();
    sectorSize_ = 1 << shift;
    if (u16(bytes_, 0x20) != 6)
        damaged();
    // With 4096-byte sectors, the file must hold at least the whole header sector.
    if (bytes_.size() < sectorSize_)
        damaged();
    miniCutoff_ = u32(bytes_, 0x38);
    const uint32_t sectors = sectorCount();

    // The sectors of the allocation table: 109 in the header, the rest in a chain of its own
    // (DIFAT). The slots past the count must be free and the chain exactly as long as the header
    // says: other readers take every slot and follow the stated length, so a table this reader
    // would build differently is refused.
    std::vector<uint32_t> fatSectors;
    const uint32_t fatCount = u32(bytes_, 0x2C);
    // A table larger than the file is refused; this also bounds the gathering loops that follow.
    if (fatCount > sectors)
        damaged();
    for (int i = 0; i < 109; ++i) {
        const uint32_t s = u32(bytes_, 0x4C + 4 * i);
        if (fatSectors.size() < fatCount)
            fatSectors.push_back(s);
        else if (s != kFree)
            damaged();
    }
    const uint32_t difatCount = u32(bytes_, 0x48);
    uint32_t difatSeen = 0;
    uint32_t difat = u32(bytes_, 0x44);
    // Each DIFAT sector holds sectorSize / 4 - 1 table sector numbers (127 with 512-byte sectors).
    // Its last slot names the next DIFAT sector.
    const int perDifat = sectorSize_ / 4 - 1;
    while (fatSectors.size() < fatCount && difat != kEndOfChain && difat != kFree) {
        // Counting DIFAT sectors against the stated count stops a chain that loops back on itself.
        if (difat >= sectors || ++difatSeen > difatCount)
            damaged();
        const qsizetype base = qsizetype(difat + 1) * sectorSize_;
        for (int i = 0; i < perDifat; ++i) {
            const uint32_t s = u32(bytes_, base + 4 * i);
            if (fatSectors.size() < fatCount)
                fatSectors.push_back(s);
            else if (s != kFree)
                damaged();
        }
        difat = u32(bytes_, base + 4 * perDifat);
    }
    // A DIFAT chain that ends before all table sectors are found, or one whose length differs from
    // the header's, is refused.
    if (fatSectors.size() != fatCount || difatSeen != difatCount)
        damaged();
    fat_.reserve(size_t(fatCount) * size_t(sectorSize_ / 4));
    for (uint32_t s : fatSectors) {
        if (s >= sectors)
            damaged();
        const qsizetype base = qsizetype(s + 1) * sectorSize_;
        for (int i = 0; i < sectorSize_ / 4; ++i)
            fat_.push_back(u32(bytes_, base + 4 * i));
    }

    // The directory: 128 bytes an entry.
    const QByteArray directory = sectorChain(u32(bytes_, 0x30), 0);
    // The directory was read with size 0, so its whole chain is taken; a partial entry at the end
    // is ignored.
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        Entry e;
        // The name length is given in bytes and includes the zero unit. It is capped at 64, so at
        // most 31 characters are read; 22 gives 10.
        const int nameBytes = std::min<int>(u16(directory, at + 0x40), 64);
        const int chars = std::max(0, nameBytes / 2 - 1);
        for (int i = 0; i < chars; ++i)
            e.name += QChar(u16(directory, at + 2 * i));
        e.type = static_cast<unsigned char>(directory[at + 0x42]);
        e.start = u32(directory, at + 0x74);
        e.size = u32(directory, at + 0x78);
        // Only files with 4096-byte sectors take the upper 32 bits of an entry's size; with
        // 512-byte sectors those bits are ignored.
        if (sectorSize_ == 4096)
            e.size |= uint64_t(u32(directory, at + 0x7C)) << 32;
        entries_.push_back(e);
    }
    // Entry 0 must be the root, since its start and size locate the mini stream.
    if (entries_.empty() || entries_[0].type != 5)
        damaged();

    // The small streams live in the root's stream, in 64-byte pieces of their own table.
    const uint32_t miniFatStart = u32(bytes_, 0x3C);
    // The mini table and the root's stream, which holds the mini sectors, are loaded only when the
    // header names a mini table.
    if (miniFatStart != kEndOfChain && miniFatStart != kFree) {
        const QByteArray table = sectorChain(miniFatStart, 0);
        for (qsizetype at = 0; at + 4 <= table.size(); at += 4)
            miniFat_.push_back(u32(table, at));
        miniStream_ = sectorChain(entries_[0].start, entries_[0].size);
    }
}

// Follows a chain through table from start, taking unit-sized pieces of source at sourceOffset + s
// * unit. The main table uses an offset of one sector to skip the header; the mini table uses
// 64-byte pieces at offset 0. Size 0 reads to the end of the chain. Otherwise the chain must reach
// size and end exactly at the piece that does.
QByteArray CompoundFile::chain(const std::vector<uint32_t>& table, uint32_t start, int unit,
                               const QByteArray& source, int sourceOffset, uint64_t size) const
{
    QByteArray out;
    if (size > uint64_t(source.size()))
        damaged();
    uint32_t s = start;
    // No chain can have more links than the table has slots or the source has pieces, so the step
    // count turns a looping chain into Damaged.
    const uint32_t units = uint32_t(std::min<size_t>(table.size(), (source.size() - sourceOffset) / unit + 1));
    for (uint32_t steps = 0; s != kEndOfChain; ++steps) {
        if (s >= table.size() || steps > units || s == kFree || s == kFatSector || s == kDifatSector)
            damaged();
        const qsizetype at = sourceOffset + qsizetype(s) * unit;
        if (at < 0 || at + unit > source.size()) {
            // The last sector of a file may be cut short.
            if (at < 0 || at >= source.size())
                damaged();
            out.append(source.constData() + at, source.size() - at);
        } else {
            out.append(source.constData() + at, unit);
        }
        // Stops at the piece that reaches the size; s is then the stream's last sector and is
        // checked below.
        if (size > 0 && uint64_t(out.size()) >= size)
            break;
        s = table[s];
    }
    // A 1000-byte stream in 512-byte sectors takes 2 pieces (1024 bytes). Its second sector's slot
    // must be end of chain, and the result is then cut to 1000.
    if (size > 0) {
        // A chain that runs on past the stated size belongs to a stream whose size or chain was
        // changed: either way, not the stream that was written.
        if (uint64_t(out.size()) < size || table[s] != kEndOfChain)
            damaged();
        out.truncate(qsizetype(size));
    }
    return out;
}

QByteArray CompoundFile::sectorChain(uint32_t start, uint64_t size) const
{
    return chain(fat_, start, sectorSize_, bytes_, sectorSize_, size);
}

// Returns the first stream entry whose name matches without regard to case. Storages and the root
// are passed over, and among duplicate names the earlier entry wins.
const CompoundFile::Entry* CompoundFile::find(const QString& name) const
{
    for (const Entry& e : entries_)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool CompoundFile::hasStream(const QString& name) const { return find(name) != nullptr; }

QByteArray CompoundFile::stream(const QString& name) const
{
    const Entry* e = find(name);
    // A missing stream and an empty one both give empty bytes.
    if (!e || e->size == 0)
        return QByteArray();
    // Streams below the cutoff are read from the mini stream in 64-byte pieces. Without a mini
    // table, miniStream_ is empty, so any such stream raises Damaged.
    if (e->size < miniCutoff_)
        return chain(miniFat_, e->start, 64, miniStream_, 0, e->size);
    return sectorChain(e->start, e->size);
}

}  // namespace ms
