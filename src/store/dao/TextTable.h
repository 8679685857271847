#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ms::dao {

// Distinct texts (UTF-8 bytes) with a value each: open addressing over their hashes, the bytes
// kept one after the other, so that a look-up touches two arrays and no node of its own.
template <class V>
class TextTable
{
public:
    static std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

    std::size_t size() const { return entries_.size(); }
    // The bytes of the texts kept: a caller bounds them (and so the offsets, 32 bits).
    std::size_t bytes() const { return bytes_.size(); }

    // The value kept for the text, or null. Valid until the next keep or clear.
    const V* find(std::string_view text, std::uint64_t hash) const
    {
        if (places_.empty())
            return nullptr;
        const std::size_t mask = places_.size() - 1;
        for (std::size_t s = placeOf(hash);; s = (s + 1) & mask) {
            const std::uint32_t at = places_[s];
            if (at == 0)
                return nullptr;
            const Entry& e = entries_[at - 1];
            if (e.hash == hash && e.size == text.size()
                && std::memcmp(bytes_.data() + e.offset, text.data(), text.size()) == 0)
                return &e.value;
        }
    }

    // A text not kept yet; the places grow to four per text at least.
    const V& keep(std::string_view text, std::uint64_t hash, V value)
    {
        entries_.push_back({hash, std::uint32_t(bytes_.size()), std::uint32_t(text.size()), std::move(value)});
        bytes_.append(text);
        if (entries_.size() * 4 > places_.size()) {
            placeBits_ = places_.empty() ? FirstPlaceBits : placeBits_ + 1;
            places_.assign(std::size_t(1) << placeBits_, 0);
            for (std::size_t e = 0; e < entries_.size(); ++e)
                place(e);
        } else {
            place(entries_.size() - 1);
        }
        return entries_.back().value;
    }

    void clear() { *this = TextTable(); }

private:
    static constexpr int FirstPlaceBits = 8;

    struct Entry
    {
        std::uint64_t hash;
        std::uint32_t offset;
        std::uint32_t size;
        V value;
    };

    std::size_t placeOf(std::uint64_t hash) const { return std::size_t(hash >> (64 - placeBits_)); }

    void place(std::size_t entry)
    {
        const std::size_t mask = places_.size() - 1;
        std::size_t s = placeOf(entries_[entry].hash);
        while (places_[s] != 0)
            s = (s + 1) & mask;
        places_[s] = std::uint32_t(entry + 1);
    }

    int placeBits_ = 0;
    std::vector<std::uint32_t> places_;  // entry index + 1, 0 for none
    std::vector<Entry> entries_;
    std::string bytes_;
};

}  // namespace ms::dao
