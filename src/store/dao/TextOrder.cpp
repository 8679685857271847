#include "store/dao/TextOrder.h"

#include "store/dao/RecordsetImpl.h"
#include "store/dao/ZhCollation.h"

#include <QByteArray>

#include <algorithm>
#include <compare>
#include <cstdint>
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
    // Rows that tie hold the same value mostly, often the same shared text.
    if (a == b)
        return true;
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

// The rows from `first` moved to their places, each once, following the cycles of `order` (its
// places counted from `first`), which is used up.
void moveRows(RowStore& rows, size_t columns, size_t first, Order& order, std::vector<Value>& held)
{
    held.resize(columns);
    auto field = [&](size_t place, size_t c) -> Value& { return rows.at((first + place) * columns + c); };
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        for (size_t c = 0; c < columns; ++c)
            held[c] = std::move(field(start, c));
        size_t place = start;
        for (size_t from = order[place]; from != start; from = order[place]) {
            for (size_t c = 0; c < columns; ++c)
                field(place, c) = std::move(field(from, c));
            order[place] = place;
            place = from;
        }
        for (size_t c = 0; c < columns; ++c)
            field(place, c) = std::move(held[c]);
        order[place] = place;
    }
}

// The rows as the file gave them, put in the text order where they are not in it.
void putTextsInOrder(RowStore& rows, size_t columns, const std::vector<OrderKey>& keys)
{
    const size_t n = rows.size() / columns;
    auto compare = [&](size_t x, size_t y, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const int c =
                CompareKeyValues(fieldOf(rows, columns, x, keys[i]), fieldOf(rows, columns, y, keys[i]), keys[i].text);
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
    if (runs.empty())
        return;

    Order order(n);
    for (size_t r = 0; r < n; ++r)
        order[r] = r;
    auto field = [&](size_t row, const OrderKey& k) -> const Value& { return fieldOf(rows, columns, row, k); };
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
    std::vector<Value> held;
    moveRows(rows, columns, 0, order, held);
}

// Where the rows of a run of ties go by their numbers (`run`: the first row's, `per` a row):
// order[place] is the run's row that comes there, equal numbers in the file's order. With one
// number a row, the numbers of a run mostly fill a narrow range (the rows of a day were written
// one after the other): there each row is put at its number's distance from the smallest instead
// of being compared.
void orderRun(const std::int64_t* run, size_t per, size_t count, Order& order, std::vector<std::uint32_t>& places)
{
    order.resize(count);
    if (per == 1) {
        const auto [low, high] = std::minmax_element(run, run + count);
        const std::uint64_t range = std::uint64_t(*high) - std::uint64_t(*low);
        if (range < 4 * std::uint64_t(count)) {
            places.assign(size_t(range) + 1, 0);
            bool distinct = true;
            for (size_t r = 0; r < count && distinct; ++r) {
                std::uint32_t& at = places[size_t(std::uint64_t(run[r]) - std::uint64_t(*low))];
                distinct = at == 0;
                at = std::uint32_t(r + 1);
            }
            if (distinct) {
                size_t place = 0;
                for (const std::uint32_t at : places)
                    if (at != 0)
                        order[place++] = at - 1;
                return;
            }
        }
    }
    for (size_t r = 0; r < count; ++r)
        order[r] = r;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const auto c = std::lexicographical_compare_three_way(run + x * per, run + x * per + per, run + y * per,
                                                              run + y * per + per);
        return c < 0 || (c == 0 && x < y);
    });
}

// How many rows on from a row tie with it, `limit` at most, where tiesAt(d) tells whether the row
// d rows on does: rows equal in every key stand together, so the last is found by doubling the
// distance and then halving it, not row by row.
template <class TiesAt>
size_t reach(size_t limit, TiesAt&& tiesAt)
{
    size_t in = 0, out = 1;
    while (out <= limit && tiesAt(out)) {
        in = out;
        out *= 2;
    }
    out = std::min(out, limit + 1);
    while (out - in > 1) {
        const size_t middle = in + (out - in) / 2;
        (tiesAt(middle) ? in : out) = middle;
    }
    return in;
}

}  // namespace

TieRuns::TieRuns(std::vector<OrderKey> keys, int perRow) : keys_(std::move(keys)), perRow_(size_t(std::max(perRow, 0)))
{}

void TieRuns::putInOrder(RowStore& rows, size_t columns, bool all)
{
    const size_t per = perRow_;
    if (empty() || columns == 0 || rows.size() / columns <= done_ ||
        numbers_.size() != (rows.size() / columns - done_) * per)
        return;
    const size_t n = rows.size() / columns;
    // The numbers held are those of the rows from done_ on.
    auto numbers = [&](size_t row) { return numbers_.data() + (row - done_) * per; };
    auto earlier = [&](size_t x, size_t y) {
        return std::lexicographical_compare(numbers(x), numbers(x) + per, numbers(y), numbers(y) + per);
    };
    auto tie = [&](size_t x, size_t y) {
        return std::all_of(keys_.begin(), keys_.end(), [&](const OrderKey& k) {
            return EqualKeyValues(fieldOf(rows, columns, x, k), fieldOf(rows, columns, y, k));
        });
    };
    // The last run may go on in rows still to come.
    const size_t end = all ? n : n - 1 - reach(n - 1 - done_, [&](size_t d) { return tie(n - 1 - d, n - 1); });
    for (size_t i = done_ + 1; i < end; ++i) {
        if (!earlier(i, i - 1) || !tie(i - 1, i))
            continue;
        const size_t first = i - 1 - reach(i - 1 - done_, [&](size_t d) { return tie(i - 1 - d, i - 1); });
        const size_t last = i + 1 + reach(end - 1 - i, [&](size_t d) { return tie(i, i + d); });
        orderRun(numbers(first), per, last - first, order_, places_);
        moveRows(rows, columns, first, order_, held_);
        i = last;
    }
    numbers_.erase(numbers_.begin(), numbers_.begin() + std::ptrdiff_t((end - done_) * per));
    done_ = end;
}

void RestoreTextOrder(RowStore& rows, int columns, const std::vector<OrderKey>& keys)
{
    if (columns > 0 && !keys.empty())
        putTextsInOrder(rows, size_t(columns), keys);
}

void PutInOrder(RowStore& rows, int columns, const std::vector<OrderKey>& textKeys, const RowNumbers& ties)
{
    if (columns <= 0)
        return;
    // Rows equal in every key stand together in the file's order and the text order keeps their
    // order, so the ties are put in order first, where the file gave them.
    if (ties.numbers) {
        TieRuns order(ties.keys, ties.perRow);
        for (const std::int64_t number : *ties.numbers)
            order.addNumber(number);
        order.putInOrder(rows, size_t(columns), true);
    }
    RestoreTextOrder(rows, columns, textKeys);
}

}  // namespace ms::dao
