/*
 * Gives SQLite and the program one text order. A per-thread Collation wraps an ICU zh_CN collator
 * set to secondary strength. It compares texts made only of ASCII through a table of the
 * collator's own weights, and compares any other pair by byte sort keys that it builds and caches
 * by their UTF-8 text. Each key is the collator's key followed by the A-Z-folded UTF-16 units, so
 * plain byte order of keys also settles the collator's ties. Every entry point goes through
 * collation(), and RegisterZhCollation binds the comparison as collation ZH and the key as
 * function mszh.
 */
#include "store/dao/ZhCollation.h"

#include "store/dao/TextTable.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace ms::dao {

namespace {

// Reduces a comparison result to -1, 0 or 1, since memcmp promises only its sign.
int sign(int v) { return (v > 0) - (v < 0); }

// Only A-Z move, by 32 to a-z: u'Q' (0x51) becomes u'q' (0x71), and every other unit, non-ASCII
// included, stays as it is.
char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Plain byte order, the shorter first on a common start: "ab" against "abc" has an equal memcmp of
// two bytes, so the lengths give -1.
int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int n = int(std::min(a.size(), b.size()));
    const int c = std::memcmp(a.constData(), b.constData(), size_t(n));
    if (c != 0)
        return sign(c);
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

class Collation
{
public:
    // An ICU call does nothing once status holds a failure, so one check after the four settings
    // catches the first failure. The rank table is built only afterwards, because it queries the
    // configured collator.
    Collation()
    {
        // As Qt's collator sets it up for zh_CN without regard to case.
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open("zh_CN", &status);
        ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status))
            throw std::runtime_error("the zh_CN collator is missing");
        buildAsciiRanks();
    }
    ~Collation() { ucol_close(collator_); }
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // Identical bytes are equal at once, and two ASCII texts go through the rank table. Any other
    // pair is compared through sort keys, whose byte order gives the same order.
    int compare(const char* a, int na, const char* b, int nb)
    {
        if (na == nb && std::memcmp(a, b, size_t(na)) == 0)
            return 0;
        if (isAscii(a, na) && isAscii(b, nb))
            return compareAscii(reinterpret_cast<const unsigned char*>(a), na,
                                reinterpret_cast<const unsigned char*>(b), nb);
        // Copied: the second look-up may clear the cache.
        const QByteArray ka = key(a, na);
        return compareBytes(ka, key(b, nb));
    }

    // The same order on UTF-16: ASCII texts without a conversion.
    int compare(QStringView a, QStringView b)
    {
        if (a == b)
            return 0;
        if (isAscii(a) && isAscii(b))
            return compareAscii(a.utf16(), int(a.size()), b.utf16(), int(b.size()));
        // Non-ASCII texts are turned into UTF-8 so that they share the byte path, and its cache,
        // with SQLite's calls.
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        return compare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
    }

    // Returns a reference into the cache that holds only until the next key call, which may clear
    // the cache, so callers copy it first. Once the cache reaches kCacheLimit entries or
    // kCacheBytes, all of it is dropped, not just old entries.
    const QByteArray& key(const char* s, int n)
    {
        const std::string_view text(s, size_t(n));
        const std::uint64_t hash = TextTable<QByteArray>::hashOf(text);
        if (const QByteArray* kept = cache_.find(text, hash))
            return *kept;
        if (cache_.size() >= kCacheLimit || cache_.bytes() >= kCacheBytes)
            cache_.clear();
        return cache_.keep(text, hash, makeKey(QString::fromUtf8(s, n)));
    }

private:
    static bool isAscii(const char* s, int n)
    {
        for (int i = 0; i < n; ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80)
                return false;
        return true;
    }
    static bool isAscii(QStringView s)
    {
        for (QChar c : s)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    }

    int collate(const QString& a, const QString& b) const
    {
        return int(ucol_strcoll(collator_, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                                reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
    }

    // The collator's key (ending in its one zero byte), then the folded code units, high byte
    // first, which break the collator's ties.
    QByteArray makeKey(const QString& text) const
    {
        // The first guess is 16 bytes plus 4 per unit. ucol_getSortKey returns the length it needs
        // even when the buffer is too short, so a larger result means resizing and asking again.
        QByteArray k(int(16 + 4 * text.size()), Qt::Uninitialized);
        const auto* units = reinterpret_cast<const UChar*>(text.utf16());
        int32_t size = ucol_getSortKey(collator_, units, int32_t(text.size()),
                                       reinterpret_cast<uint8_t*>(k.data()), int32_t(k.size()));
        if (size > k.size()) {
            k.resize(size);
            size = ucol_getSortKey(collator_, units, int32_t(text.size()), reinterpret_cast<uint8_t*>(k.data()),
                                   int32_t(k.size()));
        }
        // Cut to the returned length, which counts the key's closing zero byte.
        k.truncate(size);
        k.reserve(size + 2 * text.size());
        // Two bytes per unit, high byte first, so that byte order is numeric unit order: "Ab"
        // appends 00 61 00 62. Because ICU keys have no other zero byte, this tail decides only
        // when the collator keys are equal.
        for (QChar c : text) {
            const char16_t u = foldAscii(c.unicode());
            k.append(char(u >> 8));
            k.append(char(u & 0xff));
        }
        return k;
    }

    template <typename C>
    static C fold(C c)
    {
        return (c >= C('A') && c <= C('Z')) ? C(c + 32) : c;
    }

    // The collator's primary order of single ASCII characters; 0 for those it ignores. For
    // ASCII texts the collator compares these weights in sequence (no contractions or
    // expansions, one secondary weight for all), which the tests check against it.
    void buildAsciiRanks()
    {
        std::vector<int> chars;
        for (int c = 0; c < 128; ++c) {
            const int f = fold(c);
            if (f != c)
                continue;  // upper-case letters take their lower-case rank below
            // A character the collator ignores leaves "a", c, "b" equal to "ab", so it gets rank 0
            // and is skipped when comparing.
            const QString probe = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
            if (collate(probe, QStringLiteral("ab")) == 0)
                rank_[c] = 0;
            else
                chars.push_back(c);
        }
        // The stable sort keeps code order among characters that the collator calls equal.
        std::stable_sort(chars.begin(), chars.end(),
                         [this](int x, int y) { return collate(QString(QChar(x)), QString(QChar(y))) < 0; });
        // Dense ranks from 1: a character equal to the one before shares its rank, so sorted x, y,
        // z with x equal to y get 1, 1, 2. At most 102 characters take part, which fits an
        // unsigned char.
        int r = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collate(QString(QChar(chars[i - 1])), QString(QChar(chars[i]))) != 0)
                ++r;
            rank_[chars[i]] = static_cast<unsigned char>(r);
        }
        for (int c = 'A'; c <= 'Z'; ++c)
            rank_[c] = rank_[c + 32];
    }

    // Units below 0x80 only (bytes or UTF-16 code units).
    template <typename C>
    int compareAscii(const C* a, int na, const C* b, int nb) const
    {
        // Ignored units are skipped on each side and the ranks are compared in sequence; the first
        // rank that differs decides.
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
        // A unit left over after the skip loops has a nonzero rank, so the text with weight
        // remaining is greater.
        if (i < na)
            return 1;
        if (j < nb)
            return -1;
        // Equal to the collator: order by the folded texts.
        const int n = std::min(na, nb);
        // The tie is broken over all units, ignored ones included. With an ignored unit x, "axb"
        // and "ab" tie on ranks and x against b decides; "aB" and "ab" fold equal and give 0.
        for (int k = 0; k < n; ++k) {
            const C fa = fold(a[k]), fb = fold(b[k]);
            if (fa != fb)
                return fa < fb ? -1 : 1;
        }
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }

    static constexpr size_t kCacheLimit = 65536;
    static constexpr size_t kCacheBytes = size_t(32) << 20;
    UCollator* collator_ = nullptr;
    std::array<unsigned char, 128> rank_{};
    TextTable<QByteArray> cache_;
};

// Each thread has its own collator and cache, so neither the cache nor the references from key
// need locking.
Collation& collation()
{
    thread_local Collation c;
    return c;
}

// SQLite's collation callback: the lengths are byte counts of UTF-8 texts that need not end in
// zero, and the user data goes unused.
int xCompare(void*, int na, const void* a, int nb, const void* b)
{
    return collation().compare(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

void mszh(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray& k = collation().key(text, sqlite3_value_bytes(argv[0]));
    // SQLITE_TRANSIENT makes SQLite copy the blob, because the key lives in a cache that a later
    // call may clear.
    sqlite3_result_blob(ctx, k.constData(), int(k.size()), SQLITE_TRANSIENT);
}

}  // namespace

int ZhCompare(const char* a, int sizeA, const char* b, int sizeB)
{
    return collation().compare(a, sizeA, b, sizeB);
}

int ZhCompare(QStringView a, QStringView b) { return collation().compare(a, b); }

QByteArray ZhSortKey(const QString& text)
{
    const QByteArray u = text.toUtf8();
    // The cached key is copied into the returned value, so it outlives any clearing of the cache.
    return collation().key(u.constData(), int(u.size()));
}

void RegisterZhCollation(sqlite3* db)
{
    // Registered for UTF-8, so xCompare receives UTF-8 bytes. mszh is marked deterministic, which
    // SQLite requires of functions used in indexes.
    sqlite3_create_collation_v2(db, "ZH", SQLITE_UTF8, nullptr, &xCompare, nullptr);
    sqlite3_create_function_v2(db, "mszh", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &mszh, nullptr,
                               nullptr, nullptr);
}

}  // namespace ms::dao
