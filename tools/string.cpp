/*
 * Carries the text operations of a copy-on-write wide string, whose handle is one pointer to
 * characters with a counted body just before them. New text enters through _Allocate and _Assign,
 * while edits in place first call _Private, which detaches the handle from any sharers. Area and
 * Commit form a pair: the first hands out a zeroed buffer, the second fixes the length after
 * writing. Formatting rewrites the format text for the C library, prints to a temporary buffer and
 * assigns the result only once it is complete. An empty text is held as a null pointer throughout,
 * so the body is touched only after a null check.
 */
#include "tools/string.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <locale.h>
#include <new>
#include <vector>

#include "tools/exception.h"
#include "tools/string_locale.h"

namespace zel::tools {

locale_t detail::CLocale() noexcept
{
    // The static is set up once, even with several threads calling, and is never freed, so the
    // handle stays valid for the whole run. Plain "C" is the fallback where the system has no
    // C.UTF-8.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
        return l ? l : newlocale(LC_ALL_MASK, "C", locale_t(0));
    }();
    return locale;
}

// The shared body sits right before the characters that a string points to.
struct string::body {
    // Number of handles that point at this body; the one that takes it from 1 to 0 frees the
    // memory.
    std::atomic<int> count;
    int length;
    int capacity;   // characters, without the closing zero
};

namespace {

// Keeps the byte size of a full buffer, header included, within an int. With a 4-byte wchar_t this
// is 2147483583 / 4 = 536870895 characters.
constexpr int kMaxLength = (INT_MAX - 64) / static_cast<int>(sizeof(wchar_t));

// Compares as size_t before narrowing, so a huge length throws instead of turning into a negative
// int.
int Checked(size_t length)
{
    if (length > static_cast<size_t>(kMaxLength))
        throw exception("string too long");
    return static_cast<int>(length);
}

wchar_t Fold(wchar_t c) noexcept
{
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), detail::CLocale()));
}

}  // namespace

// Steps back one body from the first character. The pointer must be one that _Allocate returned:
// neither null nor a position further into the text.
string::body* string::_Body(wchar_t* text) noexcept
{
    return reinterpret_cast<body*>(text) - 1;
}

wchar_t* string::_Allocate(int length)
{
    // The characters start directly at b + 1, so the header size must be a multiple of their
    // alignment.
    static_assert(sizeof(body) % alignof(wchar_t) == 0);
    void* memory = ::operator new(sizeof(body) + (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
    body* b = new (memory) body;
    b->count.store(1, std::memory_order_relaxed);
    b->length = length;
    b->capacity = length;
    wchar_t* text = reinterpret_cast<wchar_t*>(b + 1);
    // Only the closing zero is written here. The characters before it are uninitialized, and the
    // caller must fill them or shorten the length.
    text[length] = 0;
    return text;
}

// fetch_sub returns the count before the subtraction, so 1 means this was the last handle. The
// release half publishes what this handle did to the buffer, and the acquire half lets the last
// owner see all of it before freeing.
void string::_Drop(wchar_t* text) noexcept
{
    if (!text)
        return;
    body* b = _Body(text);
    if (b->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~body();
        ::operator delete(b);
    }
}

// Copies the new text before the old buffer is dropped, so text may point into the current buffer.
// Length 0 or a null text leaves the handle empty with no buffer.
void string::_Assign(const wchar_t* text, size_t length)
{
    wchar_t* old = mText;
    mText = nullptr;
    if (text && length > 0) {
        int n = Checked(length);
        wchar_t* fresh = _Allocate(n);
        wmemcpy(fresh, text, n);
        mText = fresh;
    }
    _Drop(old);
}

// Returns the present buffer when this handle is its only owner and it is large enough; otherwise
// copies the text to a new one. The length stays that of the old text even when more room was
// asked for, so a caller that appends must write the closing zero and the new length itself.
wchar_t* string::_Private(int length)
{
    int own = Length();
    // Acquire pairs with the release in _Drop: once the count reads 1, former sharers have
    // finished with the buffer and it may be written.
    if (mText && _Body(mText)->count.load(std::memory_order_acquire) == 1 &&
        _Body(mText)->capacity >= length)
        return mText;
    // Never less than the present text, so a small request cannot cut it off.
    int capacity = length > own ? length : own;
    wchar_t* fresh = _Allocate(capacity);
    if (own > 0)
        wmemcpy(fresh, mText, own);
    fresh[own] = 0;
    _Body(fresh)->length = own;
    _Drop(mText);
    mText = fresh;
    return mText;
}

// --- construction ---------------------------------------------------------------------------

string::string(const wchar_t* text) : mText(nullptr)
{
    if (text)
        _Assign(text, wcslen(text));
}

string::string(const wchar_t* text, int length) : mText(nullptr)
{
    // wcsnlen looks at no more than length characters, so text needs no closing zero when it is at
    // least that long.
    if (text && length > 0)
        _Assign(text, wcsnlen(text, static_cast<size_t>(length)));
}

string::string(wchar_t c, int count) : mText(nullptr)
{
    if (c != 0 && count > 0) {
        mText = _Allocate(Checked(static_cast<size_t>(count)));
        wmemset(mText, c, count);
    }
}

string::string(const std::wstring& text) : string(std::wstring_view(text)) {}

string::string(std::wstring_view text) : mText(nullptr)
{
    // A view may hold zeros, which the text must not: "ab", a zero and "cd" give "ab".
    size_t zero = text.find(L'\0');
    _Assign(text.data(), zero == std::wstring_view::npos ? text.size() : zero);
}

string::string(const string& other) noexcept : mText(other.mText)
{
    // Relaxed order is enough, because the source handle keeps the body alive during the
    // increment.
    if (mText)
        _Body(mText)->count.fetch_add(1, std::memory_order_relaxed);
}

string::~string()
{
    _Drop(mText);
}

string& string::operator=(const string& other) noexcept
{
    // Counting up before dropping makes self-assignment work: the count goes 1, 2, 1 and the
    // buffer is never freed in between.
    if (other.mText)
        _Body(other.mText)->count.fetch_add(1, std::memory_order_relaxed);
    wchar_t* old = mText;
    mText = other.mText;
    _Drop(old);
    return *this;
}

string& string::operator=(string&& other) noexcept
{
    // Without this test a self-move would null the pointer and then drop the text.
    if (this != &other) {
        wchar_t* old = mText;
        mText = other.mText;
        other.mText = nullptr;
        _Drop(old);
    }
    return *this;
}

string& string::operator=(const wchar_t* text)
{
    // The text may point into this very buffer: _Assign copies before dropping.
    _Assign(text, text ? wcslen(text) : 0);
    return *this;
}

// --- access ---------------------------------------------------------------------------------

int string::Length() const noexcept
{
    return mText ? _Body(mText)->length : 0;
}

void string::Empty() noexcept
{
    _Drop(mText);
    mText = nullptr;
}

wchar_t string::GetAt(int i) const noexcept
{
    return (*this)[i];
}

void string::SetAt(int i, wchar_t c)
{
    // A zero is refused because it would end the text early while the stored length stayed the
    // same.
    if (i < 0 || i >= Length() || c == 0)
        return;
    _Private(Length())[i] = c;
}

wchar_t* string::Area(int length, bool keep)
{
    if (length < 1) {
        Empty();
        return nullptr;
    }
    int n = Checked(static_cast<size_t>(length));
    int kept = keep ? (Length() < n ? Length() : n) : 0;
    wchar_t* fresh;
    // A sole owner with enough room keeps its buffer, so the capacity may be larger than n.
    if (mText && _Body(mText)->count.load(std::memory_order_acquire) == 1 &&
        _Body(mText)->capacity >= n) {
        fresh = mText;
    } else {
        fresh = _Allocate(n);
        if (kept > 0)
            wmemcpy(fresh, mText, kept);
        _Drop(mText);
        mText = fresh;
    }
    // Clears up to the capacity and the closing zero, not just to n, because Commit searches that
    // whole range for the first zero. With capacity 10, Area(4, false) clears 11 characters.
    wmemset(fresh + kept, 0, static_cast<size_t>(_Body(fresh)->capacity - kept) + 1);
    _Body(fresh)->length = n;
    return fresh;
}

// The length becomes the smaller of the given count and the characters before the first zero: with
// "abc" written, Commit(2) gives 2, Commit(8) and Commit() give 3. It writes to the body without
// _Private, so call it after Area and before the handle is copied.
void string::Commit(int length) noexcept
{
    if (!mText)
        return;
    body* b = _Body(mText);
    size_t n = wcsnlen(mText, static_cast<size_t>(b->capacity));
    if (length >= 0 && static_cast<size_t>(length) < n)
        n = static_cast<size_t>(length);
    if (n == 0) {
        Empty();
        return;
    }
    b->length = static_cast<int>(n);
    mText[n] = 0;
}

// --- comparison ------------------------------------------------------------------------------

int string::Compare(const wchar_t* a, const wchar_t* b) noexcept
{
    std::wstring_view x(a ? a : L""), y(b ? b : L"");
    int r = x.compare(y);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folds and compares one pair at a time. The closing zero takes part, so a text that is a prefix
// of the other sorts first: "ab" against "ABC" meets 0 against 'c' and gives -1. The pointers
// advance only past equal nonzero characters, so neither runs beyond its end.
int string::CompareNoCase(const wchar_t* a, const wchar_t* b) noexcept
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b) {
        wchar_t x = Fold(*a), y = Fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int string::Compare(const wchar_t* other) const noexcept
{
    return Compare(Safe(), other);
}

int string::CompareNoCase(const wchar_t* other) const noexcept
{
    return CompareNoCase(Safe(), other);
}

bool operator==(const string& a, const string& b) noexcept
{
    return a.View() == b.View();
}

bool operator==(const string& a, const wchar_t* b) noexcept
{
    return a.View() == std::wstring_view(b ? b : L"");
}

bool operator==(const wchar_t* a, const string& b) noexcept
{
    return b == a;
}

bool operator<(const string& a, const string& b) noexcept
{
    return a.View() < b.View();
}

bool operator>(const string& a, const string& b) noexcept
{
    return b.View() < a.View();
}

// --- formatting ------------------------------------------------------------------------------

namespace {

// The format text for glibc's wide printf: %s and %c become %ls and %lc; everything else,
// %% included, is passed on as written.
std::wstring WideFormat(const wchar_t* format)
{
    std::wstring out;
    out.reserve(wcslen(format) + 8);
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        // Remembers where this percent sign stands, because flags may already follow it when the
        // text ends: "50% " becomes "50%% ".
        size_t percent = out.size();
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        // flags, width, precision (also positional "n$" and '*')
        while (*p && wcschr(L"0123456789$#-+ '.*I", *p))
            out += *p++;
        bool wide = false;
        while (*p && wcschr(L"hlLqjztw", *p)) {
            if (*p == L'l')
                wide = true;
            out += *p++;
        }
        if (*p == L's' || *p == L'c') {
            if (!wide)
                out += L'l';
            out += *p++;
        } else if (*p) {
            out += *p++;
        } else {
            // The text ends inside a conversion ("100%"): glibc fails the whole call, so the
            // percent sign is written as it stands.
            out.insert(percent, 1, L'%');
        }
    }
    return out;
}

}  // namespace

string& string::FormatV(const wchar_t* format, va_list args)
{
    if (!format || !*format) {
        Empty();
        return *this;
    }
    // This is a separate copy, and the result is assigned only after printing, so the format and
    // its arguments may point into this string's own buffer.
    std::wstring wide = WideFormat(format);
    detail::ScopedCLocale c;

    // Most texts fit the local buffer. vswprintf reports -1 both for a buffer too small and
    // for a real error, so a longer text is written to a growing memory stream instead, which
    // tells the two apart.
    wchar_t local[512];
    va_list copy;
    // Printing uses up the argument list, so each of the two attempts works on its own copy.
    va_copy(copy, args);
    int n = vswprintf(local, sizeof(local) / sizeof(local[0]), wide.c_str(), copy);
    va_end(copy);
    if (n >= 0) {
        _Assign(local, wcsnlen(local, static_cast<size_t>(n)));   // "%c" of 0 ends the text
        return *this;
    }
    wchar_t* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_wmemstream(&buffer, &size);
    if (!stream)
        throw std::bad_alloc();
    va_copy(copy, args);
    n = vfwprintf(stream, wide.c_str(), copy);
    va_end(copy);
    // The stream must be closed before buffer and size are read, since they are only up to date
    // after a flush or close.
    bool closed = fclose(stream) == 0;
    if (n < 0 || !closed || !buffer) {
        free(buffer);
        throw exception("string format");
    }
    // The stream's buffer comes from malloc and has no owner object, so it is freed by hand on the
    // throwing path too.
    try {
        _Assign(buffer, wcsnlen(buffer, size));
    } catch (...) {
        free(buffer);
        throw;
    }
    free(buffer);
    return *this;
}

string& string::_Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    try {
        FormatV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return *this;
}

// Example: 1234567 with "---,---,---" has its last separator at index 7 of 11, so the group size
// is 3. Separators go where 6 and 3 digits remain, giving "1,234,567", and pad adds two blanks in
// front. NaN and infinity are written as 0.
string string::FormatD(double value, const wchar_t* pattern, bool round, bool pad)
{
    if (!std::isfinite(value))
        value = 0.0;
    double whole = round ? std::round(value) : std::trunc(value);
    std::wstring digits = Formatter(L"%.0f", std::fabs(whole)).ToStdWString();
    // A value such as -0.4 becomes negative zero, which is not below 0.0, so no "-0" appears.
    bool negative = whole < 0.0 && digits != L"0";

    std::wstring_view shape(pattern ? pattern : L"");
    wchar_t separator = 0;
    size_t group = 0;
    size_t last = shape.find_last_not_of(L'-');
    if (last != std::wstring_view::npos) {
        separator = shape[shape.find_first_not_of(L'-')];
        group = shape.size() - last - 1;
    }
    std::wstring text;
    for (size_t i = 0; i < digits.size(); ++i) {
        size_t fromRight = digits.size() - i;
        if (i > 0 && group > 0 && fromRight % group == 0)
            text += separator;
        text += digits[i];
    }
    if (negative)
        text.insert(text.begin(), L'-');
    if (pad && text.size() < shape.size())
        text.insert(0, shape.size() - text.size(), L' ');
    return string(text);
}

// --- parts -----------------------------------------------------------------------------------

string string::Mid(int start, int count) const
{
    int length = Length();
    if (start < 0)
        start = 0;
    if (start >= length || count == 0)
        return string();
    int rest = length - start;
    if (count < 0 || count > rest)
        count = rest;
    // The whole text is returned as a copy that shares the buffer, with nothing allocated.
    if (start == 0 && count == length)
        return *this;
    return string(mText + start, count);
}

string string::Left(int count) const
{
    return count <= 0 ? string() : Mid(0, count);
}

string string::Right(int count) const
{
    int length = Length();
    if (count <= 0)
        return string();
    return count >= length ? *this : Mid(length - count);
}

// "a/b/c" cut at '/' gives "a/b", and "/x" gives an empty string. A zero c is never found, so it
// returns the whole text.
string string::Left(wchar_t c) const
{
    int i = FindReverse(c);
    return i < 0 ? *this : Mid(0, i);
}

string string::Right(wchar_t c) const
{
    int i = FindReverse(c);
    return i < 0 ? *this : Mid(i + 1);
}

// --- search ----------------------------------------------------------------------------------

int string::Find(wchar_t c, int start) const noexcept
{
    if (start < 0)
        start = 0;
    if (c == 0 || start >= Length())
        return -1;
    size_t i = View().find(c, static_cast<size_t>(start));
    return i == std::wstring_view::npos ? -1 : static_cast<int>(i);
}

int string::Find(const wchar_t* text, int start) const noexcept
{
    if (start < 0)
        start = 0;
    if (!text || !*text || start >= Length())
        return -1;
    size_t i = View().find(text, static_cast<size_t>(start));
    return i == std::wstring_view::npos ? -1 : static_cast<int>(i);
}

int string::FindReverse(wchar_t c) const noexcept
{
    if (c == 0)
        return -1;
    size_t i = View().rfind(c);
    return i == std::wstring_view::npos ? -1 : static_cast<int>(i);
}

int string::FindReverse(const wchar_t* text) const noexcept
{
    if (!text || !*text)
        return -1;
    size_t i = View().rfind(text);
    return i == std::wstring_view::npos ? -1 : static_cast<int>(i);
}

// --- changes ---------------------------------------------------------------------------------

int string::Replace(const wchar_t* from, const wchar_t* to)
{
    if (!from || !*from || IsEmpty())
        return 0;
    // These views point into the current buffer and perhaps into the arguments, so the result is
    // built apart and assigned last. Inserted text is not searched again: "aaa" with "aa" to "b"
    // gives "ba" and a count of 1.
    std::wstring_view text = View(), what(from), with(to ? to : L"");
    std::wstring out;
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(what, pos);
        if (hit == std::wstring_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        pos = hit + what.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(text.substr(pos));
    _Assign(out.data(), out.size());
    return count;
}

int string::Replace(wchar_t from, wchar_t to)
{
    // Looking for a hit first avoids making a private copy when nothing would change.
    if (from == 0 || to == 0 || from == to || Find(from) < 0)
        return 0;
    wchar_t* text = _Private(Length());
    int count = 0;
    for (int i = 0, n = Length(); i < n; ++i) {
        if (text[i] == from) {
            text[i] = to;
            ++count;
        }
    }
    return count;
}

string& string::Lower()
{
    if (!IsEmpty()) {
        // Folding maps one character to one, so the length stays and the text can be changed in
        // place.
        wchar_t* text = _Private(Length());
        for (int i = 0, n = Length(); i < n; ++i)
            text[i] = Fold(text[i]);
    }
    return *this;
}

string& string::Upper()
{
    if (!IsEmpty()) {
        wchar_t* text = _Private(Length());
        for (int i = 0, n = Length(); i < n; ++i) {
            wint_t u = towupper_l(static_cast<wint_t>(text[i]), detail::CLocale());
            text[i] = static_cast<wchar_t>(u);
        }
    }
    return *this;
}

string& string::operator+=(const wchar_t* text)
{
    if (!text || !*text)
        return *this;
    if (IsEmpty()) {
        _Assign(text, wcslen(text));
        return *this;
    }
    // The text may lie in this buffer, which _Private may free: copy it out first.
    std::wstring add(text);
    // The old length marks where the new characters go: "ab" plus "cd" writes at index 2, puts the
    // zero at 4 and sets length 4.
    int own = Length();
    int n = Checked(static_cast<size_t>(own) + add.size());
    wchar_t* buffer = _Private(n);
    wmemcpy(buffer + own, add.data(), add.size());
    buffer[n] = 0;
    _Body(buffer)->length = n;
    return *this;
}

string& string::operator+=(const string& text)
{
    // An empty target just shares the other buffer instead of copying it.
    if (IsEmpty()) {
        *this = text;
        return *this;
    }
    return *this += text.Safe();
}

string& string::operator+=(wchar_t c)
{
    // A zero c makes this an empty text, which leaves the string unchanged.
    wchar_t add[2] = {c, 0};
    return *this += add;
}

container::array<string> string::Tokenize(const wchar_t* separators) const
{
    container::array<string> parts;
    int length = Length();
    if (length == 0)
        return parts;
    if (!separators || !*separators) {
        parts.Add(*this);
        return parts;
    }
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (wcschr(separators, mText[i])) {
            parts.Add(string(mText + start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last separator is always added, even when empty: for "a," start is 2, the
    // length is 0 and the second part is "".
    parts.Add(string(mText + start, length - start));
    return parts;
}

// --- concatenation ---------------------------------------------------------------------------

namespace {

string Join(const wchar_t* a, size_t na, const wchar_t* b, size_t nb)
{
    string result;
    size_t sum = na + nb;
    // Area gives null for a length below 1, so the empty case must leave before the copying.
    if (sum < 1)
        return result;
    // Guards the cast to int below; Area then applies the tighter limit of Checked.
    if (sum > static_cast<size_t>(INT_MAX))
        throw exception("string too long");
    wchar_t* area = result.Area(static_cast<int>(sum), false);
    wmemcpy(area, a, na);
    wmemcpy(area + na, b, nb);
    return result;
}

}  // namespace

string operator+(const string& a, const string& b)
{
    // With one side empty the other is returned as a shared copy, without a new buffer.
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return b;
    return Join(a.Safe(), a.Length(), b.Safe(), b.Length());
}

string operator+(const string& a, const wchar_t* b)
{
    const wchar_t* right = b ? b : L"";
    return Join(a.Safe(), a.Length(), right, wcslen(right));
}

string operator+(const wchar_t* a, const string& b)
{
    const wchar_t* left = a ? a : L"";
    return Join(left, wcslen(left), b.Safe(), b.Length());
}

string operator+(const string& a, wchar_t c)
{
    if (c == 0)
        return a;
    return Join(a.Safe(), a.Length(), &c, 1);
}

}  // namespace zel::tools
