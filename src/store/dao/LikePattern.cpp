/*
 * Compiles a Like pattern once into a list of tokens, then matches text against it with a scan
 * that can back up only to the last star it passed. Both constructors decode the pattern to code
 * points. The templated matcher reads ASCII UTF-8 bytes directly and decodes any other text to
 * UTF-32 first.
 */
#include "store/dao/LikePattern.h"

#include "store/dao/DaoError.h"

#include <QChar>
#include <QList>

namespace ms::dao {

namespace {

// The case-blind rule of the file: the letters A-Z only.
char32_t fold(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Decoding to code points makes a surrogate pair count as one character for ? and for sets.
std::u32string decode(QStringView s)
{
    std::u32string out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4())
        out.push_back(c);
    return out;
}

bool isAscii(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace

LikePattern::LikePattern(QStringView pattern) { compile(decode(pattern)); }

LikePattern::LikePattern(const char* utf8, int size) { compile(decode(QString::fromUtf8(utf8, size))); }

void LikePattern::compile(const std::u32string& p)
{
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        Token t;
        t.kind = Token::Char;
        if (c == U'*') {
            // Runs of stars collapse into one, so "a**b" compiles to a, star, b.
            if (!tokens_.empty() && tokens_.back().kind == Token::Star)
                continue;
            t.kind = Token::Star;
        } else if (c == U'?') {
            t.kind = Token::Any;
        } else if (c == U'#') {
            t.kind = Token::Digit;
        } else if (c == U'[') {
            size_t j = i + 1;
            t.kind = Token::Set;
            // "!" negates only when something other than "]" follows it, so "[!]" is a set that
            // holds "!" itself.
            if (j < p.size() && p[j] == U'!' && j + 1 < p.size() && p[j + 1] != U']') {
                t.negated = true;
                ++j;
            }
            const size_t start = j;
            while (j < p.size() && p[j] != U']')
                ++j;
            if (j >= p.size())
                Raise(err::InvalidPattern);
            if (j == start) {  // "[]" stands for nothing
                // No token is emitted and scanning resumes after the "]".
                i = j;
                continue;
            }
            for (size_t k = start; k < j; ++k) {
                // A range needs a character on each side of "-" inside the brackets, so "[a-]"
                // holds the two characters 'a' and '-'.
                if (k + 2 < j && p[k + 1] == U'-') {
                    t.ranges.push_back({p[k], p[k + 2]});
                    k += 2;
                } else {
                    t.ranges.push_back({p[k], p[k]});
                }
            }
            i = j;
        } else {
            // The character is stored folded because tokenMatches compares it with folded text.
            t.ch = fold(c);
        }
        tokens_.push_back(std::move(t));
    }
}

bool LikePattern::tokenMatches(const Token& t, char32_t c) const
{
    switch (t.kind) {
    case Token::Char: return t.ch == fold(c);
    case Token::Any: return true;
    case Token::Digit: return c >= U'0' && c <= U'9';
    case Token::Set: {
        const char32_t f = fold(c);
        bool in = false;
        for (const Range& r : t.ranges)
            if ((c >= r.lo && c <= r.hi) || (f >= fold(r.lo) && f <= fold(r.hi))) {
                in = true;
                break;
            }
        return in != t.negated;
    }
    // Stars are handled by match itself and never reach this check.
    case Token::Star: return false;
    }
    return false;
}

template <typename C>
bool LikePattern::match(const C* text, size_t n) const
{
    const size_t m = tokens_.size();
    size_t p = 0, s = 0;
    size_t starP = SIZE_MAX, starS = 0;
    // On a mismatch the scan goes back to just after the last star and starts one character later.
    // For "*ab" on "aab", a matches at 0 but b fails at 1, so the scan retries from 1 and matches
    // "ab".
    while (s < n) {
        if (p < m && tokens_[p].kind == Token::Star) {
            starP = p++;
            starS = s;
        } else if (p < m && tokenMatches(tokens_[p], static_cast<char32_t>(text[s]))) {
            ++p;
            ++s;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (p < m && tokens_[p].kind == Token::Star)
        ++p;
    return p == m;
}

bool LikePattern::matches(QStringView text) const
{
    const std::u32string t = decode(text);
    return match(t.data(), t.size());
}

bool LikePattern::matches(const char* utf8, int size) const
{
    // Each ASCII byte is a whole code point, so the bytes are matched without decoding.
    if (isAscii(utf8, size))
        return match(reinterpret_cast<const unsigned char*>(utf8), size_t(size));
    return matches(QString::fromUtf8(utf8, size));
}

}  // namespace ms::dao
