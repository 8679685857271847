#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace ms {

// Texts (or any runs of 16-bit units) kept one after the other in blocks of a megabyte and reached
// by their number: a few bytes each beyond their characters, where a QString costs a header, an
// allocation of its own and its rounding. A text is never split between blocks, and a block is
// never moved once made, so the memory is what the texts take and grows by a block at a time.
class PackedTexts
{
public:
    void add(QStringView text);
    std::size_t size() const { return places_.size(); }
    bool empty() const { return places_.empty(); }
    QStringView operator[](std::size_t i) const
    {
        const Place& p = places_[i];
        return QStringView(blocks_[p.block].units.get() + p.offset, qsizetype(p.length));
    }
    void clear();

private:
    static constexpr std::size_t kBlockUnits = std::size_t(1) << 19;

    struct Block
    {
        std::unique_ptr<char16_t[]> units;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    struct Place
    {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<Block> blocks_;
    std::deque<Place> places_;  // grows by chunks, never copied whole
};

}  // namespace ms
