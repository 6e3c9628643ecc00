#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/string.h"

namespace zel::tools {

// Numbers to and from text, and text to and from bytes. Every function is stateless and may
// be called on any thread.
//
// Numbers: readers skip leading blanks, read as far as the text is a number and give 0 for an
// empty, null or non-numeric text; a value beyond the result type is clamped to its range.
// Decimal points are always '.', whatever the process locale says, since these texts are
// stored in files.
//
// Bytes: the system code page on Linux is UTF-8 (Mbcs, Unicode). UTF-16LE is the form of
// "Unicode" files and of text on the microscope's TCP link. The microscope's own code page
// (CP932 unless a setting names another) goes through iconv. Decoders stop at the first zero
// code unit, since a string holds no zero character. Bytes that are not valid in the source
// encoding become U+FFFD each and decoding goes on; a character the target cannot carry
// becomes U+FFFD in UTF-8/UTF-16 and '?' in a code page.
class string::converter {
public:
    // radix 2..36, or 0 to take "0x" as hexadecimal and a leading 0 as octal; with radix 16
    // a "0x" prefix is accepted.
    static int Int(const wchar_t* text, int radix = 10) noexcept;
    // A negative number gives 0.
    static unsigned int UInt(const wchar_t* text, int radix = 10) noexcept;
    static int64_t Int64(const wchar_t* text, int radix = 10) noexcept;
    // A text that does not read as a finite number ("nan", "inf", "1e999") gives 0.
    static float Float(const wchar_t* text) noexcept;
    static double Real(const wchar_t* text) noexcept;

    // Decimal text of an integer.
    template <std::integral T>
    static string Text(T value)
    {
        if constexpr (std::is_signed_v<T>)
            return _Text(static_cast<long long>(value));
        else
            return _Text(static_cast<unsigned long long>(value));
    }
    // A number with exactly `decimals` digits after the point (0..30; 0 gives no point),
    // rounded as printf does; a value that rounds to zero is written without a minus sign.
    static string Text(double value, int decimals = 6);
    // 10^n for any whole n, the same value std::pow(10.0, n) gives: exact, and from a table,
    // for n from -22 to 22 (a negative n is one over the positive power, as a caller's
    // rounding takes it).
    static double PowerOfTen(int n);

    // Wide text to the system code page (UTF-8) and back. Unicode reads `count` bytes, or up
    // to the first zero with -1.
    static std::string Mbcs(const wchar_t* text);
    static string Unicode(const char* bytes, ptrdiff_t count = -1);
    static string Unicode(const std::string& bytes) { return Unicode(bytes.data(), static_cast<ptrdiff_t>(bytes.size())); }

    // UTF-16LE with surrogate pairs, without a byte-order mark and without a closing zero.
    // An odd last byte is ignored; a lone surrogate becomes U+FFFD.
    static std::vector<uint8_t> ToUtf16LE(const wchar_t* text);
    static string FromUtf16LE(const void* bytes, size_t count);

    // A code page known to iconv ("CP932", "EUC-JP", ...). An unknown code page throws
    // tools::exception("converter code page").
    static std::string ToCodePage(const wchar_t* text, const char* codePage = "CP932");
    static string FromCodePage(const void* bytes, size_t count, const char* codePage = "CP932");

private:
    static string _Text(long long value);
    static string _Text(unsigned long long value);
};

}  // namespace zel::tools
