#pragma once

// How a dynaset's rows come to the "ZH" text order; not for the windows.

#include "store/dao/SqlTranslator.h"
#include "store/dao/Value.h"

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

}  // namespace ms::dao
