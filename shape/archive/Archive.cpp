/*
 * Turns shape values into TAB-ended text fields and reads them back. The Write overloads format a
 * value and append it through _Field; the Read overloads take one field through _Token and convert
 * it, so both sides must keep the same order of fields and of the parts inside a field. _Token
 * advances mPosition and keeps the record flags, which BeginRecord clears and EndRecord turns into
 * a verdict.
 */
#include "shape/archive/Archive.h"

#include "interface/IShape.h"
#include "tools/converter.h"
#include "tools/direct2d/factory.h"
#include "tools/direct2d/font.h"

namespace zel::shape::archive {

using tools::string;
using converter = tools::string::converter;

namespace {

constexpr wchar_t kTab = L'\t';

// Part i of a split field; a missing part reads as an empty text.
const wchar_t* Part(const tools::container::array<string>& parts, int i)
{
    return i < parts.Size() ? parts[i].Safe() : L"";
}

}  // namespace

// The shape version is taken once, during static initialisation; Clear empties the text but leaves
// that version in place.
Archive Archive::mClipboard(IShape::Version());

string Archive::Escape(const wchar_t* text)
{
    string out;
    if (!text)
        return out;
    for (const wchar_t* p = text; *p; ++p) {
        switch (*p) {
            case L'\\': out += L"\\\\"; break;
            case L'\t': out += L"\\t"; break;
            case L'\r':
                // p[1] is at worst the closing null, so looking ahead stays in bounds. The pair
                // becomes one mark and a lone CR or LF gets its own, so Unescape can restore each
                // as it was.
                if (p[1] == L'\n') {
                    out += L"\\n";
                    ++p;
                } else {
                    out += L"\\r";
                }
                break;
            case L'\n': out += L"\\l"; break;
            default: out += *p; break;
        }
    }
    return out;
}

string Archive::Unescape(const string& field)
{
    string out;
    const int n = field.Length();
    for (int i = 0; i < n; ++i) {
        const wchar_t c = field.GetAt(i);
        // A backslash at the very end has no partner and is kept as it stands.
        if (c != L'\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        switch (field.GetAt(i + 1)) {
            case L'n': out += L"\r\n"; ++i; break;
            case L'r': out += L'\r'; ++i; break;
            case L'l': out += L'\n'; ++i; break;
            case L't': out += kTab; ++i; break;
            case L'\\': out += L'\\'; ++i; break;
            default: out += c; break;  // a backslash of its own, as older texts hold it
        }
    }
    return out;
}

Archive& Archive::_Field(const string& value)
{
    mText += value;
    // The last field of a record gets its TAB too, so _Token can take a CR LF straight after a TAB
    // as the record's end.
    mText += kTab;
    return *this;
}

string Archive::_Number(double value) const
{
    // The one place that applies mDecimals: floats, doubles, the font size and the parts of
    // points, rectangles and colours pass through here.
    return converter::Text(value, mDecimals);
}

Archive& Archive::Write(uint32_t v)
{
    return _Field(string::Formatter(L"0x%08x", v));
}

Archive& Archive::Write(const tools::direct2d::rectf& v)
{
    return _Field(_Number(v.left) + L"," + _Number(v.top) + L"," + _Number(v.right) + L"," +
                  _Number(v.bottom));
}

Archive& Archive::Write(const tools::direct2d::font& v)
{
    // An empty font reports an empty name, 12, 400 and normal.
    const string name(v.FamilyName());
    return _Field(Escape(name) + L"," + _Number(v.Size()) + L"," + converter::Text(v.Weight()) +
                  L"," + converter::Text(static_cast<int>(v.Style())));
}

Archive& Archive::Write(const tools::graphic::pointd& v)
{
    return _Field(_Number(v.x) + L"," + _Number(v.y));
}

Archive& Archive::Write(const tools::direct2d::color& v)
{
    // Alpha first: the order of the stored text.
    return _Field(_Number(v.a) + L"," + _Number(v.r) + L"," + _Number(v.g) + L"," +
                  _Number(v.b));
}

Archive& Archive::Write(const wchar_t* v)
{
    return _Field(Escape(v));
}

Archive& Archive::Write(bool v)
{
    return _Field(string(v ? L"1" : L"0"));
}

Archive& Archive::Write(double v)
{
    return _Field(_Number(v));
}

Archive& Archive::Write(float v)
{
    return _Field(_Number(v));
}

Archive& Archive::Write(int v)
{
    return _Field(converter::Text(v));
}

string Archive::_Token()
{
    const int length = mText.Length();
    // The flag still describes the previous field here. With the records "1" and "2" of one field
    // each, a second read without EndRecord returns "2" but marks the overrun, so the record is
    // reported as not whole.
    if (mRecordEnded || mPosition >= length)
        mOverrun = true;  // only noted; reading goes on with what is there
    if (mPosition >= length) {
        mRecordEnded = true;
        return string();
    }
    string field;
    const int tab = mText.Find(kTab, mPosition);
    if (tab >= 0) {
        field = mText.Mid(mPosition, tab - mPosition);
        mPosition = tab + 1;
    } else {
        // Without a closing TAB the rest of the text is the field. The record stays unended, so
        // EndRecord reports it as cut.
        field = mText.Mid(mPosition);
        mPosition = length;
    }
    mRecordEnded = false;
    // Escape leaves no raw line break inside a value, so in written text a CR LF here can only
    // come from EndLine. It is stepped over at once, leaving mPosition at the next record.
    if (mPosition + 1 < length && mText.GetAt(mPosition) == L'\r' &&
        mText.GetAt(mPosition + 1) == L'\n') {
        mPosition += 2;
        mRecordEnded = true;
    }
    return field;
}

Archive& Archive::Read(uint32_t& v)
{
    // Base 16 matches the written form: 255 is stored as 0x000000ff.
    v = converter::UInt(_Token(), 16);
    return *this;
}

Archive& Archive::Read(tools::direct2d::rectf& v)
{
    const auto parts = _Token().Tokenize(L",");
    v = tools::direct2d::rectf(converter::Float(Part(parts, 0)), converter::Float(Part(parts, 1)),
                               converter::Float(Part(parts, 2)), converter::Float(Part(parts, 3)));
    return *this;
}

Archive& Archive::Read(tools::direct2d::font& v)
{
    const auto parts = _Token().Tokenize(L",");
    const string name = Unescape(string(Part(parts, 0)));
    const float size = converter::Float(Part(parts, 1));
    const int weight = static_cast<int>(converter::UInt(Part(parts, 2)));
    const int style = static_cast<int>(converter::UInt(Part(parts, 3)));
    // Stretch is not among the four stored parts, so a font read back gets the normal one.
    v = tools::direct2d::factory::Factory().CreateFontW(
        name, size, weight, static_cast<tools::direct2d::font_style>(style),
        tools::direct2d::font_stretch_normal);
    return *this;
}

Archive& Archive::Read(tools::graphic::pointd& v)
{
    const auto parts = _Token().Tokenize(L",");
    v = tools::graphic::pointd(converter::Real(Part(parts, 0)), converter::Real(Part(parts, 1)));
    return *this;
}

Archive& Archive::Read(tools::direct2d::color& v)
{
    const auto parts = _Token().Tokenize(L",");
    v.a = converter::Float(Part(parts, 0));
    v.r = converter::Float(Part(parts, 1));
    v.g = converter::Float(Part(parts, 2));
    v.b = converter::Float(Part(parts, 3));
    return *this;
}

Archive& Archive::Read(string& v)
{
    v = Unescape(_Token());
    return *this;
}

Archive& Archive::Read(bool& v)
{
    // Any field other than "0" reads as true, including the empty one _Token returns at the end of
    // the text.
    v = !(_Token() == L"0");
    return *this;
}

Archive& Archive::Read(double& v)
{
    v = converter::Real(_Token());
    return *this;
}

Archive& Archive::Read(float& v)
{
    v = converter::Float(_Token());
    return *this;
}

Archive& Archive::Read(int& v)
{
    v = converter::Int(_Token(), 10);
    return *this;
}

// Leaves the position alone. Text, Clear and Rewind do not reset these flags, so call this before
// the first Read of a watched record.
void Archive::BeginRecord() noexcept
{
    mRecordEnded = false;
    mOverrun = false;
    mFailed = false;
}

int Archive::FieldsLeft() const noexcept
{
    if (mRecordEnded)
        return 0;
    const int length = mText.Length();
    int fields = 0;
    // Counts closing TABs up to the one followed by CR LF. A record holding "3" and "1,2" gives 2
    // at its start, 1 after one read and 0 after both.
    for (int i = mPosition; i < length; ++i) {
        const wchar_t c = mText.GetAt(i);
        if (c == kTab) {
            ++fields;
            if (i + 2 < length && mText.GetAt(i + 1) == L'\r' && mText.GetAt(i + 2) == L'\n')
                break;
        }
    }
    return fields;
}

bool Archive::EndRecord() noexcept
{
    // Taken before the flags are reset below. Too few reads leave mRecordEnded false, and too many
    // set mOverrun.
    const bool whole = mRecordEnded && !mOverrun && !mFailed;
    if (!mRecordEnded) {
        // Skip the rest of this record, up to and past its CR LF.
        const int end = mText.Find(L"\r\n", mPosition);
        // With no CR LF left, the position goes to the end of the text, so IsEnd becomes true and
        // a loader's loop can stop.
        mPosition = end < 0 ? mText.Length() : end + 2;
    }
    mRecordEnded = false;
    mOverrun = false;
    mFailed = false;
    return whole;
}

}  // namespace zel::shape::archive
