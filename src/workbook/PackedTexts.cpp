/*
 * Appends each text to the last block when it fits, otherwise to a new block of kBlockUnits or of
 * the text's length if that is larger. It records the block, offset and length so that operator[]
 * can return a view into the block without copying.
 */
#include "workbook/PackedTexts.h"

#include <algorithm>
#include <cstring>

namespace ms {

void PackedTexts::add(QStringView text)
{
    const auto length = std::size_t(text.size());
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < length) {
        // A text longer than a block has one of its own.
        const std::size_t capacity = std::max(kBlockUnits, length);
        blocks_.push_back({std::make_unique_for_overwrite<char16_t[]>(capacity), capacity, 0});
    }
    Block& b = blocks_.back();
    std::memcpy(b.units.get() + b.used, text.utf16(), length * sizeof(char16_t));
    places_.push_back({std::uint32_t(blocks_.size() - 1), std::uint32_t(b.used), std::uint32_t(length)});
    b.used += length;
}

void PackedTexts::clear()
{
    blocks_.clear();
    places_.clear();
}

}  // namespace ms
