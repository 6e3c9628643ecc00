/*
 * Turns CSV files into rows of text cells and back. Load and LoadUnicode both empty the table,
 * read the whole file into memory, decode it to wide text with a strict decoder and hand that to
 * _Parse, which replaces the rows only when the whole text parsed. SaveUnicode goes the other way,
 * building the full text before anything is written. All three use the separator set at the time
 * of the call, and clearing the table does not reset it, so it has to be set before loading.
 */
#include "tools/file/csv.h"

#include <cstdint>
#include <string>

#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/savefile.h"

namespace zel::tools::file {

namespace {

// 256 * 1048576 = 268435456 bytes, the limit both loaders pass to ReadWhole.
constexpr size_t kMaxFile = size_t(256) << 20;

const string& Empty()
{
    // Static because operator[] returns a reference: a local value would be gone before the caller
    // reads it.
    static const string empty;
    return empty;
}

const csv::row& EmptyRow()
{
    static const csv::row empty;
    return empty;
}

// Strict UTF-8: false on any malformed, overlong or surrogate sequence, or a zero byte.
bool DecodeUtf8(const std::string& in, size_t start, std::wstring& out)
{
    out.clear();
    // start is 0 or the length of a mark that StartsWith has found, so the subtraction cannot
    // wrap. A byte gives at most one character, so this is enough room.
    out.reserve(in.size() - start);
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    for (size_t i = start; i < n;) {
        const unsigned c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, min = 0;
        // The lead byte gives the length, its own payload bits and the smallest code point that
        // needs this length. E3 81 82 starts with cp = 3, becomes 0xC1 after the second byte and
        // 0x3042 after the third.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        // A sequence cut off by the end of the data is refused before its missing bytes are read.
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // min catches overlong forms: C0 80 decodes to 0, below 0x80, and would otherwise bring in
        // a zero character past the check above.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return true;
}

// Strict UTF-16LE: false on an odd byte count, a lone surrogate or a zero unit.
bool DecodeUtf16LE(const std::string& in, size_t start, std::wstring& out)
{
    out.clear();
    const size_t n = in.size() - start;
    if (n % 2 != 0)
        return false;
    out.reserve(n / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(in.data()) + start;
    for (size_t i = 0; i < n; i += 2) {
        const char32_t u = p[i] | (p[i + 1] << 8);
        if (u == 0)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate needs the two bytes of its partner, up to index i + 3.
            if (i + 3 >= n)
                return false;
            const char32_t v = p[i + 2] | (p[i + 3] << 8);
            if (v < 0xDC00 || v > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, stored as one wchar_t. The
            // extra step of i passes over the partner.
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
            i += 2;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        out += static_cast<wchar_t>(u);
    }
    return true;
}

bool StartsWith(const std::string& s, const char* prefix, size_t len)
{
    return s.size() >= len && s.compare(0, len, prefix, len) == 0;
}

}  // namespace

const string& csv::row::operator[](int i) const
{
    if (i < 0 || i >= Count())
        return Empty();
    return mCells[static_cast<size_t>(i)];
}

void csv::row::Set(int i, const wchar_t* text)
{
    if (i < 0)
        return;
    if (i >= Count())
        mCells.resize(static_cast<size_t>(i) + 1);
    mCells[static_cast<size_t>(i)] = string(text);
}

int csv::row::Add(const wchar_t* text)
{
    mCells.emplace_back(text);
    return Count() - 1;
}

int csv::row::I(int i) const
{
    return string::converter::Int((*this)[i], 10);
}

double csv::row::D(int i) const
{
    return string::converter::Real((*this)[i]);
}

const csv::row& csv::operator[](int r) const
{
    if (r < 0 || r >= Count())
        return EmptyRow();
    return mRows[static_cast<size_t>(r)];
}

csv::row& csv::Row(int r)
{
    if (r < 0)
        r = 0;
    if (r >= Count())
        mRows.resize(static_cast<size_t>(r) + 1);
    return mRows[static_cast<size_t>(r)];
}

csv::row& csv::Add()
{
    mRows.emplace_back();
    return mRows.back();
}

// Walks the text once, collecting into local rows, so a failure leaves mRows as it was.
// cellStarted separates a line with an empty cell from a line with none.
bool csv::_Parse(const std::wstring& text)
{
    std::vector<row> rows;
    row current;
    std::wstring cell;
    bool inQuotes = false;
    bool cellStarted = false;   // the line has a cell (maybe empty) pending
    bool quoted = false;        // the pending cell was quoted
    const wchar_t sep = mSeparator;

    auto endCell = [&] {
        current.mCells.emplace_back(std::wstring_view(cell));
        cell.clear();
        cellStarted = false;
        quoted = false;
    };
    // A blank line becomes a row without cells, while "a," becomes two cells because the separator
    // has already opened the second.
    auto endRow = [&] {
        if (cellStarted || !current.mCells.empty())
            endCell();
        rows.push_back(std::move(current));
        current = row();
    };

    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        // Between quotes, separators and line breaks are plain content, and only a quote is
        // special. A doubled one stands for one character, so "a""b" reads as a"b.
        if (inQuotes) {
            if (c == L'"') {
                if (i + 1 < n && text[i + 1] == L'"') {
                    cell += L'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == sep) {
            endCell();
            cellStarted = true;   // the separator opens the next cell, even an empty last one
        } else if (c == L'\r' || c == L'\n') {
            // CR LF is taken as one line end; otherwise the LF would add a blank row.
            if (c == L'\r' && i + 1 < n && text[i + 1] == L'\n')
                ++i;
            endRow();
        } else if (c == L'"' && cell.empty() && !quoted) {
            inQuotes = true;
            quoted = true;
            // Marks the cell as present even if nothing stands between the quotes, so a line
            // holding only "" is a row with one empty cell.
            cellStarted = true;
        } else {
            // Also takes a quote in the middle of a cell: 5" stays as written. Text after a
            // closing quote is joined to the same cell.
            cell += c;
            cellStarted = true;
        }
    }
    if (inQuotes)
        return false;
    // Keeps a last line that has no line end. After a final line end nothing is pending, so no
    // extra row appears.
    if (cellStarted || !current.mCells.empty())
        endRow();
    mRows = std::move(rows);
    return true;
}

bool csv::Load(const wchar_t* path)
{
    Clear();
    std::string bytes;
    if (!ReadWhole(string::converter::Mbcs(path ? path : L""), bytes, kMaxFile))
        return false;
    std::wstring text;
    const size_t start = StartsWith(bytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
    if (!DecodeUtf8(bytes, start, text)) {
        // The CP932 fallback is only for files without the mark. A zero byte rules it out too,
        // since that is not 8-bit text.
        if (start != 0 || bytes.find('\0') != std::string::npos)
            return false;
        try {
            text = string::converter::FromCodePage(bytes.data(), bytes.size(), "CP932").ToStdWString();
        } catch (const exception&) {
            return false;
        }
    }
    return _Parse(text);
}

void csv::LoadUnicode(const wchar_t* path)
{
    Clear();
    std::string bytes;
    if (!ReadWhole(string::converter::Mbcs(path ? path : L""), bytes, kMaxFile))
        throw exception("csv LoadUnicode");
    std::wstring text;
    bool ok = false;
    // The mark alone picks the decoder; without one, ok stays false and the load fails.
    if (StartsWith(bytes, "\xFF\xFE", 2))
        ok = DecodeUtf16LE(bytes, 2, text);
    else if (StartsWith(bytes, "\xEF\xBB\xBF", 3))
        ok = DecodeUtf8(bytes, 3, text);
    if (!ok || !_Parse(text)) {
        Clear();
        throw exception("csv LoadUnicode");
    }
}

bool csv::SaveUnicode(const wchar_t* path) const
{
    std::wstring text;
    for (const row& r : mRows) {
        const int count = r.Count();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += mSeparator;
            const std::wstring_view v = r.mCells[static_cast<size_t>(i)].View();
            // A lone empty cell is written as "", because a blank line would read back as a row
            // with no cells.
            const bool quote = v.find_first_of(std::wstring{mSeparator, L'"', L'\r', L'\n'}) != std::wstring_view::npos ||
                               (count == 1 && v.empty());
            if (!quote) {
                text += v;
                continue;
            }
            text += L'"';
            // Each quote inside the cell is written twice, which _Parse folds back into one.
            for (wchar_t c : v) {
                if (c == L'"')
                    text += L'"';
                text += c;
            }
            text += L'"';
        }
        text += L"\r\n";
    }
    // LoadUnicode refuses a file without a mark, so FF FE goes in front of the text.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    const std::vector<uint8_t> body = string::converter::ToUtf16LE(text.c_str());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return SaveWhole(string::converter::Mbcs(path ? path : L""), bytes.data(), bytes.size());
}

}  // namespace zel::tools::file
