#pragma once

// How a dynaset's rows come to the "ZH" text order and their ties to the order they were
// written; not for the windows.

#include "store/dao/SqlTranslator.h"
#include "store/dao/Value.h"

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

// RestoreTextOrder, then the rows equal in every key of `ties` (they stand together once the
// texts are in order) sorted by their row numbers. The rows move in place.
void PutInOrder(RowStore& rows, int columns, const std::vector<OrderKey>& textKeys, const RowNumbers& ties);

}  // namespace ms::dao
