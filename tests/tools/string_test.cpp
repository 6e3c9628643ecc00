/*
 * Exercises the wide-character string class through its public calls, from copy-on-write sharing
 * and comparison to formatting, searching, splitting and writing in place. Most results are turned
 * into std::wstring by one helper and compared by content, while buffer addresses are compared
 * where sharing itself is the question. Larger topics use tables whose rows pair an input or a
 * ready result with the expected text, and a loop checks them. Null pointers, empty texts,
 * embedded zeros and out-of-range positions are covered beside the ordinary cases, because the
 * class gives them defined results.
 */
#include "tools/string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>
#include <unordered_set>
#include <vector>

#include "interface/container/array.h"
#include "tools/exception.h"

using zel::tools::string;

namespace string_test {

namespace {

// Gives the text as a std::wstring of its own, so that comparisons go by content and not by buffer
// address, and a failed check can print both sides.
std::wstring W(const string& s)
{
    return s.ToStdWString();
}

}  // namespace

// --- sharing ----------------------------------------------------------------------------------

TEST(String, CopySharesUntilOneCopyChanges)
{
    // It lives through the whole table and each row copies it anew, so a change that leaked into
    // the shared buffer would fail its own row and the ones after it.
    const string original(L"Measure");
    // Every kind of change must detach the changed copy and leave the other as it was.
    struct Change {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(string&);
    };
    // Each row has to end in a text other than "Measure", since the loop checks for that
    // difference; Lower, for instance, changes just the M.
    const Change changes[] = {
        {"SetAt", [](string& s) { s.SetAt(0, L'X'); }},
        {"append", [](string& s) { s += L"!"; }},
        {"append char", [](string& s) { s += L'!'; }},
        {"Replace text", [](string& s) { s.Replace(L"ea", L"EA"); }},
        {"Replace char", [](string& s) { s.Replace(L'e', L'E'); }},
        {"Lower", [](string& s) { s.Lower(); }},
        {"Upper", [](string& s) { s.Upper(); }},
        {"Area keep", [](string& s) { s.Area(3, true); }},
        {"Area fresh", [](string& s) { s.Area(7, false)[0] = L'Z'; s.Commit(); }},
        {"Format", [](string& s) { s.Format(L"%d", 5); }},
        {"assign text", [](string& s) { s = L"other"; }},
        {"Empty", [](string& s) { s.Empty(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        string copy = original;
        // Safe gives the buffer's address, so equality here proves one shared buffer, which equal
        // texts would not.
        EXPECT_EQ(original.Safe(), copy.Safe()) << "a copy shares the buffer";
        c.apply(copy);
        EXPECT_EQ(L"Measure", W(original));
        EXPECT_NE(L"Measure", W(copy));
        EXPECT_NE(original.Safe(), copy.Safe());
    }
}

TEST(String, SoleOwnerChangesInPlaceAndSelfAssignmentKeepsText)
{
    string s(L"abc");
    // With no other copy alive, SetAt has no reason to detach, so the address noted here must
    // still hold after the change.
    const wchar_t* before = s.Safe();
    s.SetAt(1, L'X');
    EXPECT_EQ(before, s.Safe());
    EXPECT_EQ(L"aXc", W(s));

    s = s;
    EXPECT_EQ(L"aXc", W(s));
    // The source lies in the buffer that the assignment replaces, so the text must be taken over
    // before that buffer is given up: "aXc" from index 1 is "Xc".
    s = s.Safe() + 1;   // a text inside this very buffer
    EXPECT_EQ(L"Xc", W(s));
    // Appending may need a larger buffer while the source still points into the old one; "Xc"
    // added to itself must give "XcXc".
    s += s.Safe();
    EXPECT_EQ(L"XcXc", W(s));
    // Only the target is checked, as the test sets no rule for what the moved-from string holds.
    string moved = std::move(s);
    EXPECT_EQ(L"XcXc", W(moved));
}

TEST(StringThreads, CopiesLiveOnManyThreads)
{
    // Copies of one buffer are made and dropped on several threads at once; a share count
    // that is not atomic frees the buffer early (AddressSanitizer reports it) or never.
    const string shared(std::wstring(1000, L'x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The threads take the string by reference, so it must outlive them; the joins below see
        // to that.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                string copy = shared;
                string second(copy);
                // Twenty times per thread a write detaches one copy while other threads may be
                // adding or dropping shares of the same buffer.
                if (i % 1000 == 0)
                    second += L'y';
                // A failed ASSERT returns from the lambda only, so it ends this thread's loop and
                // not the test.
                ASSERT_EQ(1000, copy.Length());
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(1000, shared.Length());
    EXPECT_EQ(L'x', shared[999]);
}

TEST(String, EmptyHasNoBufferAndSafeIsNeverNull)
{
    // Five ways to an empty string: default, null text, empty text, a count of zero, and a
    // character repeated zero times.
    string a, b(static_cast<const wchar_t*>(nullptr)), c(L""), d(L"abc", 0), e(L'x', 0);
    for (const string* s : {&a, &b, &c, &d, &e}) {
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(0, s->Length());
        // This one is an ASSERT because the next check dereferences the pointer.
        ASSERT_NE(nullptr, s->Safe());
        EXPECT_EQ(L'\0', *s->Safe());
        EXPECT_EQ(L'\0', (*s)[0]);
    }
    EXPECT_TRUE((a + b).IsEmpty());
    EXPECT_TRUE((a + L"").IsEmpty());
    EXPECT_TRUE((static_cast<const wchar_t*>(nullptr) + a).IsEmpty());
}

TEST(String, BuildsFromStdTextAndStopsAtZero)
{
    std::wstring withZero(L"ab");
    // The zero is added as a character, since a literal would end at it. The std::wstring then
    // holds five characters, of which the string keeps the two before the zero.
    withZero += L'\0';
    withZero += L"cd";
    EXPECT_EQ(L"ab", W(string(withZero)));
    EXPECT_EQ(2, string(withZero).Length());
    EXPECT_EQ(L"abc", W(string(L"abcdef", 3)));
    EXPECT_EQ(L"ab", W(string(L"ab", 10)));   // a count beyond the text stops at its end
    EXPECT_EQ(L"---", W(string(L'-', 3)));
    EXPECT_EQ(L"\U0001F600x", W(string(std::wstring(L"\U0001F600x"))));
}

TEST(String, CharacterAccessIsBoundedToTheText)
{
    string s(L"ab");
    EXPECT_EQ(L'a', s[0]);
    // An unsigned index must work as well as a signed one, without an ambiguous overload.
    EXPECT_EQ(L'b', s[size_t{1}]);
    EXPECT_EQ(L'\0', s[2]);
    EXPECT_EQ(L'\0', s[-1]);
    EXPECT_EQ(L'\0', s[1000000]);
    // Positions outside the text are ignored: SetAt neither grows the string nor writes past its
    // end.
    s.SetAt(5, L'x');
    s.SetAt(-1, L'x');
    s.SetAt(0, L'\0');   // a zero would cut the text behind its length
    EXPECT_EQ(L"ab", W(s));
}

// --- comparison -------------------------------------------------------------------------------

TEST(String, ComparisonsAreExactOrFoldCase)
{
    EXPECT_TRUE(string(L"abc") == string(L"abc"));
    EXPECT_FALSE(string(L"abc") == string(L"abC"));
    EXPECT_TRUE(string(L"abc") == L"abc");
    EXPECT_TRUE(L"abc" == string(L"abc"));
    EXPECT_TRUE(string(L"abc") != L"ab");
    EXPECT_TRUE(string() == L"");
    // A null text counts as empty in comparisons, and Compare and CompareNoCase treat it the same
    // way below.
    EXPECT_TRUE(string() == static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(string(L"ab") < string(L"abc"));
    // The order goes by character code: B is 0x42 and a is 0x61, so capitals come before small
    // letters.
    EXPECT_TRUE(string(L"B") < string(L"a"));
    EXPECT_FALSE(string(L"a") < string(L"a"));
    EXPECT_TRUE(string(L"b") > string(L"a"));

    EXPECT_EQ(0, string(L"ICameraView").Compare(L"ICameraView"));
    EXPECT_NE(0, string(L"ICameraView").Compare(L"icameraview"));
    EXPECT_LT(string(L"a").Compare(L"b"), 0);
    EXPECT_GT(string(L"b").Compare(nullptr), 0);

    EXPECT_EQ(0, string(L"Folder.JPG").CompareNoCase(L"folder.jpg"));
    EXPECT_EQ(0, string(L"ÄÖÜ Ωμ").CompareNoCase(L"äöü ωΜ")) << "case folds beyond ASCII";
    // Folding changes the order as well as equality: by code, B would come before a.
    EXPECT_LT(string(L"apple").CompareNoCase(L"Banana"), 0);
    EXPECT_GT(string::CompareNoCase(L"b", L"A"), 0);
    EXPECT_EQ(0, string::CompareNoCase(nullptr, L""));
}

TEST(String, OrderAndHashServeAsKeys)
{
    std::map<string, int> ordered{{string(L"b"), 2}, {string(L"a"), 1}};
    // The map was filled with b first, so finding a at the front shows that operator< does the
    // sorting.
    EXPECT_EQ(L"a", W(ordered.begin()->first));
    std::unordered_set<string> seen{string(L"x"), string(L"x"), string(L"y")};
    EXPECT_EQ(2u, seen.size());
    // The two strings have separate buffers, so the hash must depend on the text and not on the
    // address.
    EXPECT_EQ(string(L"same").Hash(), string(std::wstring(L"same")).Hash());
}

TEST(String, LowerAndUpperCoverUnicode)
{
    string s(L"Grüße ÀÉ Δ abc");
    // Lower and Upper change the string they are called on, so each works on a temporary copy and
    // s stays mixed for the next check.
    EXPECT_EQ(L"grüße àé δ abc", W(string(s).Lower()));
    // The ß stays as it is, because the mapping goes character by character and its usual capital
    // form is two letters.
    EXPECT_EQ(L"GRÜßE ÀÉ Δ ABC", W(string(s).Upper()));
    EXPECT_EQ(L"日本語", W(string(L"日本語").Upper()));
    EXPECT_TRUE(string().Lower().IsEmpty());
}

// --- formatting -------------------------------------------------------------------------------

TEST(String, FormatterWritesTheSystemsFormatTexts)
{
    const string doc(L"image.jpg");
    struct Case {
        string got;
        const wchar_t* want;
    };
    // Here %s takes wide text, unlike standard wprintf, where it means narrow text; string and
    // std::wstring objects may be passed directly. In the second date row, 5 and 42 under
    // "%2d%07d" give " 5" and "0000042". A doubled percent sign lets one call build the format for
    // another: "%%.%df %%s" with 2 becomes "%.2f %s", which the next row uses. 2.25 is an exact
    // tie and rounds to the even digit, giving "  2.2" in a width of five. A %c of zero ends the
    // text, so "a%cb" leaves "a".
    const Case cases[] = {
        {string::Formatter(L"%s - %s", doc, L"Vistrel"), L"image.jpg - Vistrel"},
        {string::Formatter(L"%2d%07d %s:%s\n", 20261215, 931050, L"SEND", L"DIR,/\n"),
         L"202612150931050 SEND:DIR,/\n\n"},
        {string::Formatter(L"%2d%07d %s:%s\n", 5, 42, L"L", L"x"), L" 50000042 L:x\n"},
        {string::Formatter(L"%.3f %s", 1.5, L"mm"), L"1.500 mm"},
        {string::Formatter(L"%.3f %s", 0.1234f, L"µm"), L"0.123 µm"},
        {string::Formatter(L"%08X", 0xFF00FF80u), L"FF00FF80"},
        {string::Formatter(L"0x%08x", 0x1000au), L"0x0001000a"},
        {string::Formatter(L"%d%%", 40), L"40%"},
        {string::Formatter(L"%%.%df %%s", 2), L"%.2f %s"},
        {string::Formatter(string::Formatter(L"%%.%df %%s", 2), 3.14159, L"mm"), L"3.14 mm"},
        {string::Formatter(L"DIR%c%s", L'\t', L"/Public"), L"DIR\t/Public"},
        {string::Formatter(L"DIR%c%s", ',', L"/"), L"DIR,/"},
        {string::Formatter(L"%04d/%02d/%02d %02d:%02d", 2026, 1, 2, 3, 4), L"2026/01/02 03:04"},
        {string::Formatter(L"%s(%.0f%%) %s(%d,%d)", L"倍率", 99.6, L"位置", -1, 2),
         L"倍率(100%) 位置(-1,2)"},
        {string::Formatter(L"%-6s|%6s|%.2s", L"ab", L"cd", L"xyz"), L"ab    |    cd|xy"},
        {string::Formatter(L"%ls %lc", L"wide", L'W'), L"wide W"},
        {string::Formatter(L"%s", std::wstring(L"std")), L"std"},
        {string::Formatter(L"%s", string()), L""},
        {string::Formatter(L"%s", L"\U0001F600 日本"), L"\U0001F600 日本"},
        {string::Formatter(L"%lld %llu", -5LL, 18446744073709551615ULL),
         L"-5 18446744073709551615"},
        {string::Formatter(L"%5.1f|%-5d|%+d", 2.25, 7, 3), L"  2.2|7    |+3"},
        {string::Formatter(L"plain"), L"plain"},
        {string::Formatter(L"100%"), L"100%"},   // a text ending in '%' is not a failure
        {string::Formatter(L"%d%", 5), L"5%"},
        {string::Formatter(L"%-"), L"%-"},
        {string::Formatter(L"a%cb", 0), L"a"},
        {string::Formatter(L""), L""},
        {string::Formatter(nullptr), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(c.got));
}

TEST(String, FormatMakesLongOutputInFull)
{
    const std::wstring big(100000, L'a');
    string s;
    s.Format(L"<%s>%s", big, L"end");
    // The length is 1 + 100000 + 1 + 3, which puts the closing bracket at index 100001.
    ASSERT_EQ(100005, s.Length());
    EXPECT_EQ(L'<', s[0]);
    EXPECT_EQ(L'>', s[100001]);
    EXPECT_EQ(L"end", W(s.Right(3)));

    // Here the length comes from the field width and not from a long argument: 5000 columns and
    // the bar.
    string padded = string::Formatter(L"%5000d|", 1);
    ASSERT_EQ(5001, padded.Length());
    EXPECT_EQ(L"1|", W(padded.Right(2)));

    // The last character lies outside the basic plane, so a result cut short or wrongly converted
    // at its end would show.
    const std::wstring wide = std::wstring(2000, L'日') + L"\U0001F600";
    string japanese = string::Formatter(L"%s", wide);
    EXPECT_EQ(wide, W(japanese));

    // The text being formatted may be one of the arguments, short or long.
    string self(L"ab");
    // The arguments point into the text being replaced, so the result must be complete before the
    // old buffer goes. The 600-character case below repeats this with longer output.
    self.Format(L"%s-%s", self, self);
    EXPECT_EQ(L"ab-ab", W(self));
    self = string(std::wstring(600, L'q'));
    self.Format(L"%s%s", self, self);
    EXPECT_EQ(1200, self.Length());

    // A text that cannot be made is reported, never cut short.
    string kept(L"kept");
    // The width is one more than the largest 32-bit int, so the output cannot be made. The check
    // after it shows that the old text is replaced only on success.
    EXPECT_THROW(kept.Format(L"%2147483648d", 1), zel::tools::exception);
    EXPECT_EQ(L"kept", W(kept));
}

TEST(String, FormatDGroupsDigitsAsThePatternShows)
{
    struct Case {
        double value;
        const wchar_t* pattern;
        // True rounds to the nearest whole number and false drops the fraction: 1536 / 1024 is
        // 1.5, which gives 2 or 1.
        bool round;
        // True fills with blanks on the left up to the pattern's width: 1,234,567 has nine
        // characters and its pattern eleven, so two blanks lead.
        bool pad;
        const wchar_t* want;
    };
    // The pattern sets the separator and the group size, not a limit: thirteen digits run past
    // nine dashes and are still grouped by three, and "----.----" groups by four with a dot.
    // Rounding comes before grouping, so 999.5 becomes 1,000. A value that rounds to zero carries
    // no minus sign, a NaN is written as 0, and a null pattern gives bare digits.
    const Case cases[] = {
        {123456789.0 * 0.0009765625, L"---,---,---", true, false, L"120,563"},
        {1536 * 0.0009765625, L"---,---,---", true, false, L"2"},
        {1536 * 0.0009765625, L"---,---,---", false, false, L"1"},
        {400 * 0.0009765625, L"---,---,---", true, false, L"0"},
        {0.0, L"---,---,---", true, false, L"0"},
        {999.5, L"---,---,---", true, false, L"1,000"},
        {1234567.0, L"---,---,---", true, true, L"  1,234,567"},
        {12.0, L"---,---,---", true, true, L"         12"},
        {9876543210987.0, L"---,---,---", true, false, L"9,876,543,210,987"},
        {-1234.4, L"---,---", true, false, L"-1,234"},
        {-0.2, L"---,---", true, false, L"0"},
        {1234567.0, L"----.----", true, false, L"123.4567"},
        {1234567.0, L"-------", true, false, L"1234567"},
        {1234567.0, nullptr, true, false, L"1234567"},
        {std::nan(""), L"---,---", true, false, L"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(string::FormatD(c.value, c.pattern, c.round, c.pad)));
}

// The concept is false when the expression does not compile, so a test can assert that an operator
// is refused without breaking the build.
template <class S>
concept AddsNumber = requires(S s) { s + 5; };
template <class S>
concept AppendsNumber = requires(S s) { s += 5; };
// The character is a narrow one, which must stay allowed although a char would also convert to
// int.
template <class S>
concept AddsChar = requires(S s) { s + '/'; };

TEST(String, NumbersAreNoCharacters)
{
    // Appending a number must be spelled out; characters append as they are.
    static_assert(!AddsNumber<string>);
    static_assert(!AppendsNumber<string>);
    static_assert(AddsChar<string>);
    EXPECT_EQ(L"a/b", W(string(L"a") + '/' + L"b"));
    string s(L"x");
    s += ',';
    EXPECT_EQ(L"x,", W(s));
}

namespace {

// A va_list can only be started inside a variadic function, so this wrapper turns its arguments
// into one for FormatV.
string ViaFormatV(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    string s;
    s.FormatV(format, args);
    // It has to run in the same function as va_start, before the return.
    va_end(args);
    return s;
}

}  // namespace

TEST(String, FormatVTakesTheCallersArguments)
{
    const std::wstring big(3000, L'z');
    // These go through a C ellipsis, so the long text is passed as a pointer and not as an object;
    // big must outlive the call.
    string s = ViaFormatV(L"%s,%d,%s", L"GET", 7, big.c_str());
    EXPECT_EQ(6 + 3000, s.Length()) << "the retry with a larger buffer reads the arguments again";
    EXPECT_EQ(L"GET,7,", W(s.Left(6)));
    EXPECT_EQ(L'z', s[6 + 2999]);
}

// --- parts and search -------------------------------------------------------------------------

TEST(String, PartsClampToTheText)
{
    // The path has 20 characters, with slashes at 0, 5 and 10; the counts and starts in the table
    // refer to these positions.
    const string path(L"/home/user/image.jpg");
    struct Case {
        string got;
        const wchar_t* want;
    };
    // The argument's type picks the meaning: a character cuts at its last occurrence, a number
    // counts characters. Left at the slash is therefore "/home/user", while Left(5) is "/home". A
    // negative start moves to 0 without shortening the count, so Mid(-5, 5) still gives five
    // characters; a start at or past the end gives an empty text.
    const Case cases[] = {
        {path.Right(L'/'), L"image.jpg"},
        {path.Left(L'/'), L"/home/user"},
        {path.Left('.'), L"/home/user/image"},
        {path.Right('.'), L"jpg"},
        {path.Right(L'#'), L"/home/user/image.jpg"},   // absent: all of it
        {path.Left(L'#'), L"/home/user/image.jpg"},
        {string(L"dir/").Right(L'/'), L""},
        {string(L"/x").Left(L'/'), L""},
        {string().Right(L'/'), L""},
        {string().Left(L'/'), L""},
        {path.Left(5), L"/home"},
        {path.Left(0), L""},
        {path.Left(-3), L""},
        {path.Left(1000), L"/home/user/image.jpg"},
        {path.Right(3), L"jpg"},
        {path.Right(1000), L"/home/user/image.jpg"},
        {path.Right(-1), L""},
        {path.Mid(6, 4), L"user"},
        {path.Mid(11), L"image.jpg"},
        {path.Mid(11, 1000), L"image.jpg"},
        {path.Mid(-5, 5), L"/home"},
        {path.Mid(20), L""},
        {path.Mid(1000, 2), L""},
        {path.Mid(3, 0), L""},
        {string().Mid(0, 5), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.want), W(c.got));
}

TEST(String, FindAndFindReverse)
{
    const string s(L"a,b,,c");
    // The commas are at 1, 3 and 4. A start below zero means the beginning, and one at or past the
    // end finds nothing.
    EXPECT_EQ(1, s.Find(L','));
    EXPECT_EQ(3, s.Find(L',', 2));
    EXPECT_EQ(-1, s.Find(L',', 5));
    EXPECT_EQ(-1, s.Find(L',', 6));
    EXPECT_EQ(-1, s.Find(L',', 100));
    EXPECT_EQ(1, s.Find(L',', -7));
    EXPECT_EQ(-1, s.Find(L'x'));
    EXPECT_EQ(3, s.Find(L",,"));
    // From index 4 just one comma is left, so the pair at 3 no longer counts.
    EXPECT_EQ(-1, s.Find(L",,", 4));
    EXPECT_EQ(-1, s.Find(L""));
    EXPECT_EQ(-1, s.Find(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(-1, s.Find(L"c,"));   // would run past the end
    EXPECT_EQ(4, s.FindReverse(L','));
    EXPECT_EQ(3, s.FindReverse(L",,"));
    EXPECT_EQ(-1, s.FindReverse(L'x'));
    EXPECT_EQ(-1, s.FindReverse(L""));
    EXPECT_EQ(-1, string().Find(L'a'));
    EXPECT_EQ(-1, string().FindReverse(L'a'));
    EXPECT_EQ(-1, string().Find(L"a"));
    // The terminating zero is not part of the text and cannot be found.
    EXPECT_EQ(-1, s.Find(L'\0'));
}

TEST(String, ReplaceEveryOccurrence)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* want;
        int count;
    };
    // Matches are taken from left to right without overlap, and inserted text is not searched
    // again: "aaaa" with "aa" to "a" matches at 0 and 2 and gives "aa", and "xx" can double
    // without running on. An empty or null search text changes nothing, while an empty or null
    // replacement deletes the match.
    const Case cases[] = {
        {L"a\r\nb\r\n", L"\r\n", L"\n", L"a\nb\n", 2},
        {L"a\nb", L"\n", L"\r\n", L"a\r\nb", 1},
        {L"aaaa", L"aa", L"a", L"aa", 2},
        {L"abc", L"x", L"y", L"abc", 0},
        {L"abc", L"", L"y", L"abc", 0},
        {L"abc", nullptr, L"y", L"abc", 0},
        {L"abc", L"b", L"", L"ac", 1},
        {L"abc", L"b", nullptr, L"ac", 1},
        {L"abc", L"abc", L"", L"", 1},
        {L"", L"a", L"b", L"", 0},
        {L"xx", L"x", L"xx", L"xxxx", 2},
    };
    for (const Case& c : cases) {
        string s(c.text);
        EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text;
        EXPECT_EQ(std::wstring(c.want), W(s));
    }
    string t(L"a\\b\\c");
    EXPECT_EQ(2, t.Replace(L'\\', L'/'));
    EXPECT_EQ(L"a/b/c", W(t));
    // Writing a zero would end the text early, so this replacement is refused and counts as none.
    EXPECT_EQ(0, t.Replace(L'/', L'\0'));
    EXPECT_EQ(L"a/b/c", W(t));
}

TEST(String, TokenizeKeepsEmptyParts)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* separators;
        std::vector<std::wstring> want;
    };
    // The separators are a set of single characters: "\t," splits at a tab or a comma. The number
    // of parts is one more than the separators met, so a leading or trailing one yields an empty
    // part; an empty text yields no parts at all. An empty or null set leaves the text whole.
    const Case cases[] = {
        {L"a,b,c", L",", {L"a", L"b", L"c"}},
        {L"a,,b", L",", {L"a", L"", L"b"}},
        {L",a,", L",", {L"", L"a", L""}},
        {L"a,", L",", {L"a", L""}},
        {L",", L",", {L"", L""}},
        {L"abc", L",", {L"abc"}},
        {L"", L",", {}},
        {L"1\tname,2026", L"\t,", {L"1", L"name", L"2026"}},
        {L"/home/user", L"/", {L"", L"home", L"user"}},
        {L"a,b", L"", {L"a,b"}},
        {L"a,b", nullptr, {L"a,b"}},
    };
    for (const Case& c : cases) {
        zel::tools::container::array<string> parts = string(c.text).Tokenize(c.separators);
        // The sizes must agree before the loop, which indexes the expected parts by the actual
        // count.
        ASSERT_EQ(static_cast<int>(c.want.size()), parts.Size()) << c.text;
        for (int i = 0; i < parts.Size(); ++i)
            EXPECT_EQ(c.want[static_cast<size_t>(i)], W(parts[i])) << c.text << " part " << i;
    }
}

TEST(String, ArraysOfStringsKeepTheirTextWhenTheyGrow)
{
    zel::tools::container::array<string> list;
    string first(L"first");
    // These 55 items take indexes 0 to 54, so the string added next sits at 55 and the enlarged
    // array ends at 69.
    for (int i = 0; i < 55; ++i)
        list.Add(string::Formatter(L"item %d", i));
    list.Add(first);
    list.Size(70);   // new elements are empty strings
    EXPECT_EQ(L"item 0", W(list[0]));
    EXPECT_EQ(L"item 54", W(list[54]));
    EXPECT_EQ(first.Safe(), list[55].Safe()) << "an added string shares its text";
    EXPECT_TRUE(list[69].IsEmpty());
    // Emptying the array gives up its share of the text; the outside string must keep its own.
    list.Size(0);
    EXPECT_EQ(L"first", W(first));
}

// --- concatenation and writing in place -------------------------------------------------------

TEST(String, ConcatenationForms)
{
    const string a(L"/home"), empty;
    EXPECT_EQ(L"/home/user", W(a + string(L"/user")));
    EXPECT_EQ(L"/home/user", W(a + L"/user"));
    EXPECT_EQ(L"~/home", W(L"~" + a));
    EXPECT_EQ(L"/home/", W(a + L'/'));
    EXPECT_EQ(L"/home", W(a + empty));
    EXPECT_EQ(L"/home", W(empty + a));
    EXPECT_EQ(L"/home", W(a + static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(L"/", W(empty + L'/'));
    // A zero character adds nothing, so the length cannot run past the visible text.
    EXPECT_EQ(L"/home", W(a + L'\0'));
    EXPECT_EQ(L"/home", W(a)) << "the operands stay as they were";
    string built;
    built += L"a";
    built += string(L"b");
    built += L'c';
    built += static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(L"abc", W(built));
}

TEST(String, AreaAndCommitForWritersInPlace)
{
    string s(L"hello");
    // This second owner makes Area detach before it hands out memory to write; the old text is
    // checked in it below.
    string copy = s;
    wchar_t* area = s.Area(10, true);
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(L"hello", std::wstring(area));
    // The four characters go behind the kept five, nine in all plus the zero, within the ten asked
    // for.
    wcscpy(area + 5, L" you");
    // Without a count, Commit takes the length up to the first zero, here nine.
    s.Commit();
    EXPECT_EQ(L"hello you", W(s));
    EXPECT_EQ(L"hello", W(copy));

    area = s.Area(3, false);
    // Until Commit, the length is the size asked for, whatever has been written.
    EXPECT_EQ(3, s.Length());
    EXPECT_EQ(L'\0', area[0]);
    area[0] = L'x';
    s.Commit();
    EXPECT_EQ(L"x", W(s));
    // Nothing is written to this area, so Commit finds a zero at once and the string becomes
    // empty.
    s.Area(4, false);
    s.Commit();
    EXPECT_TRUE(s.IsEmpty());
    // A size of zero leaves no buffer to write to, so callers get null and must not write.
    EXPECT_EQ(nullptr, s.Area(0, true));
    EXPECT_TRUE(s.IsEmpty());

    string count(L"abcdef");
    count.Area(6, true);
    // A given count sets the length directly, cutting six characters to two without a zero written
    // by the caller.
    count.Commit(2);
    EXPECT_EQ(L"ab", W(count));
}

}  // namespace string_test
