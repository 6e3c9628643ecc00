/*
 * Runs a picture through a chain of pre-filters and then binarises it, either by a brightness
 * range, with an optional colour extraction first, or by picked colours. Exec and ExecInPlace
 * share _Run; Exec also keeps a clone of the stages, from which GetFilterColor later reads. The
 * final filters are made by the object factory for each run and loaded with this object's
 * settings, so without a registered factory those steps are skipped. Initialize fills the shared
 * default object from the local settings and Terminate writes the same values back.
 */
#include "interface/filter/IBinarization.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <typeinfo>
#include <vector>

#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/filter/FilterCatalogue.h"
#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IImageFilters.h"
#include "interface/filter/pixels.h"

namespace zel {

using tools::direct2d::color;
using tools::direct2d::pointf;
using tools::direct2d::wic;

namespace {

constexpr int kColorFilter = IImageFilter::eColor;
constexpr int kBinFilter = IImageFilter::eBin;
constexpr int kPickupFilter = IImageFilter::eColorPickup;

// A filter of the factory by selector, when it is of the class the step needs.
template <class F>
std::unique_ptr<IImageFilter> Made(int selector, F*& typed)
{
    // The returned pointer owns the filter and typed only points into it, so the caller must keep
    // the result as long as it uses typed. A filter of another class leaves typed null and is
    // still destroyed with the result.
    typed = nullptr;
    IFactory* factory = IFactory::Instance();
    std::unique_ptr<IImageFilter> made(factory ? factory->CreateImageFilter(selector) : nullptr);
    typed = dynamic_cast<F*>(made.get());
    return made;
}

// The running flag is cleared however Exec ends.
struct running {
    std::atomic<bool>& flag;
    explicit running(std::atomic<bool>& f) : flag(f) { flag.store(true, std::memory_order_release); }
    ~running() { flag.store(false, std::memory_order_release); }
};

// The whole text without blanks around it, or nothing.
std::wstring Trimmed(const tools::string& text)
{
    // A text of blanks only gives an empty string: begin reaches end and the second loop has
    // nothing left to do. Both parsers refuse that.
    std::wstring s = text.ToStdWString();
    size_t begin = 0, end = s.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(s[begin])))
        ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

// value is written only on success, so a caller keeps what it had when the text is missing or
// malformed.
bool ParseDecimal(const tools::string& text, int& value)
{
    const std::wstring s = Trimmed(text);
    if (s.empty())
        return false;
    wchar_t* end = nullptr;
    // wcstol reports overflow through errno but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    const long v = std::wcstol(s.c_str(), &end, 10);
    // Stopping before the end rejects texts such as "12a" or "abc"; the limits matter where long
    // is wider than int.
    if (errno != 0 || *end != L'\0' || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// One to eight hexadecimal digits.
bool ParseHex32(const tools::string& text, uint32_t& value)
{
    const std::wstring s = Trimmed(text);
    // Eight digits fill the 32 bits exactly, so the shifts below never push a digit out.
    if (s.empty() || s.size() > 8)
        return false;
    uint32_t v = 0;
    for (wchar_t c : s) {
        if (!std::iswxdigit(static_cast<wint_t>(c)))
            return false;
        // Shorter texts are right-aligned: "FF0000" gives 0x00FF0000, whose top byte is 0.
        const uint32_t digit = c <= L'9' ? c - L'0' : (std::towupper(static_cast<wint_t>(c)) - L'A' + 10);
        v = (v << 4) | digit;
    }
    value = v;
    return true;
}

const wchar_t* const kBinarization = L"LOCAL/IMAGING/BINARIZATION/";
const wchar_t* const kPickupColor = L"LOCAL/IMAGING/PICKUPCOLOR/";

tools::string Key(const wchar_t* prefix, const wchar_t* name) { return tools::string(prefix) + name; }

}  // namespace

IBinarization::IBinarization() { _DefaultFilters(); }

// The copy takes the handle of the filter chain, whereas the constructor from a pointer clones the
// filters. The pickup colours are copied into a list of their own, and the atomic flag has to be
// loaded because an atomic cannot be copied.
IBinarization::IBinarization(const IBinarization& other)
    : mFilters(other.mFilters), mInput(other.mInput), mFilter(other.mFilter), mColor(other.mColor),
      mBinary(other.mBinary), mRunning(other.mRunning.load())
{
    _CopySettings(other);
    mPickupColor.Copy(other.mPickupColor);
}

IBinarization& IBinarization::operator=(const IBinarization& other)
{
    if (this == &other)
        return *this;
    mFilters = other.mFilters;
    mInput = other.mInput;
    mFilter = other.mFilter;
    mColor = other.mColor;
    mBinary = other.mBinary;
    _CopySettings(other);
    // A new list: one this object shared with another handle is left to that handle.
    colors own;
    own.Copy(other.mPickupColor);
    mPickupColor = own;
    mRunning.store(other.mRunning.load());
    return *this;
}

// Takes the settings and clones of the filters, but none of the stage pictures. A null source
// gives the same chain as the default constructor.
IBinarization::IBinarization(IBinarization* source)
{
    if (!source) {
        _DefaultFilters();
        return;
    }
    _CopySettings(*source);
    CopyFilters(this, source);
}

IBinarization::~IBinarization() = default;

// Appends without clearing, so it is meant for an empty chain. The order of adding is the order in
// which _Run applies the filters. Without a factory the chain stays empty.
void IBinarization::_DefaultFilters()
{
    IFactory* factory = IFactory::Instance();
    if (!factory)
        return;
    for (IImageFilter::eFilterType type : DefaultPreFilters())
        if (IImageFilter* filter = factory->CreateImageFilter(type))
            mFilters.Add(filter);
}

// The one list of plain settings behind both copy constructors and the assignment: a new setting
// must be added here or copies lose it. Filters, pickup colours and stage pictures are left to the
// callers.
void IBinarization::_CopySettings(const IBinarization& other)
{
    mColorType = other.mColorType;
    mMinThreshold = other.mMinThreshold;
    mMaxThreshold = other.mMaxThreshold;
    mReverse = other.mReverse;
    mMeasure = other.mMeasure;
    mHasShape = other.mHasShape;
    mPickupMode = other.mPickupMode;
    mBackColor = other.mBackColor;
    for (int i = 0; i < 3; ++i)
        mColorRange[i] = other.mColorRange[i];
}

void IBinarization::CopyFilters(IBinarization* target, IBinarization* source)
{
    if (!target || !source || target == source)
        return;
    IFactory* factory = IFactory::Instance();
    // Without a factory the target keeps its present filters.
    if (!factory)
        return;
    // The copies are made before the target's filters go: the two may share one chain.
    std::vector<std::unique_ptr<IImageFilter>> copies;
    // Null slots, and filters the factory does not copy, are left out, so the target's chain can
    // be shorter than the source's and its positions can shift.
    for (int i = 0; i < source->mFilters.Size(); ++i)
        if (IImageFilter* filter = source->mFilters[i])
            if (IImageFilter* copy = factory->CreateImageFilter(filter))
                copies.emplace_back(copy);
    target->mFilters.Release();
    for (auto& copy : copies)
        target->mFilters.Add(copy.release());
}

// The filters work on clones, so source keeps its pixels. result takes its size from mInput after
// the width conversion, which can differ from the size of source.
void IBinarization::Exec(wic& result, wic& source)
{
    running guard(mRunning);
    _ReleaseStages();
    mInput = source.Clone();
    // Too narrow to keep any width: no filter runs, as if the factory had none.
    const bool wide = IImageFilters::ConvertMultiple16(mInput);
    result = mInput.Clone();
    _Run(result, wide, true);
}

// Changes picture itself and keeps no stages: afterwards GetFilterColor finds mFilter empty and
// answers opaque black.
void IBinarization::ExecInPlace(wic& picture)
{
    running guard(mRunning);
    _ReleaseStages();
    const bool wide = IImageFilters::ConvertMultiple16(picture);
    _Run(picture, wide, false);
}

// Gives the limits only when binarising comes down to one grey range test: no pickup mode, no
// colour channel, no enabled pre-filter. A disabled filter in the chain does not count. The width
// conversion done by Exec is not reflected in the answer.
std::optional<IBinarization::GreyRange> IBinarization::PlainRange()
{
    if (mPickupMode || mColorType != 0)
        return std::nullopt;
    for (int i = 0; i < mFilters.Size(); ++i)
        if (IImageFilter* filter = mFilters[i]; filter && filter->Enable())
            return std::nullopt;
    IBinFilter* bin = nullptr;
    const std::unique_ptr<IImageFilter> made = Made(kBinFilter, bin);
    // The exact class is compared because a class derived from IBinFilter may treat pixels
    // differently, and the range alone would not describe that.
    if (!bin || typeid(*bin) != typeid(IBinFilter))
        return std::nullopt;
    return GreyRange{mMinThreshold, mMaxThreshold, mReverse};
}

// _Run fills mColor and mBinary only on some paths, so stages of an earlier run would otherwise
// remain beside the new ones.
void IBinarization::_ReleaseStages()
{
    mInput.Release();
    mFilter.Release();
    mColor.Release();
    mBinary.Release();
}

// With wide false no filter touches the picture. With keep, mFilter is stored even then; mBinary
// is stored too in pickup mode, but stays empty in range mode.
void IBinarization::_Run(wic& result, bool wide, bool keep)
{
    if (wide)
        for (int i = 0; i < mFilters.Size(); ++i) {
            IImageFilter* filter = mFilters[i];
            if (filter && filter->Enable())
                filter->Exec(result);
        }
    // Cloned at this point because the steps below go on writing into result; this is the picture
    // before any colour extraction or binarisation.
    if (keep)
        mFilter = result.Clone();

    if (!mPickupMode) {
        // Colour type 0 means no extraction: the range is then applied to the brightness of the
        // pre-filtered picture.
        if (mColorType != 0 && wide) {
            IColorFilter* extract = nullptr;
            std::unique_ptr<IImageFilter> made = Made(kColorFilter, extract);
            if (extract) {
                extract->Color(mColorType);  // 1 red, 2 green, 3 blue; other types: no channel
                extract->Exec(result);
                // A clone, since the extracting filter is destroyed at the end of this block.
                if (keep)
                    mColor = extract->ExtractImage().Clone();
            }
        }
        IBinFilter* bin = nullptr;
        std::unique_ptr<IImageFilter> made = wide ? Made(kBinFilter, bin) : nullptr;
        if (bin) {
            bin->Min() = mMinThreshold;
            bin->Max() = mMaxThreshold;
            bin->Reverse() = mReverse;
            bin->Exec(result);
            if (keep)
                mBinary = result.Clone();
        }
    } else {
        IColorPickupFilter* pickup = nullptr;
        std::unique_ptr<IImageFilter> made = wide ? Made(kPickupFilter, pickup) : nullptr;
        // With no colour picked, the picture stays as the pre-filters left it and is still kept as
        // mBinary.
        if (pickup && !mPickupColor.IsEmpty()) {
            for (int i = 0; i < mPickupColor.Size(); ++i)
                pickup->Color().Add(mPickupColor[i]);
            pickup->BackColor() = mBackColor;
            pickup->RangeR() = mColorRange[0];
            pickup->RangeG() = mColorRange[1];
            pickup->RangeB() = mColorRange[2];
            pickup->Reverse() = mReverse;
            pickup->Binarization() = mMeasure;
            pickup->Exec(result);
        }
        if (keep)
            mBinary = result.Clone();
    }
}

// Reads the picture as it was before binarisation. A point is truncated to its pixel: (12.9, 3.2)
// reads pixel (12, 3). The bounds are tested before truncating, as -0.5 would otherwise become
// column 0.
std::optional<color> IBinarization::GetFilterColor(const pointf& p)
{
    if (mFilter.IsEmpty())
        return GetColor(mFilter, 0, 0);
    // Only points on the picture are truncated; any other (NaN included) has no colour.
    if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(mFilter.Width()) &&
          p.y < static_cast<float>(mFilter.Height())))
        return std::nullopt;
    return GetColor(mFilter, static_cast<int>(p.x), static_cast<int>(p.y));
}

// An empty picture answers opaque black at any position, while a position outside a real picture
// answers nothing.
std::optional<color> IBinarization::GetColor(wic& picture, int x, int y)
{
    if (picture.IsEmpty())
        return color(0.0f, 0.0f, 0.0f, 1.0f);
    wic::lock lock(picture, wic::lock::read);
    if (x < 0 || y < 0 || x >= lock.Width() || y >= lock.Height())
        return std::nullopt;
    const unsigned char* p = lock.Bits() + static_cast<size_t>(lock.Stride()) * static_cast<size_t>(y) +
                             static_cast<size_t>(x) * 4;
    // The bytes are stored blue, green, red, so the bytes 0, 128, 255 give red 1.0, green about
    // 0.5 and blue 0. The stored alpha is ignored.
    return color(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1.0f);
}

// The default object is made once, and a later call only reads the settings into it again. Each
// setting stands alone: one that does not parse leaves its member unchanged. The factory should be
// registered before the first call, because the constructor fills the filter chain from it.
void IBinarization::Initialize()
{
    if (mDefBinarization.IsEmpty())
        mDefBinarization = new IBinarization();
    IEnvironment* environment = IEnvironment::Instance();
    if (!environment)
        return;
    IBinarization& b = *mDefBinarization;
    int value = 0;
    if (ParseDecimal(environment->GetLocalXmlStr(Key(kBinarization, L"COLORTYPE")), value))
        b.mColorType = value;
    if (ParseDecimal(environment->GetLocalXmlStr(Key(kBinarization, L"REVERSE")), value))
        b.mReverse = value != 0;
    if (ParseDecimal(environment->GetLocalXmlStr(Key(kBinarization, L"MINTHRESHOLD")), value))
        b.mMinThreshold = value;
    if (ParseDecimal(environment->GetLocalXmlStr(Key(kBinarization, L"MAXTHRESHOLD")), value))
        b.mMaxThreshold = value;
    uint32_t argb = 0;
    // The text is alpha, red, green, blue from the top byte down: "80FF0000" gives alpha 128/255,
    // red 1 and no green or blue.
    if (ParseHex32(environment->GetLocalXmlStr(Key(kPickupColor, L"BACKCOLOR")), argb))
        b.mBackColor = color(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(argb & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

// Must run while the environment is still registered, otherwise nothing is written. The default
// object itself is not released here.
void IBinarization::Terminate()
{
    IBinarization* b = mDefBinarization.Get();
    IEnvironment* environment = IEnvironment::Instance();
    if (b && environment) {
        environment->SetLocalXmlInt(Key(kBinarization, L"COLORTYPE"), b->mColorType);
        environment->SetLocalXmlInt(Key(kBinarization, L"REVERSE"), b->mReverse ? 1 : 0);
        environment->SetLocalXmlInt(Key(kBinarization, L"MINTHRESHOLD"), b->mMinThreshold);
        environment->SetLocalXmlInt(Key(kBinarization, L"MAXTHRESHOLD"), b->mMaxThreshold);
        using filter_detail::ColorByte;
        // Each byte is widened to unsigned before its shift, since 255 << 24 does not fit a signed
        // int.
        const uint32_t argb = (uint32_t(ColorByte(b->mBackColor.a)) << 24) |
                              (uint32_t(ColorByte(b->mBackColor.r)) << 16) |
                              (uint32_t(ColorByte(b->mBackColor.g)) << 8) | uint32_t(ColorByte(b->mBackColor.b));
        // The padding to eight digits keeps leading zeros, so a colour with alpha 0 is written as
        // "00FF0000" and ParseHex32 can read it back.
        environment->SetLocalXmlStr(Key(kPickupColor, L"BACKCOLOR"), tools::string::Formatter(L"%08X", argb));
    }
}

}  // namespace zel
