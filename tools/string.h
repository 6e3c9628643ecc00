#pragma once

#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "interface/container/array.h"

namespace zel::tools {

// The family's wide text: wchar_t (UTF-32 on Linux) in a buffer shared between copies.
//
// A copy shares the buffer; the first change made through one handle gives that handle a
// private buffer first (copy on write), so copies never see each other's changes. The share
// count is atomic: handles of one buffer may live on different threads. A single handle is
// not guarded: two threads must not use the same handle object at once.
//
// An empty string holds no buffer. The text never contains a zero character: everything that
// builds a string from outside stops at the first zero. Indices and lengths are counts of
// wchar_t. Every operation that takes an index clamps it to the text, so no index reads
// outside the buffer.
//
// The object is one pointer and stays valid when moved bitwise, as the family's arrays do.
//
// Bytes cross into files, Qt and the wire only through string::converter (UTF-8, UTF-16LE,
// the microscope's code page); never read UTF-16 bytes as a wchar_t array.
class string {
public:
    class converter;

    string() noexcept : mText(nullptr) {}
    string(const wchar_t* text);                 // null or "" gives an empty string
    string(const wchar_t* text, int length);     // at most length characters, up to a zero
    string(wchar_t c, int count);                // count copies of c
    string(const std::wstring& text);
    explicit string(std::wstring_view text);
    string(const string& other) noexcept;
    string(string&& other) noexcept : mText(other.mText) { other.mText = nullptr; }
    ~string();

    string& operator=(const string& other) noexcept;
    string& operator=(string&& other) noexcept;
    string& operator=(const wchar_t* text);

    // --- access ------------------------------------------------------------------------
    int Length() const noexcept;
    bool IsEmpty() const noexcept { return mText == nullptr; }
    void Empty() noexcept;

    // The text, "" when empty; never null, valid until the next change of this handle.
    const wchar_t* Safe() const noexcept { return mText ? mText : L""; }
    operator const wchar_t*() const noexcept { return Safe(); }
    std::wstring_view View() const noexcept { return {Safe(), static_cast<size_t>(Length())}; }
    std::wstring ToStdWString() const { return std::wstring(View()); }

    // Character i, or 0 outside the text.
    wchar_t GetAt(int i) const noexcept;
    template <typename I>
        requires std::is_integral_v<I>
    wchar_t operator[](I i) const noexcept
    {
        if (i < 0 || static_cast<unsigned long long>(i) >= static_cast<unsigned long long>(Length()))
            return 0;
        return mText[static_cast<int>(i)];
    }
    // Sets character i (ignored outside the text or for c == 0).
    void SetAt(int i, wchar_t c);

    // A private buffer of exactly length characters plus the closing zero, for a writer that
    // fills it in place. With keep the old text is kept (up to length), otherwise the content
    // is zeros. The length is then `length`; call Commit() when fewer characters were written.
    // length < 1 empties the string and gives null.
    wchar_t* Area(int length, bool keep);
    // Takes the length from the buffer that Area handed out: the given count, or with -1 the
    // characters up to the first zero.
    void Commit(int length = -1) noexcept;

    size_t Hash() const noexcept { return std::hash<std::wstring_view>()(View()); }

    // --- comparison (by code point; "NoCase" folds case over all of Unicode, independent of
    // the process locale) ------------------------------------------------------------------
    int Compare(const wchar_t* other) const noexcept;
    int CompareNoCase(const wchar_t* other) const noexcept;
    static int Compare(const wchar_t* a, const wchar_t* b) noexcept;
    static int CompareNoCase(const wchar_t* a, const wchar_t* b) noexcept;

    // --- formatting ----------------------------------------------------------------------
    // printf formatting of wide text. In the format text %s and %c take wide text (a
    // const wchar_t*, a string) and a wide character, as the system's own texts are written;
    // %ls and %lc mean the same. Numbers are written with '.' whatever the process locale is,
    // so texts that go to files read back everywhere. Output of any length is made in full.
    // Narrow (char) text is refused at compile time: convert it with converter::Unicode.
    // A format the C library cannot carry out (a width beyond int) throws
    // tools::exception("string format") and leaves the text as it was.
    template <typename... A>
    string& Format(const wchar_t* format, const A&... args)
    {
        return _Format(format, _Pass(args)...);
    }
    // The same for a caller that has its own variable arguments (what these may hold follows
    // the rules of the wide printf family with the mapping above).
    string& FormatV(const wchar_t* format, va_list args);
    // A new string made by Format.
    template <typename... A>
    static string Formatter(const wchar_t* format, const A&... args)
    {
        string s;
        s._Format(format, _Pass(args)...);
        return s;
    }
    // A number with digit groups as a pattern shows them: "---,---,---" groups by three with
    // ','; the separator is the pattern's first character that is not '-', the group size the
    // count of '-' after its last separator. With `round` the value is rounded to the nearest
    // whole number (half away from zero), otherwise truncated toward zero. With `pad` the
    // text is right-aligned to the pattern's width with blanks. A number longer than the
    // pattern is written in full. A pattern without separator writes no groups.
    static string FormatD(double value, const wchar_t* pattern, bool round, bool pad);

    // --- parts (new strings; indices are clamped) ------------------------------------------
    string Left(int count) const;
    string Right(int count) const;
    // The text before the last c; all of it when c is absent.
    string Left(wchar_t c) const;
    string Left(char c) const { return Left(static_cast<wchar_t>(static_cast<unsigned char>(c))); }
    // The text after the last c; all of it when c is absent.
    string Right(wchar_t c) const;
    string Right(char c) const { return Right(static_cast<wchar_t>(static_cast<unsigned char>(c))); }
    // count characters from start; count < 0 to the end.
    string Mid(int start, int count = -1) const;

    // --- search: index or -1 ---------------------------------------------------------------
    int Find(wchar_t c, int start = 0) const noexcept;
    // An empty or null text is never found, so a find-and-step loop always ends.
    int Find(const wchar_t* text, int start = 0) const noexcept;
    int FindReverse(wchar_t c) const noexcept;
    int FindReverse(const wchar_t* text) const noexcept;

    // --- changes of this handle ------------------------------------------------------------
    // Replaces every occurrence, left to right without overlap; returns the count replaced.
    // An empty or null `from` replaces nothing.
    int Replace(const wchar_t* from, const wchar_t* to);
    int Replace(wchar_t from, wchar_t to);
    string& Lower();
    string& Upper();
    string& operator+=(const wchar_t* text);
    string& operator+=(const string& text);
    string& operator+=(wchar_t c);
    string& operator+=(char c) { return *this += static_cast<wchar_t>(static_cast<unsigned char>(c)); }
    // A number is no character: append converter::Text(n) instead.
    template <std::integral I>
        requires(!std::is_same_v<I, wchar_t> && !std::is_same_v<I, char>)
    string& operator+=(I) = delete;

    // Splits the text at every one of the separator characters. Empty parts are kept
    // ("a,,b" gives "a", "", "b"; "a," gives "a", ""); an empty text gives no parts;
    // without separators the whole text is the one part.
    container::array<string> Tokenize(const wchar_t* separators) const;

private:
    struct body;

    static body* _Body(wchar_t* text) noexcept;
    static wchar_t* _Allocate(int length);
    static void _Drop(wchar_t* text) noexcept;
    void _Assign(const wchar_t* text, size_t length);
    // Makes the buffer private and able to hold length characters; keeps the text.
    wchar_t* _Private(int length);
    string& _Format(const wchar_t* format, ...);

    // How Format passes its arguments on to the C variable arguments.
    static const wchar_t* _Pass(const string& s) noexcept { return s.Safe(); }
    static const wchar_t* _Pass(const std::wstring& s) noexcept { return s.c_str(); }
    static const wchar_t* _Pass(std::wstring_view s) = delete;   // not zero-terminated
    template <typename T>
    static T _Pass(T v) noexcept
    {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                          std::is_null_pointer_v<T>,
                      "Format takes numbers, wide text and pointers only");
        static_assert(!(std::is_pointer_v<T> &&
                        std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>),
                      "Format takes wide text; convert narrow text with string::converter");
        return v;
    }

    wchar_t* mText;   // the characters of the shared body, or null when empty
};

bool operator==(const string& a, const string& b) noexcept;
bool operator==(const string& a, const wchar_t* b) noexcept;
bool operator==(const wchar_t* a, const string& b) noexcept;
bool operator<(const string& a, const string& b) noexcept;
bool operator>(const string& a, const string& b) noexcept;

string operator+(const string& a, const string& b);
string operator+(const string& a, const wchar_t* b);
string operator+(const wchar_t* a, const string& b);
string operator+(const string& a, wchar_t c);
inline string operator+(const string& a, char c)
{
    return a + static_cast<wchar_t>(static_cast<unsigned char>(c));
}
// A number is no character: append converter::Text(n) instead.
template <std::integral I>
    requires(!std::is_same_v<I, wchar_t> && !std::is_same_v<I, char>)
string operator+(const string& a, I n) = delete;

// One pointer to a counted body: a bitwise move keeps it valid, so arrays of strings move
// them with memcpy.
template <>
struct container::relocatable<string> : std::true_type {};

}  // namespace zel::tools

template <>
struct std::hash<zel::tools::string> {
    size_t operator()(const zel::tools::string& s) const noexcept { return s.Hash(); }
};

#include "tools/converter.h"
