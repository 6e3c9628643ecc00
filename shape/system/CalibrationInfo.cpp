/*
 * Shows the lens, the visible horizontal field and the resolution as a three-row table.
 * _UpdateText works the values out from the view's calibration and zoom, then refits the box;
 * Render draws the stored strings without recalculating, so a change of zoom, unit or calibration
 * shows after the next _UpdateText. The number of decimals is clamped wherever it enters, from the
 * defaults, the option or an archive. Visibility, decimals and corners are kept as process-wide
 * defaults for later boxes.
 */
#include "shape/system/CalibrationInfo.h"

#include <algorithm>

#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Plane.h"
#include "shape/base/Setting.h"
#include "shape/measure/PixelCalibration.h"

namespace zel::shape::system {

using tools::string;

CalibrationInfo::CalibrationInfo() : InfoBox(eSystemCalibrationInfo, new ICalibInfoOption(mDecimal))
{
    // Blank entries let _UpdateText assign by index and give the table something to draw until
    // then.
    for (int i = 0; i < 3; ++i)
        mValues.Add(string(L" "));
    tools::container::array<string> titles;
    // The titles' order is tied to the indices in _UpdateText: lens, field, resolution.
    titles.Add(string(Lookup(L"レンズ")));
    titles.Add(string(Lookup(L"H視野")));
    titles.Add(string(Lookup(L"分解能")));
    mTable.Set(titles, 0.0f);
    mPoints.Size(2);
    _LoadDefault();
}

void CalibrationInfo::_LoadDefault()
{
    if (base::Setting* setting = _Setting()) {
        mDefVisible = setting->DefaultVisibleShape(eSystemCalibrationInfo);
        mDefDecimal = setting->CalibInfoDecimal();
    }
    mVisible = mDefVisible;
    mDecimal = std::clamp(mDefDecimal, 0, kMaxDecimal);
    mPoints.Size(2);
    mPoints[0] = mDefPoint[0];
    mPoints[1] = mDefPoint[1];
}

void CalibrationInfo::_SaveDefaultOption()
{
    // Leaves the default corners alone; _SaveDefault adds them.
    mDefVisible = mVisible;
    mDefDecimal = std::clamp(mDecimal, 0, kMaxDecimal);
    if (base::Setting* setting = _Setting()) {
        setting->DefaultVisibleShape(eSystemCalibrationInfo) = mDefVisible;
        setting->CalibInfoDecimal() = mDefDecimal;
    }
}

void CalibrationInfo::_SaveDefault()
{
    _SaveDefaultOption();
    mDefPoint[0] = mPoints[0];
    mDefPoint[1] = mPoints[1];
}

string CalibrationInfo::FormatValue(double value, int decimals, const string& unit)
{
    // By printf rules a negative precision counts as none given and prints six decimals; the clamp
    // turns -1 into 0, so 1.234 prints as 1.
    return string::Formatter(L"%.*f %s", std::clamp(decimals, 0, kMaxDecimal), value, unit.Safe());
}

void CalibrationInfo::_UpdateText(base::Plane* plane)
{
    ICameraView* view = plane ? plane->CameraView() : nullptr;
    const ICalibration* calibration = view ? view->Calibration() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    // Without a calibration or a presenter the previous texts and box stay.
    if (!calibration || !presenter)
        return;
    string lens(L" ");
    if (calibration->LensName().Length() > 0)
        lens = string::Formatter(L"%s : %s : %s", calibration->LensName().Safe(),
                                 calibration->AdapterName().Safe(), calibration->MagnificationName().Safe());
    const ViewConverter shown = presenter->Converter();
    const double zoom = shown.Zoom();
    // The picture's width on screen, cut to the window's. A picture of 2000 pixels at zoom 0.5
    // takes 1000; in a window of 800 the field is 800 / 0.5 = 1600 picture pixels, in one of 1200
    // it is the full 2000.
    double w = zoom * view->RealSize().width;
    const double viewWidth = shown.Get().viewWidth;
    if (viewWidth <= w)
        w = viewWidth;
    // The window's width in picture pixels, calibrated.
    const double fov = zoom == 0.0 ? 0.0 : measure::PixelCalibration::Of(*calibration).Length(w / zoom);
    IMeasureSetting* setting = _MeasureSetting();
    // A calibration in pixels has no physical length to convert, so it keeps its own unit whatever
    // the setting says.
    const IUnit::eType unit = setting && calibration->Unit() != IUnit::pix ? setting->Unit() : calibration->Unit();
    const IUnit* units = IUnit::Instance();
    const string name = units ? units->Name(unit) : string();
    // Without the unit table the number stays in the calibration's unit and the unit name is
    // empty.
    const double shownFov = units ? units->Convert(calibration->Unit(), fov, unit) : fov;
    const double shownResolution =
        units ? units->Convert(calibration->Unit(), calibration->Resolution(), unit) : calibration->Resolution();
    mValues[0] = lens;
    mValues[1] = FormatValue(shownFov, mDecimal, name);
    mValues[2] = FormatValue(shownResolution, mDecimal, name);
    UpdateSize();
}

void CalibrationInfo::UpdateSize()
{
    // Layout measures the table with the current values, so these have to be set before the box is
    // fitted.
    tools::direct2d::sizef size;
    mTable.Layout(size, *static_cast<const IFontProperty*>(mProperty.Get()), mValues);
    _FitBox(size);
    _UpdatePoint();
}

void CalibrationInfo::Render(IPainter* painter)
{
    mTable.Render(painter, *static_cast<const IFontProperty*>(mProperty.Get()), _OutsideRect(0.0f), mValues);
}

void CalibrationInfo::Recalc()
{
    // The option may have put the field out of range, so it is clamped before it becomes the
    // default and is used for the text.
    mDecimal = std::clamp(mDecimal, 0, kMaxDecimal);
    _SaveDefault();
    _UpdateText(mParent);
}

void CalibrationInfo::PlaceTopLeft()
{
    _PlaceAtCorner(Corner::eTopLeft, 20.0, 20.0);
    _UpdatePoint();
    // Saved at once, so that a box created later starts in this corner.
    _SaveDefault();
}

void CalibrationInfo::Move(const IDrag::Param& param)
{
    Shape::Move(param);
    _SaveDefault();
}

void CalibrationInfo::Save(archive::Archive& archive) const
{
    NormalShape::Save(archive);
    archive.Write(mDecimal);
}

void CalibrationInfo::Load(archive::Archive& archive)
{
    // The base part comes first, as in Save; another order would misread the archive.
    NormalShape::Load(archive);
    archive.Read(mDecimal);
    // The archive's number may lie outside the range. The texts keep their old decimals until the
    // next _UpdateText.
    mDecimal = std::clamp(mDecimal, 0, kMaxDecimal);
    _UpdatePoint();
}

}  // namespace zel::shape::system
