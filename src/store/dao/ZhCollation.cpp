#include "store/dao/ZhCollation.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ms::dao {

namespace {

struct Key
{
    QCollatorSortKey sortKey;
    QString folded;
};

struct TransparentHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

class Collation
{
public:
    Collation() : collator_(QLocale(QLocale::Chinese, QLocale::China))
    {
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
        collator_.setNumericMode(false);
        collator_.setIgnorePunctuation(false);
        buildAsciiRanks();
    }

    int compare(const char* a, int na, const char* b, int nb)
    {
        if (na == nb && std::memcmp(a, b, na) == 0)
            return 0;
        if (isAscii(a, na) && isAscii(b, nb))
            return compareAscii(reinterpret_cast<const unsigned char*>(a), na,
                                reinterpret_cast<const unsigned char*>(b), nb);
        // Cleared before both look-ups, so the first key stays valid while the second is made.
        if (cache_.size() + 2 > kCacheLimit)
            cache_.clear();
        const Key& ka = key(a, na);
        const Key& kb = key(b, nb);
        return compareKeys(ka, kb);
    }

    int compare(const QString& a, const QString& b)
    {
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        return compare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
    }

private:
    static bool isAscii(const char* s, int n)
    {
        for (int i = 0; i < n; ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80)
                return false;
        return true;
    }

    static unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

    static int sign(int v) { return (v > 0) - (v < 0); }

    // The collator's primary order of single ASCII characters; 0 for those it ignores. For
    // ASCII texts the collator compares these weights in sequence (no contractions or
    // expansions, one secondary weight for all), which the tests check against it.
    void buildAsciiRanks()
    {
        std::vector<int> chars;
        for (int c = 0; c < 128; ++c) {
            const unsigned char f = fold(static_cast<unsigned char>(c));
            if (f != c)
                continue;  // upper-case letters take their lower-case rank below
            const QString probe = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
            if (collator_.compare(probe, QStringLiteral("ab")) == 0)
                rank_[c] = 0;
            else
                chars.push_back(c);
        }
        std::stable_sort(chars.begin(), chars.end(), [this](int x, int y) {
            return collator_.compare(QString(QChar(x)), QString(QChar(y))) < 0;
        });
        int r = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collator_.compare(QString(QChar(chars[i - 1])), QString(QChar(chars[i]))) != 0)
                ++r;
            rank_[chars[i]] = static_cast<unsigned char>(r);
        }
        for (int c = 'A'; c <= 'Z'; ++c)
            rank_[c] = rank_[c + 32];
    }

    int compareAscii(const unsigned char* a, int na, const unsigned char* b, int nb) const
    {
        int i = 0, j = 0;
        for (;;) {
            while (i < na && rank_[a[i]] == 0)
                ++i;
            while (j < nb && rank_[b[j]] == 0)
                ++j;
            if (i == na || j == nb)
                break;
            const int ra = rank_[a[i]], rb = rank_[b[j]];
            if (ra != rb)
                return ra < rb ? -1 : 1;
            ++i;
            ++j;
        }
        if (i < na)
            return 1;
        if (j < nb)
            return -1;
        // Equal to the collator: order by the case-folded texts.
        const int n = std::min(na, nb);
        for (int k = 0; k < n; ++k) {
            const unsigned char fa = fold(a[k]), fb = fold(b[k]);
            if (fa != fb)
                return fa < fb ? -1 : 1;
        }
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }

    const Key& key(const char* s, int n)
    {
        const std::string_view view(s, n);
        auto it = cache_.find(view);
        if (it != cache_.end())
            return it->second;
        const QString folded = QString::fromUtf8(s, n).toCaseFolded();
        return cache_.emplace(std::string(view), Key{collator_.sortKey(folded), folded}).first->second;
    }

    static int compareKeys(const Key& a, const Key& b)
    {
        const int c = a.sortKey.compare(b.sortKey);
        if (c != 0)
            return sign(c);
        return sign(QString::compare(a.folded, b.folded, Qt::CaseSensitive));
    }

    static constexpr size_t kCacheLimit = 65536;
    QCollator collator_;
    std::array<unsigned char, 128> rank_{};
    std::unordered_map<std::string, Key, TransparentHash, std::equal_to<>> cache_;
};

Collation& collation()
{
    thread_local Collation c;
    return c;
}

int xCompare(void*, int na, const void* a, int nb, const void* b)
{
    return collation().compare(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

}  // namespace

int ZhCompare(const char* a, int sizeA, const char* b, int sizeB)
{
    return collation().compare(a, sizeA, b, sizeB);
}

int ZhCompare(const QString& a, const QString& b) { return collation().compare(a, b); }

void RegisterZhCollation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "ZH", SQLITE_UTF8, nullptr, &xCompare, nullptr);
}

}  // namespace ms::dao
