#include "forms/query/Criteria.h"
#include "store/dao/LikePattern.h"

#include <gtest/gtest.h>

namespace ms {
namespace {

// What a search box's text finds, through the engine's Like as the statements run it: the text
// anywhere, "*" any run of characters and "?" any one character, every other character itself.
TEST(LikeAroundTest, ABoxFindsItsTextAnywhereWithStarAndQuestionMarkAsItsOnlyWildcards)
{
    struct Case
    {
        const char* typed;
        const char* stored;
        bool found;
    };
    const Case cases[] = {
        {"", "任何", true},
        {"0012", "A00123", true},
        {"cola", "Cola可乐", true},  // the letters A-Z without regard to case
        {"张*三", "张小三", true},
        {"?三", "张三", true},
        {"?三", "三", false},
        {"*", "任何", true},
        // "[" and "#" are themselves: an unclosed "[" finds its text, "[VIP]" is no set, "#" no digit.
        {"张[三", "会员张[三", true},
        {"[", "ab", false},
        {"[VIP]张", "[VIP]张三", true},
        {"[VIP]张", "V张", false},
        {"G[1]", "G[1]", true},
        {"G[1]", "G1", false},
        {"5#电池", "5#电池", true},
        {"5#电池", "55电池", false},
        {"[!a]", "[!a]", true},
        {"[!a]", "b", false},
        {"[a-c]", "b", false},
        {"a]", "xa]y", true},
        {"[*]", "[任何]", true},
        // The engine has no "%" or "_" wildcards.
        {"%", "a%b", true},
        {"%", "ab", false},
        {"_", "ab", false},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const dao::LikePattern pattern(LikeAround(typed));
        EXPECT_EQ(pattern.matches(QString::fromUtf8(c.stored)), c.found) << c.typed << " / " << c.stored;
    }
}

}  // namespace
}  // namespace ms
