/*
 * Holds how many length units one picture pixel covers, and takes it from or writes it to a
 * picture's metadata record. The resolution is derived from scale and pixel count inside IInfo,
 * and the width and unit conversions here start from it. A resolution of 0 stands for no usable
 * value, so callers must test for it before dividing.
 */
#include "interface/ICalibration.h"

#include <cmath>
#include <limits>

#include "interface/IImageFile.h"
#include "interface/IMetaDataCalibration.h"

namespace zel {

// ---- IInfo

ICalibration::IInfo::IInfo() = default;

// A null source leaves the defaults. The resolution is worked out again rather than copied.
ICalibration::IInfo::IInfo(const IInfo* other)
{
    if (other) {
        mPixel = other->mPixel;
        mScale = other->mScale;
        mUnit = other->mUnit;
        mDepth = other->mDepth;
        mComment = other->mComment;
    }
    _UpdateResolution();
}

void ICalibration::IInfo::Pixel(double pixel)
{
    mPixel = pixel;
    _UpdateResolution();
}

void ICalibration::IInfo::Scale(double scale)
{
    mScale = scale;
    _UpdateResolution();
}

void ICalibration::IInfo::_UpdateResolution()
{
    // A scale of 100 over 50 pixels gives 2 units a pixel.
    mResolution = mPixel == 0.0 ? 0.0 : mScale / mPixel;
}

// ---- ICalibration

ICalibration::ICalibration() = default;

ICalibration::ICalibration(const IMetaDataCalibration* record)
{
    if (!record)
        return;
    const auto unit = static_cast<IUnit::eType>(record->Unit());
    const double pixel = record->Pixel();
    const double scale = record->Scale();
    // A record that no microscope wrote this way is not taken over: the view then shows the
    // picture with the default calibration, as one without a record.
    if (!IUnit::IsValid(unit) || !std::isfinite(pixel) || !std::isfinite(scale))
        return;
    // Nothing is assigned until all checks have passed, so a rejected record cannot leave a
    // half-filled calibration.
    mLensName = record->LensName();
    mAdapterName = record->AdapterName();
    mMagnificationName = record->MagnificationName();
    mInfo.Scale(scale);
    mInfo.Pixel(pixel);
    mInfo.Unit(unit);
}

// The copy is made with new and belongs to the caller, as does the one from the overload below.
ICalibration* ICalibration::Duplicate() const { return new ICalibration(*this); }

ICalibration* ICalibration::Duplicate(int numerator, int denominator) const
{
    auto* copy = new ICalibration(*this);
    // The casts keep 1/2 from becoming an integer 0: a scale of 100 turns into 50 and the
    // resolution halves. A zero denominator gives a plain copy.
    if (denominator != 0)
        copy->mInfo.Scale(mInfo.Scale() * (static_cast<double>(numerator) / static_cast<double>(denominator)));
    return copy;
}

void ICalibration::Setup(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification,
                         const IInfo& info, int lensId, int cameraChannel)
{
    mLensName = lens;
    mAdapterName = adapter;
    mMagnificationName = magnification;
    mInfo.Copy(info);
    mCameraChannel = cameraChannel;
    mLensId = lensId;
}

// Lens id, camera channel, depth and comment are not written, so a calibration rebuilt from the
// record lacks them.
void ICalibration::Setup(IMetaDataCalibration* record) const
{
    if (!record)
        return;
    record->Format(1.0f);
    record->LensName(mLensName.Safe());
    record->AdapterName(mAdapterName.Safe());
    record->MagnificationName(mMagnificationName.Safe());
    record->Pixel(mInfo.Pixel());
    record->Scale(mInfo.Scale());
    record->Unit(static_cast<uint16_t>(mInfo.Unit()));
    // Inches per pixel, then pixels per inch truncated toward zero. Without a length (pix, a
    // zero pixel count) or beyond int32 there is no such number and 0 is written.
    const double inches = Resolution(IUnit::inch);
    int32_t perInch = 0;
    if (inches != 0.0 && std::isfinite(inches)) {
        const double value = std::trunc(1.0 / inches);
        // Checked before the cast, since converting an out-of-range double to an integer is
        // undefined. For example, 0.003 inches a pixel gives 333.
        if (std::isfinite(value) && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max())
            perInch = static_cast<int32_t>(value);
    }
    record->PixelPerInch(perInch);
    record->Valid(1);
}

tools::string ICalibration::UnitName() const
{
    const IUnit* units = IUnit::Instance();
    return units ? units->Name(Unit()) : string();
}

double ICalibration::Resolution(double ratio) const
{
    return ratio == 0.0 ? 0.0 : Resolution() / ratio;
}

double ICalibration::Resolution(IUnit::eType unit) const
{
    // The same unit returns early, so this case works even without an IUnit instance.
    if (unit == Unit())
        return Resolution();
    const IUnit* units = IUnit::Instance();
    return units ? units->Convert(Unit(), Resolution(), unit) : 0.0;
}

double ICalibration::Width(int pixels, double ratio) const
{
    // At 2 units a pixel and ratio 4, 100 pixels measure 100 * 0.5 = 50 units.
    return ratio == 0.0 ? 0.0 : pixels * (Resolution() / ratio);
}

double ICalibration::RealImageRatio() const
{
    return mImageFile ? static_cast<double>(mImageFile->RealMagnification()) : 1.0;
}

}  // namespace zel
