/*
 * Keeps one measured result as a pixel quantity, a calibrated value and a unit, and turns these
 * into the four column texts on demand. Setting or recalibrating a value only marks the texts
 * stale; the readers of the texts go through _MakeTexts, which builds them once under a mutex
 * shared by all items. Unit and decimals come from the measure setting at that moment, so a
 * changed setting shows only after _UpdateCaption. The type names live in one table for all items,
 * which Initialize overwrites with the language's messages.
 */
#include "shape/measure/MeasureItem.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "interface/ICalibration.h"
#include "interface/IEnvironment.h"
#include "interface/IMeasureSetting.h"
#include "shape/base/TextSize.h"
#include "shape/measure/Shape.h"
#include "tools/converter.h"
#include "tools/direct2d/factory.h"

namespace zel::shape::measure {

using tools::string;
using converter = tools::string::converter;
using namespace tools::direct2d;

namespace {

// The message key of each named result type, in the order of the type's number; the key is
// also the name until Initialize looks the keys up in the language's messages.
constexpr std::array<const wchar_t*, MeasureItem::kNamedTypes> kTypeKeys = {
    L"長さ", L"周囲", L"円周", L"面積", L"半径", L"直径",
    L"角度", L"水平線", L"垂直線", L"対角線", L"面積率", L"数",
};

// Built on the first call, so a name can be read before Initialize has run. Name hands out
// references into this table, so a later Initialize changes the text behind a reference already
// held.
std::array<string, MeasureItem::kNamedTypes>& TypeNames()
{
    static std::array<string, MeasureItem::kNamedTypes> names = [] {
        std::array<string, MeasureItem::kNamedTypes> keys;
        for (int i = 0; i < MeasureItem::kNamedTypes; ++i)
            keys[i] = kTypeKeys[i];
        return keys;
    }();
    return names;
}

const IUnit* Units()
{
    return IUnit::Instance();
}

// The fixed unit texts, shared by every result that shows them rather than written anew for
// each caption.
const string& Percent()
{
    static const string text(L"%");
    return text;
}

const string& Degree()
{
    static const string text(L"°");
    return text;
}

bool IsPercent(StatisticsList::eType type)
{
    return type == StatisticsList::eAreaRatio || type == StatisticsList::eRatioOnly;
}

}  // namespace

void UnitName(string& out, StatisticsList::eType type, IUnit::eType unit)
{
    const IUnit* units = Units();
    switch (type) {
        case StatisticsList::eArea:
        // Without a unit table the text is empty rather than left as it was, so the caller's
        // string never keeps an earlier unit.
        case StatisticsList::eAreaOnly: out = units ? units->NameSquare(unit) : string(); break;
        case StatisticsList::eAreaRatio:
        case StatisticsList::eRatioOnly: out = Percent(); break;
        case StatisticsList::eAngle: out = Degree(); break;
        case StatisticsList::eCount: out = string(); break;
        default: out = units ? units->Name(unit) : string(); break;
    }
}

double ConvertValue(StatisticsList::eType type, IUnit::eType from, double value, IUnit::eType to)
{
    const IUnit* units = Units();
    // The comparison relies on the order of the enumeration: a type numbered after eAreaOnly
    // leaves here and never reaches the switch. Equal units leave here too, so the value isn't
    // changed by a conversion's rounding.
    if (from == to || type > StatisticsList::eAreaOnly || !units)
        return value;
    switch (type) {
        case StatisticsList::eLength:
        case StatisticsList::ePerimeter:
        case StatisticsList::eRadius:
        case StatisticsList::eDiameter: return units->Convert(from, value, to);
        case StatisticsList::eArea:
        case StatisticsList::eAreaOnly: return units->ConvertSquare(from, value, to);
        default: return value;
    }
}

MeasureItem::MeasureItem(measure::Shape* owner, eType type, StatisticsList::eType statistics)
    : mOwner(owner), mType(type), mStatisticsType(statistics)
{
}

// mTextsMade keeps its initial true, so the copy reads as empty texts until a Set or
// _UpdateCaption marks them stale.
MeasureItem::MeasureItem(const MeasureItem* source)
    : mOwner(source->mOwner), mType(source->mType), mStatisticsType(source->mStatisticsType),
      mPixel(source->mPixel), mValue(source->mValue), mUnit(source->mUnit), mEnable(source->mEnable)
{
}

// Written out because the atomic flag can't be copied by a generated constructor; the assignment
// does all the work.
MeasureItem::MeasureItem(const MeasureItem& other) : IOutputItem()
{
    *this = other;
}

MeasureItem& MeasureItem::operator=(const MeasureItem& other)
{
    if (this != &other) {
        mOwner = other.mOwner;
        mType = other.mType;
        mStatisticsType = other.mStatisticsType;
        mPixel = other.mPixel;
        mValue = other.mValue;
        mUnit = other.mUnit;
        mEnable = other.mEnable;
        // The copy shows what its source shows now, whatever becomes of the source's owner.
        other._MakeTexts();
        mCaptionValue = other.mCaptionValue;
        mText = other.mText;
        // Stored after the strings are in place: a reader that sees true through the acquire load
        // in _MakeTexts also sees the finished texts.
        mTextsMade.store(true, std::memory_order_release);
    }
    return *this;
}

IUnit::eType MeasureItem::DisplayUnit()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->Unit() : IUnit::um;
}

int MeasureItem::Decimal()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->Decimal() : 2;
}

bool MeasureItem::DisplayFlag(int type)
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting && type >= 0 && type < kNamedTypes && setting->DispFlg(type);
}

double MeasureItem::Round(double value, int decimals)
{
    const double p = converter::PowerOfTen(decimals);
    const double scaled = value * p;
    // The sign is split off so that halves go away from zero on both sides: 0.125 at 2 decimals
    // scales to 12.5 and gives 0.13, and -0.125 gives -0.13. A bare floor(x + 0.5) would turn
    // -12.5 into -12.
    const double sign = scaled >= 0.0 ? 1.0 : -1.0;
    return sign * std::floor(std::fabs(scaled) + 0.5) / p;
}

// Without an environment the table stays as it is. Items whose texts are already made keep the old
// name in their name column until _UpdateCaption.
void MeasureItem::Initialize()
{
    const IEnvironment* e = IEnvironment::Instance();
    if (!e)
        return;
    auto& names = TypeNames();
    for (int i = 0; i < kNamedTypes; ++i)
        names[i] = e->Lookup(kTypeKeys[i]);
}

void MeasureItem::Set(double pixel, const PixelCalibration& calibration)
{
    // The uncalibrated quantity is kept because ChangeCalibration computes from it again; going
    // from one calibrated value to the next would need the old calibration too.
    mPixel = pixel;
    mValue = _IsAreaType() ? calibration.Area(pixel) : calibration.Length(pixel);
    mUnit = calibration.unit;
    _UpdateCaption();
}

void MeasureItem::Set(double value)
{
    mValue = value;
    mPixel = 0.0;
    // -1 stands for no unit, and the pixel value is 0, so nothing is left from which this value
    // could be recalibrated.
    mUnit = static_cast<IUnit::eType>(-1);
    _UpdateCaption();
}

void MeasureItem::ChangeCalibration(const ICalibration* calibration)
{
    // These results must not reach Set below: one stored by Set(double) holds 0 pixels, and its
    // value would be replaced by one computed from 0.
    if (!calibration || mStatisticsType == StatisticsList::eAngle ||
        mStatisticsType == StatisticsList::eCount || IsPercent(mStatisticsType))
        return;
    Set(mPixel, PixelCalibration::Of(*calibration));
}

double MeasureItem::Value(IUnit::eType display) const
{
    if (mType == eAngle)
        return mValue;
    // For a result in pixels Shown answers pixels whatever display says, so both units are equal
    // and ConvertValue returns the value untouched.
    return ConvertValue(mStatisticsType, mUnit, mValue, Shown(mUnit, display));
}

ResultDisplay ResultDisplay::Now()
{
    ResultDisplay display;
    for (int type = 0; type < MeasureItem::kNamedTypes; ++type)
        display.flags[static_cast<size_t>(type)] = MeasureItem::DisplayFlag(type);
    display.unit = MeasureItem::DisplayUnit();
    return display;
}

const string& MeasureItem::Name() const
{
    static const string none;
    // eHiddenCount is 13 and lies outside the 12 names, so it gets the empty string, which is
    // static because a reference is returned.
    return mType >= 0 && mType < kNamedTypes ? TypeNames()[mType] : none;
}

string MeasureItem::CaptionNameValue() const
{
    _MakeTexts();
    return string::Formatter(L"%s = %s", Name(), mCaptionValue);
}

bool MeasureItem::IsEnable() const
{
    // DisplayFlag is false for a type outside the named range, so eHiddenCount is disabled even
    // when its own flag is on.
    return mEnable && DisplayFlag(mType);
}

IShape* MeasureItem::Shape()
{
    return mOwner;
}

void MeasureItem::ToString(tools::container::array<const wchar_t*>& columns)
{
    _MakeTexts();
    columns.Size(kColumns);
    // The pointers are taken from the item's own strings, not from copies, so they must not be
    // kept past the next change of the item.
    for (int i = 0; i < kColumns; ++i)
        columns[i] = mText[i].Safe();
}

string MeasureItem::OwnerCaption(measure::Shape* shape)
{
    if (!shape)
        return string();
    // A child whose parent can't be found falls through to its own name alone.
    if (shape->IsChild())
        if (measure::Shape* parent = shape->ParentShape()) {
            // Written in one block: every particle of a count is captioned so.
            const std::wstring_view a = parent->Name().View(), b = shape->Name().View();
            constexpr std::wstring_view between = L" - ";
            string caption;
            // The size is the exact sum of the three parts, which the copies below fill
            // completely: "BC1" and "3" take 3 + 3 + 1 = 7 characters for "BC1 - 3".
            wchar_t* at = caption.Area(static_cast<int>(a.size() + between.size() + b.size()), false);
            at = std::copy(a.begin(), a.end(), at);
            at = std::copy(between.begin(), between.end(), at);
            std::copy(b.begin(), b.end(), at);
            return caption;
        }
    return shape->Name();
}

void MeasureItem::_MakeTexts() const
{
    if (mTextsMade.load(std::memory_order_acquire))
        return;
    // One lock for every result: the texts are made a screenful of rows at a time, and the
    // lock is held only while they are.
    static std::mutex making;
    // The mutex isn't recursive, so nothing called from here on may read a stale item's texts, its
    // own or another's.
    const std::lock_guard<std::mutex> lock(making);
    // Another reader may have made the texts while this one waited. Relaxed order is enough here,
    // since the mutex already orders the two.
    if (mTextsMade.load(std::memory_order_relaxed))
        return;
    // Read once for both the number and the unit text, so a setting changed in between can't pair
    // a value in one unit with the name of another.
    const IUnit::eType display = DisplayUnit(mUnit);
    if (mStatisticsType == StatisticsList::eCount) {
        // A count is whole, so the setting's decimals don't apply to it.
        mCaptionValue = converter::Text(mValue, 0);
    } else {
        const double v = mStatisticsType == StatisticsList::eAngle
                             ? mValue
                             : ConvertValue(mStatisticsType, mUnit, mValue, display);
        const int d = Decimal();
        // Round gets the setting's decimals as they are, but the text is never asked for a
        // negative number of places.
        mCaptionValue = converter::Text(Round(v, d), d < 0 ? 0 : d);
    }

    mText[eColumnShape] = OwnerCaption(mOwner);
    mText[eColumnName] = Name();
    mText[eColumnValue] = mCaptionValue;

    UnitName(mText[eColumnUnit], mStatisticsType, display);
    mTextsMade.store(true, std::memory_order_release);
}

void MeasureItem::RenderUnitName(const rectf& box, target& t, font& f, const brush& b) const
{
    // Written as the lists, the CSV files and the report write it ("μm^2"): one form of a unit
    // wherever a result is read.
    string name;
    UnitName(name, mStatisticsType, DisplayUnit(mUnit));
    // A count has no unit text: nothing is drawn, and the caller's font keeps its alignment.
    // Otherwise the font is left set to leading.
    if (!name.IsEmpty()) {
        f.TextAlignment(text_alignment::leading);
        t.DrawText(name.Safe(), f, box, b);
    }
}

// Builds the same text as RenderUnitName, so a box sized from this result fits what is drawn
// there.
sizef MeasureItem::SizeUnitName(font& f) const
{
    string name;
    UnitName(name, mStatisticsType, DisplayUnit(mUnit));
    return algorithm::TextSize(f, name, algorithm::kTextBox);
}

}  // namespace zel::shape::measure
