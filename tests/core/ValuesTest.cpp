/*
 * Tests the runtime-style value helpers: number checks and conversions into Currency, mask-driven
 * formatting of amounts and dates, month and year arithmetic, and trimming, counting and cutting
 * of text. Expected amounts come from Currency::parse through C. errorOf turns a thrown
 * RuntimeError into its number, so error cases compare as plain integers.
 */
#include "core/Currency.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using ms::Currency;

namespace {

// S makes a QString from UTF-8 literal text, including CJK.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

Currency C(const char* text)
{
    // A text that does not parse fails the test here, and a default Currency is returned so the
    // caller's comparison still runs.
    auto v = Currency::parse(QString::fromUtf8(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Currency());
}

// The runtime error number f raises, 0 when it raises none.
template <typename F> int errorOf(F&& f)
{
    try {
        f();
    } catch (const ms::RuntimeError& e) {
        return e.number();
    }
    // Reached only when f returned normally; other exception types pass through.
    return 0;
}

}  // namespace

TEST(Values, IsNumericJudgesAsTheRuntime)
{
    struct Case { const char* text; bool numeric; };
    // Commas count only between digits (',1' and '1,' fail), an exponent needs digits after e, and
    // ASCII blanks around the number are allowed. Full-width digits and the ideographic space
    // U+3000 are not.
    const Case cases[] = {
        {"1,234.5", true},  {"0", true},       {"-0.35", true},  {" 12 ", true},   {"+7", true},
        {"\t3\t", true},    {"1e3", true},     {"2.5E-2", true}, {".5", true},     {"5.", true},
        {"1,234,567.89", true}, {"-1,234", true}, {"1e300", true},
        {"", false},        {" ", false},      {"abc", false},   {"1.2.3", false}, {",1", false},
        {"1,", false},      {"1-", false},     {"--1", false},   {".", false},     {"e3", false},
        {"1e", false},      {"1e+", false},    {"1 2", false},   {"12abc", false}, {"$1", false},
        {"1,234.5,6", false}, {"１２", false},  {"\u30001", false}, {"1\u3000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms::IsNumeric(S(c.text)), c.numeric) << c.text;
}

TEST(Values, IsNumericAgreesWithCurrencyParsingWithinRange)
{
    // A text the check passes must convert, unless only its size is at fault.
    for (const char* text : {"1,234.5", " -0.35 ", "2.5E-2", ".5", "5.", "1,2,3", "1,.5", "abc", "1,",
                             "1e", "", "1.2.3", "922337203685477.5807"}) {
        // The last text, 922337203685477.5807, is the top of the four-decimal Currency range, so
        // it must both pass the check and parse.
        const QString t = S(text);
        EXPECT_EQ(ms::IsNumeric(t), Currency::parse(t).has_value()) << text;
    }
}

TEST(Values, ValReadsTheLeadingNumber)
{
    struct Case { const char* text; const char* value; };
    // Val skips blanks anywhere (' 1 2 3' is 123) and stops at the first other character, a comma
    // included ('1,234.00' is 1). It rounds to four places with ties to the even digit: 0.00005
    // gives 0 and 0.00015 gives 0.0002.
    const Case cases[] = {
        {"1,234.00", "1"},  {"12abc", "12"},    {" 1 2 3", "123"}, {"-1.5e2", "-150"},
        {"1.2.3", "1.2"},   {"", "0"},          {"abc", "0"},      {".", "0"},
        {"-", "0"},         {"1e", "1"},        {"1e+", "1"},      {"1 e 3", "1000"},
        {".5", "0.5"},      {"- 5", "-5"},      {"+-5", "0"},      {"\t\n7", "7"},
        {"1.23456", "1.2346"}, {"0.00005", "0"}, {"0.00015", "0.0002"}, {"\u30001", "0"},
        {"1e-5", "0"},      {"5.00元", "5"},    {"1 234.5", "1234.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms::Val(S(c.text)), C(c.value)) << c.text;
}

TEST(Values, ValAndCCurRaiseTheRuntimeErrors)
{
    // Val raises Overflow for values past the Currency range, such as 1e20.
    EXPECT_EQ(errorOf([] { ms::Val(u"1e20"); }), ms::err::Overflow);
    EXPECT_EQ(errorOf([] { ms::Val(u"99999999999999999999"); }), ms::err::Overflow);
    // CCur needs the whole text to be numeric, so empty text, letters or trailing characters are
    // type mismatches, while 922337203685477.5808, one step past the top, overflows.
    EXPECT_EQ(errorOf([] { ms::CCur(u""); }), ms::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { ms::CCur(u"abc"); }), ms::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { ms::CCur(u"1,2x"); }), ms::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { ms::CCur(u"1e300"); }), ms::err::Overflow);
    EXPECT_EQ(errorOf([] { ms::CCur(u"922337203685477.5808"); }), ms::err::Overflow);
}

TEST(Values, CCurConvertsNumericText)
{
    struct Case { const char* text; const char* value; };
    const Case cases[] = {
        {"1,234.50", "1234.5"}, {" -3 ", "-3"}, {"1e3", "1000"}, {"0.00", "0"}, {"12,345,678.9", "12345678.9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms::CCur(S(c.text)), C(c.value)) << c.text;
}

TEST(Values, FormatsAmountsWithTheMasks)
{
    struct Case { const char* value; const char* mask; const char* text; };
    // Amounts round half away from zero to the mask's decimals (2.555 to 2.56, -2.555 to -2.56,
    // 2.545 to 2.55). A result that rounds to zero loses its minus (-0.001 gives 0.00), a carry
    // widens the integer part (999.995 gives 1,000.00), and "#.00" adds no leading zero.
    const Case cases[] = {
        {"1234.5", "###,###,##0.00", "1,234.50"},
        {"-1234.5", "###,###,##0.00", "-1,234.50"},
        {"0", "###,###,##0.00", "0.00"},
        {"2.555", "###,###,##0.00", "2.56"},
        {"-2.555", "###,###,##0.00", "-2.56"},
        {"2.545", "#,##0.00", "2.55"},
        {"-0.001", "###,##0.00", "0.00"},
        {"-0.005", "###,##0.00", "-0.01"},
        {"999.995", "#,###,##0.00", "1,000.00"},
        {"0.5", "###,##0.00", "0.50"},
        {"100", "###,##0.00", "100.00"},
        {"123456", "###,##0.00", "123,456.00"},
        {"-3", "##,###,###,##0.00", "-3.00"},
        {"1234.5", "0.00", "1234.50"},
        {"-0.35", "0.00", "-0.35"},
        {"1234567", "#,###,###0.00", "1,234,567.00"},
        {"12345.6789", "###,###,##0.00", "12,345.68"},
        {"922337203685477.5807", "###,###,###,##0.00", "922,337,203,685,477.58"},
        {"-922337203685477.5808", "###,###,###,##0.00", "-922,337,203,685,477.58"},
        {"922337203685477.5807", "0", "922337203685478"},
        {"0.5", "#.00", ".50"},
        {"1.5", "0.000000", "1.500000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms::Format(C(c.value), S(c.mask)), S(c.text)) << c.value << " " << c.mask;

    // Every grouping mask of the windows writes the same text.
    for (const char* mask : {"###,###,##0.00", "###,##0.00", "#,##0.00", "#,###,##0.00", "#,###,###,##0.00",
                             "###,###,###,##0.00", "#,###,###0.00", "##,###,###,##0.00", "##,###,##0.00"})
        EXPECT_EQ(ms::Format(C("-1234567.5"), S(mask)), "-1,234,567.50") << mask;
}

TEST(Values, FormatsDates)
{
    struct Case { QDate date; const char* mask; const char* text; };
    // m and mm are the month without and with padding, d likewise, and yyyy pads to four digits
    // (year 999 gives 0999); an invalid date formats as empty.
    const Case cases[] = {
        {QDate(2024, 3, 5), "yyyy-mm-dd", "2024-03-05"},
        {QDate(2024, 3, 5), "yyyy-m-d", "2024-3-5"},
        {QDate(2024, 3, 5), "yyyy-mm", "2024-03"},
        {QDate(2024, 3, 5), "yyyy-m", "2024-3"},
        {QDate(2024, 12, 25), "yyyy-m-d", "2024-12-25"},
        {QDate(999, 1, 1), "yyyy-mm-dd", "0999-01-01"},
        {QDate(), "yyyy-mm-dd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms::Format(c.date, S(c.mask)), S(c.text)) << c.mask;
}

TEST(Values, AddsMonthsAndYearsWithTheEndOfMonthClamp)
{
    // A day past the target month's end is clamped to its last day, so 31 March 2024 minus one
    // month is 29 February.
    EXPECT_EQ(ms::DateAddMonths(QDate(2024, 3, 31), -1), QDate(2024, 2, 29));
    EXPECT_EQ(ms::DateAddMonths(QDate(2023, 1, 31), 1), QDate(2023, 2, 28));
    EXPECT_EQ(ms::DateAddMonths(QDate(2024, 5, 15), -3), QDate(2024, 2, 15));
    EXPECT_EQ(ms::DateAddMonths(QDate(2024, 2, 29), -360), QDate(1994, 2, 28));
    EXPECT_EQ(ms::DateAddMonths(QDate(2024, 6, 15), -360), QDate(1994, 6, 15));
    // Years clamp the same way: 29 February 2024 minus a year is 28 February 2023, while plus four
    // lands on another leap day.
    EXPECT_EQ(ms::DateAddYears(QDate(2024, 2, 29), -1), QDate(2023, 2, 28));
    EXPECT_EQ(ms::DateAddYears(QDate(2024, 2, 29), 4), QDate(2028, 2, 29));
    EXPECT_EQ(ms::DateAddYears(QDate(2024, 1, 10), -1).year(), 2023);
}

TEST(Values, TrimsAsciiBlanksOnly)
{
    // Only ASCII spaces are trimmed; tab and U+3000 stay.
    EXPECT_EQ(ms::Trim(u" a b  "), "a b");
    EXPECT_EQ(ms::Trim(u"\tx\t"), "\tx\t");
    EXPECT_EQ(ms::Trim(S("\u3000合计 ")), S("\u3000合计"));
    EXPECT_EQ(ms::Trim(u"   "), "");
    EXPECT_EQ(ms::LTrim(u"  a "), "a ");
    EXPECT_EQ(ms::RTrim(u"  a "), "  a");
}

TEST(Values, UpperCasesLetterByLetter)
{
    EXPECT_EQ(ms::UCase(S("abc中文xyz")), S("ABC中文XYZ"));
    // ß is kept as it is instead of becoming two letters.
    EXPECT_EQ(ms::UCase(S("straße")), S("STRAßE"));  // the length stays
}

TEST(Values, CountsAndCutsCharacters)
{
    // Mid positions start at 1. A start past the end gives empty, a length running past the end is
    // cut, and a start of 0 or a negative count raises error 5.
    EXPECT_EQ(ms::Len(S("会员abc")), 5);
    EXPECT_EQ(ms::Left(S("会员abc"), 2), S("会员"));
    EXPECT_EQ(ms::Left(u"ab", 5), "ab");
    EXPECT_EQ(ms::Mid(S("会员abc"), 3), "abc");
    EXPECT_EQ(ms::Mid(u"abc", 2, 1), "b");
    EXPECT_EQ(ms::Mid(u"abc", 5), "");
    EXPECT_EQ(ms::Mid(u"abc", 3, 9), "c");
    EXPECT_EQ(errorOf([] { ms::Mid(u"abc", 0); }), 5);
    EXPECT_EQ(errorOf([] { ms::Left(u"abc", -1); }), 5);
}

TEST(Values, CountsAndCutsWholeCharacters)
{
    // CharCount and LeftChars work in whole characters: the emoji is one character over two UTF-16
    // units, and a lone high surrogate still counts as one.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const QString lone = QString(QChar(0xD83D));  // half of a pair, alone
    struct Case { QString text; int count; int take; QString left; };
    const Case cases[] = {
        {S("会员abc"), 5, 2, S("会员")},
        {smile + smile + S("a"), 3, 1, smile},
        {S("ab") + smile, 3, 3, S("ab") + smile},
        {S("ab") + smile, 3, 2, S("ab")},
        {lone + S("x"), 2, 1, lone},
        {S(""), 0, 4, S("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ms::CharCount(c.text), c.count) << c.text.toStdString();
        EXPECT_EQ(ms::LeftChars(c.text, c.take), c.left) << c.text.toStdString();
    }
}

TEST(Values, WritesPlainNumberText)
{
    // Str leaves a leading space in place of the sign for a non-negative value; CStr does not.
    EXPECT_EQ(ms::CStr(C("1234.50")), "1234.5");
    EXPECT_EQ(ms::Str(C("1234.50")), " 1234.5");
    EXPECT_EQ(ms::CStr(C("-0.25")), "-0.25");
    EXPECT_EQ(ms::Str(C("-0.25")), "-0.25");
    EXPECT_EQ(ms::Str(C("0")), " 0");
}
