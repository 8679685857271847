#include "store/dao/TextOrder.h"

#include "store/dao/RecordsetImpl.h"
#include "store/dao/ZhCollation.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ms::dao {

namespace {

int sign(long long v) { return (v > 0) - (v < 0); }

// The file's classes of values in its order: Null, numbers, texts (dates are texts), bytes.
int storageClass(Value::Kind k)
{
    switch (k) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Currency:
    case Value::Kind::Integer:
    case Value::Kind::Long: return 1;
    case Value::Kind::Text:
    case Value::Kind::DateTime: return 2;
    case Value::Kind::Binary: return 3;
    }
    return 0;
}

// A number as the file holds it: Currency scaled, the others as they are.
long long stored(const Value& v) { return v.kind() == Value::Kind::Currency ? v.toCurrency().raw() : v.toLong(); }

int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    return c != 0 ? (c > 0) - (c < 0) : sign(a.size() - b.size());
}

}  // namespace

bool EqualKeyValues(const Value& a, const Value& b)
{
    if (a.kind() == Value::Kind::Text && b.kind() == Value::Kind::Text) {
        const QString x = a.toText(), y = b.toText();
        if (x.size() != y.size())
            return false;
        // Equal under NOCASE is equal in the text order: A-Z folded, nothing else.
        for (qsizetype i = 0; i < x.size(); ++i) {
            const char16_t u = x[i].unicode(), v = y[i].unicode();
            if (u != v && !((u | 0x20) == (v | 0x20) && (u | 0x20) >= u'a' && (u | 0x20) <= u'z'))
                return false;
        }
        return true;
    }
    return CompareKeyValues(a, b, false) == 0;
}

int CompareKeyValues(const Value& a, const Value& b, bool text)
{
    const int ca = storageClass(a.kind()), cb = storageClass(b.kind());
    if (ca != cb || ca == 0)
        return sign(ca - cb);
    switch (ca) {
    case 1: return sign(stored(a) - stored(b));
    case 2:
        if (a.kind() == Value::Kind::DateTime && b.kind() == Value::Kind::DateTime) {
            if (a.datePart() != b.datePart())
                return a.datePart() < b.datePart() ? -1 : 1;
            return sign(a.secondsOfDay() - b.secondsOfDay());
        }
        if (text)
            return ZhCompare(a.toText(), b.toText());
        return sign(QString::compare(a.toText(), b.toText(), Qt::CaseSensitive));
    default: return compareBytes(a.toBinary(), b.toBinary());
    }
}

namespace {

// Where each place's row comes from: order[place] is the row the file gave there.
using Order = std::vector<size_t>;

const Value& fieldOf(const RowStore& rows, size_t columns, size_t row, const OrderKey& k)
{
    return rows.at(row * columns + size_t(k.column));
}

// The rows of the runs the text order places otherwise than the file put in the text order;
// whether any moved.
bool putTextsInOrder(const RowStore& rows, size_t columns, const std::vector<OrderKey>& keys, Order& order)
{
    const size_t n = order.size();
    auto field = [&](size_t row, const OrderKey& k) -> const Value& { return fieldOf(rows, columns, row, k); };
    auto compare = [&](size_t x, size_t y, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const int c = CompareKeyValues(field(x, keys[i]), field(y, keys[i]), keys[i].text);
            if (c != 0)
                return keys[i].descending ? -c : c;
        }
        return 0;
    };
    // The keys before the first text key keep the file's order; only runs of rows equal in them
    // can be out of order.
    const size_t lead = size_t(std::find_if(keys.begin(), keys.end(), [](const OrderKey& k) { return k.text; }) - keys.begin());
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 1; i < n; ++i) {
        if (compare(i - 1, i, 0, lead) != 0 || compare(i - 1, i, lead, keys.size()) <= 0)
            continue;
        size_t first = i - 1, last = i + 1;
        while (first > 0 && compare(first - 1, i, 0, lead) == 0)
            --first;
        while (last < n && compare(i, last, 0, lead) == 0)
            ++last;
        runs.emplace_back(first, last);
        i = last;
    }
    for (const auto& [first, last] : runs) {
        // Key by key, each stretch of rows equal in the keys before is cut where the key's value
        // changes: rows of one value stand together in the file's order, so only those groups move,
        // a text key's by the collator's order of their one value, each group keeping its rows'
        // order for the keys after.
        std::vector<std::pair<size_t, size_t>> stretches{{first, last}};
        for (size_t k = lead; k < keys.size() && !stretches.empty(); ++k) {
            const OrderKey& key = keys[k];
            std::vector<std::pair<size_t, size_t>> next;
            for (const auto& [from, to] : stretches) {
                std::vector<std::pair<size_t, size_t>> groups;
                for (size_t p = from; p < to;) {
                    size_t q = p + 1;
                    while (q < to && EqualKeyValues(field(order[p], key), field(order[q], key)))
                        ++q;
                    groups.emplace_back(p, q);
                    p = q;
                }
                if (key.text && groups.size() > 1) {
                    std::vector<QByteArray> sortKeys(groups.size());
                    std::vector<size_t> g(groups.size());
                    for (size_t i = 0; i < groups.size(); ++i) {
                        g[i] = i;
                        const Value& v = field(order[groups[i].first], key);
                        if (!v.isNull())
                            sortKeys[i] = ZhSortKey(v.toText());
                    }
                    std::stable_sort(g.begin(), g.end(), [&](size_t x, size_t y) {
                        const bool nx = field(order[groups[x].first], key).isNull();
                        const bool ny = field(order[groups[y].first], key).isNull();
                        // Null first, as the file orders it.
                        const int c = nx || ny ? int(ny) - int(nx) : compareBytes(sortKeys[x], sortKeys[y]);
                        return key.descending ? c > 0 : c < 0;
                    });
                    std::vector<size_t> moved;
                    moved.reserve(to - from);
                    std::vector<std::pair<size_t, size_t>> placed;
                    for (size_t i : g) {
                        placed.emplace_back(from + moved.size(), from + moved.size() + groups[i].second - groups[i].first);
                        moved.insert(moved.end(), order.begin() + std::ptrdiff_t(groups[i].first),
                                     order.begin() + std::ptrdiff_t(groups[i].second));
                    }
                    std::copy(moved.begin(), moved.end(), order.begin() + std::ptrdiff_t(from));
                    groups = std::move(placed);
                }
                for (const auto& group : groups)
                    if (group.second - group.first > 1)
                        next.push_back(group);
            }
            stretches = std::move(next);
        }
    }
    return !runs.empty();
}

// The rows equal in every key sorted by their row numbers; whether any moved.
bool putTiesInOrder(const RowStore& rows, size_t columns, const RowNumbers& ties, Order& order)
{
    const size_t n = order.size();
    const size_t per = size_t(ties.perRow);
    if (ties.keys.empty() || per == 0 || !ties.numbers || ties.numbers->size() != n * per)
        return false;
    const std::vector<std::int64_t>& numbers = *ties.numbers;
    auto earlier = [&](size_t x, size_t y) {
        return std::lexicographical_compare(
            numbers.begin() + std::ptrdiff_t(x * per), numbers.begin() + std::ptrdiff_t(x * per + per),
            numbers.begin() + std::ptrdiff_t(y * per), numbers.begin() + std::ptrdiff_t(y * per + per));
    };
    bool moved = false;
    for (size_t p = 0; p < n;) {
        size_t q = p + 1;
        while (q < n && std::all_of(ties.keys.begin(), ties.keys.end(), [&](const OrderKey& k) {
                   return EqualKeyValues(fieldOf(rows, columns, order[p], k), fieldOf(rows, columns, order[q], k));
               }))
            ++q;
        const auto from = order.begin() + std::ptrdiff_t(p), to = order.begin() + std::ptrdiff_t(q);
        if (q - p > 1 && !std::is_sorted(from, to, earlier)) {
            std::stable_sort(from, to, earlier);
            moved = true;
        }
        p = q;
    }
    return moved;
}

// Each row moved once to its place, following the cycles of the order.
void moveRows(RowStore& rows, size_t columns, const Order& order)
{
    std::vector<char> placed(order.size(), 0);
    std::vector<Value> held(columns);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == start)
            continue;
        for (size_t c = 0; c < columns; ++c)
            held[c] = std::move(rows.at(start * columns + c));
        size_t place = start;
        for (size_t from = order[place]; from != start; place = from, from = order[place]) {
            for (size_t c = 0; c < columns; ++c)
                rows.at(place * columns + c) = std::move(rows.at(from * columns + c));
            placed[place] = 1;
        }
        for (size_t c = 0; c < columns; ++c)
            rows.at(place * columns + c) = std::move(held[c]);
        placed[place] = 1;
    }
}

}  // namespace

void RestoreTextOrder(RowStore& rows, int columns, const std::vector<OrderKey>& keys)
{
    PutInOrder(rows, columns, keys, {});
}

void PutInOrder(RowStore& rows, int columns, const std::vector<OrderKey>& textKeys, const RowNumbers& ties)
{
    if (columns <= 0 || (textKeys.empty() && ties.keys.empty()))
        return;
    const size_t width = size_t(columns);
    Order order(rows.size() / width);
    for (size_t r = 0; r < order.size(); ++r)
        order[r] = r;
    bool moved = !textKeys.empty() && putTextsInOrder(rows, width, textKeys, order);
    moved = putTiesInOrder(rows, width, ties, order) || moved;
    if (moved)
        moveRows(rows, width, order);
}

}  // namespace ms::dao
