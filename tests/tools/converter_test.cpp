/*
 * Pins down the conversions between wide text and numbers, UTF-8, UTF-16LE and named code pages,
 * mostly through tables of input and expected result. Unusable number text gives zero and integers
 * out of range stop at the limit of their type. Damaged text is decoded with replacement
 * characters in place of the bad parts, while an unknown code page throws. The decimal output is
 * compared with printf over thousands of values.
 */
#include "tools/converter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tools/exception.h"

using zel::tools::string;
using converter = zel::tools::string::converter;

namespace {

// Gives the comparisons a standard string, so they go by content.
std::wstring W(const string& s)
{
    return s.ToStdWString();
}

// Takes ints so that the tables can list plain hex numbers; each is cut to its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

}  // namespace

// --- numbers ----------------------------------------------------------------------------------

TEST(Converter, IntegersFromText)
{
    struct Case {
        const wchar_t* text;
        int radix;
        int64_t int64;
        int integer;
        unsigned int uinteger;
    };
    // Each text is read into three types, and each type has its own limits: FF000000 in radix 16
    // fits int64 and unsigned int but is above INT_MAX, so Int stops there. Reading ends at the
    // first character that is no digit of the radix, so 12abc is 12. Radix 0 takes the base from
    // the prefix, which makes 0x1f 31.
    const Case cases[] = {
        {L"42", 10, 42, 42, 42u},
        {L"  -17", 10, -17, -17, 0u},   // a negative number is no unsigned value
        {L"+8", 10, 8, 8, 8u},
        {L"12abc", 10, 12, 12, 12u},
        {L"abc", 10, 0, 0, 0u},
        {L"", 10, 0, 0, 0u},
        {nullptr, 10, 0, 0, 0u},
        {L"-", 10, 0, 0, 0u},
        {L"FF000000", 16, 0xFF000000LL, INT_MAX, 0xFF000000u},
        {L"0x0001000a", 16, 0x1000a, 0x1000a, 0x1000au},
        {L"0x1f", 0, 31, 31, 31u},
        {L"zz", 16, 0, 0, 0u},
        {L"99999999999", 10, 99999999999LL, INT_MAX, UINT_MAX},
        {L"-99999999999", 10, -99999999999LL, INT_MIN, 0u},
        {L"99999999999999999999999", 10, INT64_MAX, INT_MAX, UINT_MAX},
        {L"12", 1, 0, 0, 0u},    // no such radix
        {L"12", 37, 0, 0, 0u},
    };
    for (const Case& c : cases) {
        // The null case needs a name of its own in the failure message.
        SCOPED_TRACE(c.text ? c.text : L"(null)");
        EXPECT_EQ(c.int64, converter::Int64(c.text, c.radix));
        EXPECT_EQ(c.integer, converter::Int(c.text, c.radix));
        EXPECT_EQ(c.uinteger, converter::UInt(c.text, c.radix));
    }
}

TEST(Converter, RealsFromText)
{
    struct Case {
        const wchar_t* text;
        double value;
    };
    // Text after the number is ignored. The words for infinity and not-a-number give 0, as does a
    // value too large for double, so no such value gets into later arithmetic.
    const Case cases[] = {
        {L"1.5", 1.5},
        {L" -0.25mm", -0.25},
        {L"3", 3.0},
        {L"1e3", 1000.0},
        {L".5", 0.5},
        {L"0.000001", 0.000001},
        {L"", 0.0},
        {nullptr, 0.0},
        {L"abc", 0.0},
        {L"nan", 0.0},
        {L"inf", 0.0},
        {L"-infinity", 0.0},
        {L"1e999", 0.0},
        {L"1,5", 1.0},   // a comma is no decimal point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : L"(null)");
        EXPECT_DOUBLE_EQ(c.value, converter::Real(c.text));
        EXPECT_FLOAT_EQ(static_cast<float>(c.value), converter::Float(c.text));
    }
    // The largest float is about 3.4e38, so 1e39 gives 0 here while Real still reads it.
    EXPECT_EQ(0.0f, converter::Float(L"1e39")) << "beyond float is no float";
    EXPECT_DOUBLE_EQ(1e39, converter::Real(L"1e39"));
}

TEST(Converter, NumbersToText)
{
    struct Case {
        string got;
        const wchar_t* want;
    };
    // Without a count, six decimals are written, and a negative count acts as 0. A minus is
    // dropped when only zeros are left after rounding: -0.0001 to two decimals is 0.00, but -0.5
    // stays -0.50.
    const Case cases[] = {
        {converter::Text(0), L"0"},
        {converter::Text(-42), L"-42"},
        {converter::Text(INT64_MIN), L"-9223372036854775808"},
        {converter::Text(UINT64_MAX), L"18446744073709551615"},
        {converter::Text(static_cast<unsigned short>(7)), L"7"},
        {converter::Text(0.5, 1), L"0.5"},
        {converter::Text(2.0 - 1, 0), L"1"},
        {converter::Text(1.25f, 4), L"1.2500"},
        {converter::Text(3.14159), L"3.141590"},
        {converter::Text(2.5, 0), L"2"},   // printf rounds half to even
        {converter::Text(-1.5, 0), L"-2"},
        {converter::Text(-0.0001, 2), L"0.00"},
        {converter::Text(-0.0, 1), L"0.0"},
        {converter::Text(-0.4, 0), L"0"},
        {converter::Text(-0.5, 2), L"-0.50"},
        {converter::Text(1.5, -3), L"2"},
        {converter::Text(1e300, 0).Left(4), L"1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(c.got));
    // All 301 digits are written, so the same double is read back.
    EXPECT_EQ(1e300, converter::Real(converter::Text(1e300, 0)));
}

// The decimal text is printf's "%.*f" in the C locale to the last digit, at every magnitude,
// for the halfway cases and the values just beside them, with the minus of a zero dropped.
TEST(Converter, DecimalTextIsPrintfs)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    // 0.125 is exact in binary and a true tie, giving 0.12 at two decimals. 2.675 is stored
    // slightly below its decimal value, so it gives 2.67 and not 2.68; scaling by 100 before
    // rounding could get this wrong.
    std::vector<double> values = {0.125, 0.375, 2.675, 1.005, 1e-30, 5e-31, DBL_MAX, -DBL_MAX, DBL_MIN,
                                  DBL_TRUE_MIN, 9.5, 10.5, -0.05, 123456789.987654321};
    for (int i = 0; i < 3000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
        // The exponent runs from -60 to 59, so tiny and huge values both occur.
        const double v = std::ldexp(mantissa, static_cast<int>(random() % 120) - 60);
        values.push_back(v);
        values.push_back(std::nextafter(v, 0.0));
    }
    // Results rounded to their decimals, as the captions show them, with their neighbours, and
    // the magnitudes where a scaled value stops fitting a double's whole numbers.
    for (int i = 0; i < 3000; ++i) {
        const int decimals = static_cast<int>(random() % 8);
        const double whole = std::floor(std::uniform_real_distribution<double>(-1e7, 1e7)(random));
        const double v = whole / std::pow(10.0, decimals);
        // Adding half a unit of the last decimal lands on or right beside a tie: 12 with two
        // decimals becomes 0.12 + 0.005 = 0.125.
        values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300),
                                     v + 0.5 / std::pow(10.0, decimals)});
    }
    // From 2^53 upwards a double can no longer hold each whole number.
    for (double edge : {0x1p40, 0x1p40 - 1, 0x1p40 + 1, 1099511627775.5, 0x1p53, 0x1p53 + 2})
        values.insert(values.end(), {edge, -edge, edge / 1e4, edge / 1e15});
    // The longest text is -DBL_MAX with 30 decimals: sign, 309 digits, point, 30 digits and the
    // ending zero make 342.
    char reference[512];
    for (double v : values)
        for (int decimals : {0, 1, 2, 3, 4, 6, 9, 15, 16, 17, 30}) {
            std::snprintf(reference, sizeof reference, "%.*f", decimals, v);
            std::string want = reference;
            // printf keeps the sign of a zero, as in -0.00, and the converter does not. Any other
            // digit, as in -0.05, keeps the minus.
            if (want[0] == '-' && want.find_first_not_of("0.", 1) == std::string::npos)
                want.erase(0, 1);
            ASSERT_EQ(std::wstring(want.begin(), want.end()), W(converter::Text(v, decimals)))
                << v << " to " << decimals;
        }
    // Infinity can be written but not read back, since Real turns these words into 0.
    EXPECT_EQ(std::wstring(L"inf"), W(converter::Text(HUGE_VAL, 2)));
    EXPECT_EQ(std::wstring(L"-inf"), W(converter::Text(-HUGE_VAL, 2)));
}

TEST(Converter, NumberTextReadsBack)
{
    for (double v : {0.0, 1.0, -2.5, 0.1, 123456.789012, -0.000003, 1e-7}) {
        string text = converter::Text(v, 6);
        // Six decimals are off by at most half of 0.000001. 1e-7 is written as 0.000000 and still
        // passes.
        EXPECT_NEAR(v, converter::Real(text), 5e-7) << text.Safe();
    }
    for (int v : {0, 1, -1, INT_MAX, INT_MIN})
        EXPECT_EQ(v, converter::Int(converter::Text(v)));
}

// --- system code page (UTF-8) -----------------------------------------------------------------

TEST(Converter, Utf8RoundTrip)
{
    const wchar_t* texts[] = {L"", L"ascii", L"Grüße", L"日本語のテキスト", L"\U0001F600 x \U00010348"};
    for (const wchar_t* t : texts) {
        std::string bytes = converter::Mbcs(t);
        EXPECT_EQ(std::wstring(t), W(converter::Unicode(bytes))) << bytes;
    }
    EXPECT_EQ("\xE6\x97\xA5", converter::Mbcs(L"日"));
    EXPECT_EQ("\xF0\x9F\x98\x80", converter::Mbcs(L"\U0001F600"));
    EXPECT_EQ("", converter::Mbcs(nullptr));
    EXPECT_TRUE(converter::Unicode(nullptr).IsEmpty());
}

TEST(Converter, Utf8GarbageBecomesReplacementCharacters)
{
    struct Case {
        std::string bytes;
        const wchar_t* want;
    };
    // Each bad byte gets its own U+FFFD, so E6 97 gives two. The literal before b is split because
    // b would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},
        {"\xC3", L"\uFFFD"},                      // cut after a lead byte
        {"\xE6\x97", L"\uFFFD\uFFFD"},
        {"\xC0\xAF", L"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate in UTF-8
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},   // beyond U+10FFFF
        {std::string("ab\0cd", 5), L"ab"},        // stops at a zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(converter::Unicode(c.bytes)));
    // The length counts bytes and ends the text before its terminator.
    EXPECT_EQ(L"ab", W(converter::Unicode("abcdef", 2)));
    // A wide value that is no Unicode scalar cannot be written as it is.
    const wchar_t bad[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'a', 0};
    // A lone surrogate and a value above U+10FFFF each become U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD" "a", converter::Mbcs(bad));
}

// --- UTF-16LE ---------------------------------------------------------------------------------

TEST(Converter, Utf16LeWithSurrogatePairs)
{
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D, its lower ten DE00, and each
    // unit is stored low byte first.
    EXPECT_EQ(Bytes({0x41, 0x00, 0xE5, 0x65, 0x3D, 0xD8, 0x00, 0xDE}), converter::ToUtf16LE(L"A日\U0001F600"));
    const std::vector<uint8_t> wire = Bytes({0x3D, 0xD8, 0x00, 0xDE, 0x2F, 0x00});
    // The size is in bytes: six of them are three units and two characters.
    EXPECT_EQ(L"\U0001F600/", W(converter::FromUtf16LE(wire.data(), wire.size())));

    // U+10000 and U+10FFFF are the first and last characters that need a pair, U+FFFF the last
    // that does not.
    for (const wchar_t* t : {L"", L"Public/画像.jpg", L"\U00010000\U0010FFFF\uFFFF"}) {
        std::vector<uint8_t> bytes = converter::ToUtf16LE(t);
        EXPECT_EQ(std::wstring(t), W(converter::FromUtf16LE(bytes.data(), bytes.size())));
    }
}

TEST(Converter, Utf16LeDamagedInput)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const wchar_t* want;
    };
    // A surrogate without its partner is replaced alone, and the unit after it is still read, so
    // the A survives.
    const Case cases[] = {
        {Bytes({0x41, 0x00, 0x42}), L"A"},                          // odd last byte ignored
        {Bytes({0x3D, 0xD8, 0x41, 0x00}), L"\uFFFDA"},              // high surrogate alone
        {Bytes({0x00, 0xDE, 0x41, 0x00}), L"\uFFFDA"},              // low surrogate alone
        {Bytes({0x3D, 0xD8}), L"\uFFFD"},                           // cut inside a pair
        {Bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), L"A"},        // text ends at a zero unit
        {Bytes({}), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(converter::FromUtf16LE(c.bytes.data(), c.bytes.size())));
    // Null gives empty text even with a length, so the length is not used to read.
    EXPECT_TRUE(converter::FromUtf16LE(nullptr, 10).IsEmpty());
    EXPECT_TRUE(converter::ToUtf16LE(nullptr).empty());
    const wchar_t bad[] = {static_cast<wchar_t>(0xDC00), 0};
    EXPECT_EQ(Bytes({0xFD, 0xFF}), converter::ToUtf16LE(bad));
}

// --- the microscope's code page ---------------------------------------------------------------

TEST(Converter, Cp932RoundTripOfJapaneseText)
{
    // Six characters of two bytes each and two ASCII ones make 14. The literal is split before A1,
    // since both are hex digits and would extend the escape.
    const std::string sjis("\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x58\x83\x67" "A1", 14);   // 日本語テスト
    // No code page is named here, and the default yields CP932 bytes.
    EXPECT_EQ(sjis, converter::ToCodePage(L"日本語テストA1"));
    EXPECT_EQ(L"日本語テストA1", W(converter::FromCodePage(sjis.data(), sjis.size())));
    // Half-width katakana and a character that CP932 maps unlike plain Shift_JIS (the wave dash).
    const std::wstring text = L"ｶﾒﾗ～①";
    std::string bytes = converter::ToCodePage(text.c_str(), "CP932");
    EXPECT_EQ(text, W(converter::FromCodePage(bytes.data(), bytes.size(), "CP932")));
    EXPECT_EQ("", converter::ToCodePage(L""));
    EXPECT_TRUE(converter::FromCodePage("", 0).IsEmpty());
}

TEST(Converter, Cp932InvalidBytesAreReplacedNeverLooped)
{
    struct Case {
        std::string bytes;
        const wchar_t* want;
    };
    // After 85 40, only the lead byte is replaced; 40 is read again as an at sign, so a bad lead
    // byte does not swallow the character after it.
    const Case cases[] = {
        {std::string("A\x93", 2), L"A\uFFFD"},             // the text ends inside a character
        {std::string("\x93\xFA\xFF" "B", 4), L"日\uFFFDB"},  // 0xFF is no CP932 byte
        {std::string("\x85\x40" "C", 3), L"\uFFFD@C"},     // an unassigned double-byte code
        {std::string("x\0y", 3), L"x"},                   // text ends at a zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(converter::FromCodePage(c.bytes.data(), c.bytes.size())));

    std::string garbage;
    // The remainder is 0..254 and the added 1 makes it 1..255. A zero would end the text early and
    // leave the rest undecoded.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>(1 + (i * 37) % 255);   // no zero byte
    string decoded = converter::FromCodePage(garbage.data(), garbage.size());
    EXPECT_GT(decoded.Length(), 0);
    // A byte gives at most one character, so more than 4096 would mean that some input was decoded
    // twice.
    EXPECT_LE(decoded.Length(), 4096);

    // What the code page cannot carry becomes '?'.
    EXPECT_EQ("a?b", converter::ToCodePage(L"a\U0001F600b"));
    // A lone surrogate is also replaced by one question mark, not dropped.
    const wchar_t bad[] = {L'x', static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ("x?", converter::ToCodePage(bad));
}

TEST(Converter, UnknownCodePageIsReportedAsFailure)
{
    // Bad characters are replaced, but without a known code page there is nothing to convert with,
    // so both directions throw.
    EXPECT_THROW(converter::ToCodePage(L"a", "NO-SUCH-CODEPAGE"), zel::tools::exception);
    EXPECT_THROW(converter::FromCodePage("a", 1, "NO-SUCH-CODEPAGE"), zel::tools::exception);
    // E4 starts a two-byte character in CP932, so getting two letters shows that the given name is
    // used and not the default.
    EXPECT_EQ(L"äß", W(converter::FromCodePage("\xE4\xDF", 2, "ISO-8859-1")));
    EXPECT_EQ("\xE4\xDF", converter::ToCodePage(L"äß", "ISO-8859-1"));
}
