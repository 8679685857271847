#pragma once

#include "store/dao/Value.h"

#include <cstddef>
#include <vector>

namespace ms::dao {

// The fields of a dynaset's rows, one after the other, held in blocks: reading a large result
// moves nothing and touches its memory once, and a reader can take the rows over whole.
class RowStore
{
public:
    void append(Value&& v)
    {
        if (blocks_.empty() || blocks_.back().size() == kBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlock);
        }
        blocks_.back().push_back(std::move(v));
        ++size_;
    }
    const Value& at(std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    Value& at(std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    std::size_t size() const { return size_; }
    // Every value in order, as they lie in memory.
    template <class F>
    void forEach(F&& f) const
    {
        for (const std::vector<Value>& block : blocks_)
            for (const Value& v : block)
                f(v);
    }
    bool empty() const { return size_ == 0; }
    void clear()
    {
        blocks_.clear();
        size_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 2048;
    std::vector<std::vector<Value>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace ms::dao
