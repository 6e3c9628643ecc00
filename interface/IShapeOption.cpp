/*
 * Turns the metadata of a view's image into the texts of the information overlay and hands out its
 * display flags. The metadata texts share one opening test and come back empty unless metadata is
 * set and enabled; the field of view and the lens also need a calibration record, fetched anew at
 * each call.
 */
#include "interface/IShapeOption.h"

#include <cmath>

#include "interface/IMetaData.h"
#include "interface/IMetaDataCalibration.h"

namespace zel {

bool& IImageInfoOption::ShowFlg(eType item) noexcept
{
    // The spare is reset to false at every such call, so a value written through an earlier
    // reference is not carried over.
    if (item < 0 || item >= mShowFlags.Size())
        return mSpare = false;
    return mShowFlags[static_cast<int>(item)];
}

tools::string IImageInfoOption::FieldOfView() const
{
    if (!mMetaData || !mMetaData->IsEnable())
        return {};
    IMetaDataCalibration record;
    if (!mMetaData->Calibration(record) || !(record.Pixel() > 0.0))
        return {};
    // For example, a width of 2000 with scale 50 and pixel count 100 gives 1000, shown as 1000.00
    // and the unit name.
    const double length = mMetaData->PixelWidth() * record.Scale() / record.Pixel();
    if (!std::isfinite(length))
        return {};
    return tools::string::Formatter(L"%.2f%s", length, record.UnitName().Safe());
}

tools::string IImageInfoOption::SaveDate() const
{
    if (!mMetaData || !mMetaData->IsEnable())
        return {};
    return tools::string(mMetaData->DateTime());
}

tools::string IImageInfoOption::Equipment() const
{
    if (!mMetaData || !mMetaData->IsEnable())
        return {};
    return tools::string(mMetaData->Model());
}

tools::string IImageInfoOption::CameraSettings() const
{
    if (!mMetaData || !mMetaData->IsEnable())
        return {};
    return mMetaData->CameraText();
}

tools::string IImageInfoOption::FreezeDate() const
{
    if (!mMetaData || !mMetaData->IsEnable())
        return {};
    return tools::string(mMetaData->DateTimeOriginal());
}

tools::string IImageInfoOption::Lens() const
{
    if (!mMetaData || !mMetaData->IsEnable())
        return {};
    IMetaDataCalibration record;
    if (!mMetaData->Calibration(record))
        return {};
    return record.LensName() + L" " + record.AdapterName() + L" " + record.MagnificationName();
}

}  // namespace zel
