#pragma once

#include <QString>

#include <string>
#include <vector>

namespace ms::dao {

// A Like pattern of the old engine: * any run of characters, ? one character, # one digit 0-9,
// [abc] [a-z] one of a set, [!a-z] one not in it; [*] [?] [#] [[] stand for themselves. Every
// other character, % and _ included, stands for itself. The letters A-Z match without regard to
// case (the case-blind rule of the text order). An unclosed [ raises invalid pattern (93).
class LikePattern
{
public:
    explicit LikePattern(QStringView pattern);
    explicit LikePattern(const char* utf8, int size);

    bool matches(QStringView text) const;
    bool matches(const char* utf8, int size) const;

private:
    struct Range
    {
        char32_t lo, hi;
    };
    struct Token
    {
        enum Kind : unsigned char { Char, Any, Digit, Star, Set } kind = Char;
        bool negated = false;
        char32_t ch = 0;  // folded, for Char
        std::vector<Range> ranges;
    };
    void compile(const std::u32string& pattern);
    template <typename C>
    bool match(const C* text, size_t n) const;
    bool tokenMatches(const Token& t, char32_t c) const;

    std::vector<Token> tokens_;
};

}  // namespace ms::dao
