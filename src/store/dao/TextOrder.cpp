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

void RestoreTextOrder(RowStore& rows, int columns, const std::vector<OrderKey>& keys)
{
    if (columns <= 0 || keys.empty())
        return;
    const size_t n = rows.size() / size_t(columns);
    auto field = [&](size_t row, const OrderKey& k) -> const Value& {
        return rows.at(row * size_t(columns) + size_t(k.column));
    };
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
    if (runs.empty())
        return;

    std::vector<size_t> order(n);
    for (size_t r = 0; r < n; ++r)
        order[r] = r;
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
    // The rows moved, not copied, into their places.
    RowStore sorted;
    for (size_t r = 0; r < n; ++r)
        for (int c = 0; c < columns; ++c)
            sorted.append(std::move(rows.at(order[r] * size_t(columns) + size_t(c))));
    rows = std::move(sorted);
}

}  // namespace ms::dao
