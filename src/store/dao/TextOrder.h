#pragma once

// How a dynaset's rows come to the "ZH" text order and their ties to the order they were
// written; not for the windows.

#include "store/dao/SqlTranslator.h"
#include "store/dao/Value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ms::dao {

class RowStore;

// Compares two values of one key as the order wants them: Null first, texts by ZhCompare, other
// kinds as the file orders them (numbers, date-times, bytes).
int CompareKeyValues(const Value& a, const Value& b, bool text);
// Whether two values of one key are equal: texts under NOCASE, which the text order agrees with.
bool EqualKeyValues(const Value& a, const Value& b);

// The rows (`columns` fields each) as the file ordered them by `keys`, text keys under NOCASE,
// put in the order of the same keys with texts in the "ZH" order. Texts equal under NOCASE are
// equal under "ZH" too, so only texts the two orders place differently move: each adjacent pair
// is checked, and where one is out of order the rows that share its keys before the first text
// key are put in order again: the rows of each value of a text key stand together in the file's
// order, so those groups are sorted by their one value, and rows of equal keys keep the file's
// order.
void RestoreTextOrder(RowStore& rows, int columns, const std::vector<OrderKey>& keys);

// What puts the rows that tie on every key of a statement's order in the order they were
// written: every key, as fields read, and each row's row numbers (`perRow` a row, one row's after
// the other's, its first source's first), compared in turn.
struct RowNumbers
{
    std::vector<OrderKey> keys;
    const std::vector<std::int64_t>* numbers = nullptr;
    int perRow = 0;
};

// Puts the rows that tie on every key of a statement's order in the order of their row numbers,
// where the file gave them (rows equal in every key stand together there): the numbers of
// adjacent rows are compared, the keys only where the numbers go down (most runs of ties come in
// order: an index holds its equal keys so), and only a run of ties whose numbers go down is put in
// order, in place. A reader calls it as the rows come, so that the rows it moves are those it has
// just read.
class TieRuns
{
public:
    TieRuns() = default;
    // Every key, as fields read, and the row numbers a row.
    TieRuns(std::vector<OrderKey> keys, int perRow);

    bool empty() const { return keys_.empty() || perRow_ == 0; }
    // A number of the row read last (`perRow` a row, its first source's first).
    void addNumber(std::int64_t number) { numbers_.push_back(number); }
    // The rows read so far (`columns` fields each), each with its numbers: the runs of ties that
    // end before the last row read put in order, and their numbers let go; with `all`, every run.
    void putInOrder(RowStore& rows, size_t columns, bool all);

private:
    std::vector<OrderKey> keys_;
    size_t perRow_ = 0;
    size_t done_ = 0;  // the rows in their places; a run of ties starts after them
    std::vector<std::int64_t> numbers_;  // those of the rows after them
    std::vector<size_t> order_;
    std::vector<std::uint32_t> places_;
    std::vector<Value> held_;
};

// The rows equal in every key of `ties` put in the order of their row numbers (TieRuns), then
// RestoreTextOrder, which keeps the order of equal keys. The rows move in place.
void PutInOrder(RowStore& rows, int columns, const std::vector<OrderKey>& textKeys, const RowNumbers& ties);

}  // namespace ms::dao
