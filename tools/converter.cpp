/*
 * Parses and formats numbers and converts wide text to and from UTF-8, UTF-16LE and iconv code
 * pages. The integer and real readers wrap the wcsto* functions; Int narrows Int64 and Float
 * narrows Real. Real numbers are formatted by whole-number arithmetic where that is exact enough,
 * then by std::to_chars, with Formatter as the last resort. The UTF coders work unit by unit and
 * put U+FFFD where no valid code point results, while the code page pair loop over iconv, growing
 * the buffer and stepping past bad input.
 */
#include "tools/converter.h"

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iconv.h>
#include <iterator>

#include "tools/exception.h"
#include "tools/string_locale.h"

namespace zel::tools {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The bases wcstoll and wcstoull accept; the integer readers give 0 for any other.
bool ValidRadix(int radix) noexcept
{
    return radix == 0 || (radix >= 2 && radix <= 36);
}

const wchar_t* SkipBlanks(const wchar_t* text) noexcept
{
    while (*text && iswspace(static_cast<wint_t>(*text)))
        ++text;
    return text;
}

// True for a Unicode scalar value, which leaves out the surrogates 0xD800 to 0xDFFF. The parameter
// is signed and wide so that a negative wchar_t fails the first test instead of wrapping to a
// large positive number.
bool Scalar(long long c) noexcept
{
    return c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Owns one iconv descriptor; a descriptor is not shared between threads, so each
// conversion opens its own.
class Iconv {
public:
    Iconv(const char* to, const char* from) : mHandle(iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not null. Throwing from the constructor also means the
        // destructor does not run, so iconv_close never gets the failed handle.
        if (mHandle == reinterpret_cast<iconv_t>(-1))
            throw exception("converter code page");
    }
    ~Iconv() { iconv_close(mHandle); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    iconv_t Get() const noexcept { return mHandle; }

private:
    iconv_t mHandle;
};

}  // namespace

// --- numbers ---------------------------------------------------------------------------------

int string::converter::Int(const wchar_t* text, int radix) noexcept
{
    // Int64 has more range than int, so the value can be compared before it is narrowed:
    // "3000000000" arrives whole and comes out as 2147483647.
    long long v = Int64(text, radix);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

unsigned int string::converter::UInt(const wchar_t* text, int radix) noexcept
{
    if (!text || !ValidRadix(radix))
        return 0;
    text = SkipBlanks(text);
    // wcstoull accepts a minus and negates in unsigned arithmetic, so "-1" would become a huge
    // number and end as UINT_MAX. Blanks are skipped first so that this test sees the sign.
    if (*text == L'-')
        return 0;
    wchar_t* end = nullptr;
    // wcstoull sets errno on overflow but does not clear it on success; an ERANGE left by an
    // earlier call would turn a good value into UINT_MAX.
    errno = 0;
    unsigned long long v = wcstoull(text, &end, radix);
    if (end == text)
        return 0;
    if (errno == ERANGE || v > UINT_MAX)
        return UINT_MAX;
    return static_cast<unsigned int>(v);
}

int64_t string::converter::Int64(const wchar_t* text, int radix) noexcept
{
    if (!text || !ValidRadix(radix))
        return 0;
    wchar_t* end = nullptr;
    long long v = wcstoll(text, &end, radix);   // clamps on overflow
    return end == text ? 0 : static_cast<int64_t>(v);
}

double string::converter::Real(const wchar_t* text) noexcept
{
    if (!text)
        return 0.0;
    wchar_t* end = nullptr;
    double v = wcstod_l(text, &end, detail::CLocale());
    if (end == text || !std::isfinite(v))
        return 0.0;
    return v;
}

float string::converter::Float(const wchar_t* text) noexcept
{
    double v = Real(text);
    // Tested before the cast, since converting a double outside float's range is undefined. "1e39"
    // is finite for Real but gives 0 here.
    if (std::fabs(v) > static_cast<double>(FLT_MAX))
        return 0.0f;
    return static_cast<float>(v);
}

string string::converter::_Text(long long value)
{
    return Formatter(L"%lld", value);
}

string string::converter::_Text(unsigned long long value)
{
    return Formatter(L"%llu", value);
}

namespace {

// The text of value with decimals decimals when value times 10^decimals lies well within a
// double's whole numbers and clear of a half, as every rounded result a caption shows does: the
// product is then within 2^-14 of the exact one, so its nearest whole number is the exact
// value's rounding, the digits printf writes. False, with nothing written, otherwise.
bool FixedFromWhole(double value, int decimals, string& out)
{
    // 10^15 is the largest power below 2^53 that a product could want here.
    if (decimals > 15)
        return false;
    // Example: 3.14159 with 2 decimals scales to 314.159, whole is 314 and the distance 0.159 is
    // accepted, giving "3.14". 0.125 with 2 decimals scales to 12.5, a distance of 0.5, and is
    // left to the caller's slower path.
    const double scaled = value * string::converter::PowerOfTen(decimals);
    // The bound also keeps the cast to uint64_t in range and the text far below 64 characters.
    if (!(std::fabs(scaled) < 0x1p40))
        return false;
    const double whole = std::nearbyint(scaled);
    if (!(std::fabs(scaled - whole) < 0.5 - 0x1p-10))
        return false;
    // "-0.00" says nothing that "0.00" does not: a minus only for a value that shows.
    uint64_t n = static_cast<uint64_t>(std::fabs(whole));
    wchar_t text[64];
    wchar_t* end = text + std::size(text);
    wchar_t* at = end;
    // Digits are written backwards from the end of the buffer. This loop runs the full number of
    // decimals even when n is already 0, which supplies the zeros after the point: 0.05 with 2
    // decimals has n = 5 and writes 5, then 0.
    for (int i = 0; i < decimals; ++i, n /= 10)
        *--at = static_cast<wchar_t>(L'0' + n % 10);
    if (decimals > 0)
        *--at = L'.';
    // The test comes last so that a whole part of zero still writes its one 0.
    do {
        *--at = static_cast<wchar_t>(L'0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (whole < 0.0)
        *--at = L'-';
    out = string(at, static_cast<int>(end - at));
    return true;
}

}  // namespace

double string::converter::PowerOfTen(int n)
{
    // Every power up to 10^22 is a double exactly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kTabled = static_cast<int>(std::size(kPowers));
    if (n >= 0)
        return n < kTabled ? kPowers[n] : std::pow(10.0, n);
    return 1.0 / (-n < kTabled ? kPowers[-n] : std::pow(10.0, -n));
}

string string::converter::Text(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // The digits buffer below depends on this cap: 309 digits, sign, point and 30 decimals make
    // 341 characters, within the 399 given to to_chars.
    if (decimals > 30)
        decimals = 30;
    // Infinity and NaN have no digits to compute, so Formatter spells them.
    if (!std::isfinite(value))
        return Formatter(L"%.*f", decimals, value);
    if (string fast; FixedFromWhole(value, decimals, fast))
        return fast;
    // The same digits as printf's "%.*f" in the C locale (both round the exact binary value),
    // without the wide printf's parsing, paid for every caption of every particle of a count. The
    // widest is DBL_MAX's 309 digits, a sign, a point and 30 decimals.
    char digits[400];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return Formatter(L"%.*f", decimals, value);
    *written.ptr = '\0';
    const int length = static_cast<int>(written.ptr - digits);
    // "-0.00" says nothing that "0.00" does not; a minus only for a value that shows.
    int first = 0;
    // If only zeros and points follow the minus, the value rounded to zero: "-0.00" has length 5
    // and a span of 4, so copying starts at index 1. strspn needs the terminator written above.
    if (digits[0] == '-' && std::strspn(digits + 1, "0.") == static_cast<size_t>(length - 1))
        first = 1;
    wchar_t text[sizeof digits];
    for (int i = first; i < length; ++i)
        text[i - first] = static_cast<wchar_t>(digits[i]);
    return string(text, length - first);
}

// --- UTF-8 -----------------------------------------------------------------------------------

std::string string::converter::Mbcs(const wchar_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        long long c = static_cast<long long>(*text);
        char32_t u = Scalar(c) ? static_cast<char32_t>(c) : kReplacement;
        // The lead byte's high bits give the sequence length and each later byte carries six bits.
        // U+3042 takes the three-byte branch and becomes E3 81 82.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

string string::converter::Unicode(const char* bytes, ptrdiff_t count)
{
    if (!bytes)
        return string();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t n = count < 0 ? strlen(bytes) : static_cast<size_t>(count);
    std::wstring out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        unsigned char b = s[i];
        if (b == 0)
            break;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t least = 0, c = 0;
        // C0 and C1 could only begin overlong forms, and F5 and above would pass 0x10FFFF. They
        // match no branch, as do stray continuation bytes, so length stays 0 and the byte counts
        // as bad.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, least = 0x80, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, least = 0x800, c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, least = 0x10000, c = b & 0x07;
        }
        // The length check comes before the loop reads ahead, so a sequence cut off by the end is
        // bad rather than read past n.
        bool good = length > 0 && i + length <= n;
        for (size_t k = 1; good && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                good = false;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        // least refuses overlong forms, such as E0 80 80, which decodes to 0. A failure consumes
        // one byte only, so valid text right after it survives: E3 81 41 gives two U+FFFD and then
        // "A".
        if (good && c >= least && Scalar(c)) {
            out += static_cast<wchar_t>(c);
            i += length;
        } else {
            out += static_cast<wchar_t>(kReplacement);
            ++i;
        }
    }
    return string(out);
}

// --- UTF-16LE --------------------------------------------------------------------------------

std::vector<uint8_t> string::converter::ToUtf16LE(const wchar_t* text)
{
    std::vector<uint8_t> out;
    if (!text)
        return out;
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>((u >> 8) & 0xFF));
    };
    for (; *text; ++text) {
        long long c = static_cast<long long>(*text);
        char32_t u = Scalar(c) ? static_cast<char32_t>(c) : kReplacement;
        // The 20 bits left after the subtraction are split into two halves of ten. U+1F600 leaves
        // 0xF600, giving units D83D and DE00, stored as 3D D8 00 DE.
        if (u >= 0x10000) {
            u -= 0x10000;
            unit(0xD800 + (u >> 10));
            unit(0xDC00 + (u & 0x3FF));
        } else {
            unit(u);
        }
    }
    return out;
}

string string::converter::FromUtf16LE(const void* bytes, size_t count)
{
    if (!bytes)
        return string();
    const auto* b = static_cast<const uint8_t*>(bytes);
    size_t units = count / 2;
    // Built from single bytes, so the input needs no alignment and the host's byte order does not
    // matter.
    auto at = [b](size_t i) { return static_cast<char32_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
    std::wstring out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        char32_t u = at(i);
        if (u == 0)
            break;
        // i + 1 is checked before at(i + 1) reads. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600, and the extra ++i skips the second half. A high surrogate without a partner
        // falls to the next branch, which leaves the following unit to be decoded by itself.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (at(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += static_cast<wchar_t>(kReplacement);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return string(out);
}

// --- code pages through iconv ----------------------------------------------------------------

std::string string::converter::ToCodePage(const wchar_t* text, const char* codePage)
{
    // Opened before the text is looked at, so an unknown code page throws even for empty text;
    // FromCodePage keeps the same order.
    Iconv cd(codePage ? codePage : "CP932", "WCHAR_T");
    std::string out;
    if (!text || !*text)
        return out;
    std::wstring source(text);
    for (wchar_t& c : source) {
        if (!Scalar(static_cast<long long>(c)))
            c = L'?';
    }
    char* in = reinterpret_cast<char*>(source.data());
    size_t inLeft = source.size() * sizeof(wchar_t);
    std::string buffer(source.size() * 2 + 16, '\0');
    // An offset rather than a pointer, because resize may move the buffer; outPtr is worked out
    // again each round.
    size_t used = 0;
    // iconv advances in and inLeft itself, so a retry resumes where the last call stopped. Once
    // the input is used up, a call with null input writes the sequence that returns a stateful
    // encoding to its initial state.
    for (;;) {
        char* outPtr = buffer.data() + used;
        size_t outLeft = buffer.size() - used;
        size_t r = inLeft ? iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft)
                          : iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft);   // closing shift
        used = buffer.size() - outLeft;
        if (r != static_cast<size_t>(-1)) {
            if (inLeft == 0 && in != nullptr) {
                in = nullptr;   // one more round to flush the shift state
                continue;
            }
            break;
        }
        // On both errors in points at the first unconverted character: E2BIG needs only more room,
        // EILSEQ a step past that character. Other errors end the loop and keep what was converted
        // so far.
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
        } else if (errno == EILSEQ && inLeft >= sizeof(wchar_t)) {
            // A character the code page cannot carry.
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
            if (buffer.size() - used < 1)
                buffer.resize(buffer.size() * 2);
            buffer[used++] = '?';
        } else {
            break;
        }
    }
    buffer.resize(used);
    return buffer;
}

string string::converter::FromCodePage(const void* bytes, size_t count, const char* codePage)
{
    Iconv cd("WCHAR_T", codePage ? codePage : "CP932");
    if (!bytes || count == 0)
        return string();
    char* in = const_cast<char*>(static_cast<const char*>(bytes));   // iconv does not write it
    size_t inLeft = count;
    std::wstring buffer(count + 16, L'\0');
    size_t used = 0;   // in wchar_t
    for (;;) {
        char* outPtr = reinterpret_cast<char*>(buffer.data() + used);
        // iconv counts bytes while used counts wchar_t, hence the multiplication here and the
        // division below.
        size_t outLeft = (buffer.size() - used) * sizeof(wchar_t);
        size_t r = iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
        used = buffer.size() - outLeft / sizeof(wchar_t);
        if (r != static_cast<size_t>(-1) || inLeft == 0)
            break;
        // A full buffer is no fault of the input, so it is dealt with before the replacement
        // character is written.
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (used >= buffer.size())
            buffer.resize(buffer.size() * 2);
        buffer[used++] = static_cast<wchar_t>(kReplacement);
        if (errno == EILSEQ) {
            ++in;   // skip the bad byte and go on
            --inLeft;
            continue;
        }
        break;   // EINVAL: the bytes end inside a character
    }
    buffer.resize(used);
    return string(buffer);   // stops at the first zero
}

}  // namespace zel::tools
