/*
 * Turns a pitch in a length unit into a spacing in view pixels and draws the grid with it.
 * _UpdatePitch derives mPitchPixels from unit, calibration and zoom, then calls _UpdateCount,
 * which works out the first line's offset and the number of lines or circles from the origin and
 * the view size; Render only reads these results. A change of zoom or calibration therefore enters
 * at _UpdatePitch, while a moved origin needs only the recount. A mPitchPixels of 0 means that
 * nothing is drawn.
 */
#include "shape/system/Grid.h"

#include <algorithm>
#include <cmath>

#include "interface/ICalibration.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Dot.h"
#include "shape/base/Plane.h"
#include "shape/base/Setting.h"
#include "shape/measure/PixelCalibration.h"

namespace zel::shape::system {

using tools::direct2d::antialias_mode;
using tools::direct2d::pointf;
using tools::direct2d::sizef;
using tools::direct2d::target;

// The fields passed to IGridOption are initialised only after the Shape base is built, so the
// option may bind to them here but must not read them yet.
Grid::Grid() : Shape(eSystemGrid, new IGridOption(mSelectable, mStyle, mPitch, mUnit))
{
    mPoints.Size(1);
    _LoadDefault();
}

void Grid::_LoadDefault()
{
    // The setting, when there is one, first overwrites the class-wide defaults; the fields are
    // then filled from those in either case.
    if (base::Setting* setting = _Setting()) {
        mDefStyle = setting->GridStyle();
        mDefPitch = setting->GridDistance();
        mDefUnit = setting->GridUnit();
        mDefVisible = setting->DefaultVisibleShape(eSystemGrid);
    }
    mVisible = mDefVisible;
    mStyle = mDefStyle;
    mPitch = mDefPitch;
    mUnit = mDefUnit;
}

void Grid::_SaveDefault()
{
    mDefStyle = mStyle;
    mDefPitch = mPitch;
    mDefUnit = mUnit;
    if (base::Setting* setting = _Setting()) {
        setting->GridStyle() = mStyle;
        setting->GridDistance() = mPitch;
        setting->GridUnit() = mUnit;
    }
}

// For a length unit the pitch becomes image pixels first, then view pixels. With a pitch of 50, a
// resolution of 0.5, zoom 0.5 and ratio 1 that is 50 / 0.5 = 100 image pixels and 100 * 0.5 / 1 =
// 50 view pixels. Without a calibration the resolution is 0 and so is the result.
void Grid::_UpdatePitch(double zoom, const ICalibration* calibration)
{
    // The resolution in the grid's unit and the real-size ratio, of one moment.
    const measure::PixelCalibration pixel =
        calibration ? measure::PixelCalibration::Of(*calibration, mUnit) : measure::PixelCalibration{mUnit, 0.0, 1.0};
    // A pitch in pix is already in view pixels, so zoom and ratio are not applied to it.
    if (mUnit == IUnit::pix) {
        mPitchPixels = mPitch;
    } else {
        const double r = pixel.resolution;
        mPitchPixels = r == 0.0 ? 0.0 : mPitch / r;
    }
    // The negated comparison also catches NaN. Style 3 is exempt because its axes do not depend on
    // the spacing.
    if (mStyle != 3 && !(mPitchPixels >= 1.0)) {
        mPitchPixels = 0.0;  // finer than an image pixel: nothing to show
    } else if (mUnit != IUnit::pix) {
        const double ratio = pixel.ratio;
        mPitchPixels = ratio == 0.0 ? 0.0 : mPitchPixels * zoom / ratio;
        // More lines than the view has pixels would draw a solid plane (and loop without
        // end for a vanishing pitch): nothing is drawn instead.
        if (mStyle != 3 && !(mPitchPixels >= 1.0))
            mPitchPixels = 0.0;
    }
    if (!std::isfinite(mPitchPixels))
        mPitchPixels = 0.0;
    _UpdateCount();
}

void Grid::_UpdateCount()
{
    const pointd& o = mPoints.IsEmpty() ? mOffset : mPoints[0];
    const double p = mPitchPixels;
    double count = 0.0;
    switch (mStyle) {
        case 0:
        case 1:
            // The remainder shifts the lines so that one of them passes through the origin. In a
            // view 800 by 600 with origin (400, 300) and pitch 150 the offset is (100, 0) and the
            // count is max(700 / 150, 600 / 150) = 4.67, cut to 4: vertical lines at 100, 250,
            // 400, 550 and 700.
            mOffset = p > 0.0 ? pointd(std::fmod(o.x, p), std::fmod(o.y, p)) : pointd();
            if (p > 0.0)
                count = std::max((mViewSize.width - mOffset.x) / p, (mViewSize.height - mOffset.y) / p);
            break;
        case 2: {
            // The corner farthest from the origin, so that the circles reach the whole view. From
            // (400, 300) in 800 by 600 it is (800, 600), 500 away; a pitch of 150 gives 3 circles.
            const pointd far(mViewSize.width * 0.5 >= o.x ? mViewSize.width : 0.0,
                             mViewSize.height * 0.5 >= o.y ? mViewSize.height : 0.0);
            if (p > 0.0)
                count = o.Distance(far) / p;
            break;
        }
        // Style 3 keeps the old mCount, which Render does not use for it.
        default: return;
    }
    // Never more lines than the view has pixels along its longer side and diagonal.
    const double limit = std::hypot(static_cast<double>(mViewSize.width), static_cast<double>(mViewSize.height)) + 1.0;
    // The limit is applied before the cast, as a huge double does not fit an int.
    mCount = std::isfinite(count) && count > 0.0 ? static_cast<int>(std::min(count, limit)) : 0;
}

void Grid::Render(IPainter* painter)
{
    // This also holds back the axes of style 3, for example with a length unit and no calibration.
    if (!(mPitchPixels > 0.0) || mPoints.IsEmpty())
        return;
    const IShapeProperty& property = *mProperty;
    const tools::direct2d::brush b = painter->Target().CreateSolidBrush(property.mColor);
    const float w = property.mWidth;
    const auto dash = property.mDash;
    const pointd o = mPoints[0];
    const float vw = mViewSize.width;
    const float vh = mViewSize.height;
    auto axes = [&] {
        painter->Line(pointf(static_cast<float>(o.x), vh), pointf(static_cast<float>(o.x), 0.0f), b, w, dash);
        painter->Line(pointf(vw, static_cast<float>(o.y)), pointf(0.0f, static_cast<float>(o.y)), b, w, dash);
    };
    switch (mStyle) {
        case 0: {
            target::antialias aliased(&painter->Target(), antialias_mode::aliased);
            for (int i = 0; i <= mCount; ++i) {
                const float x = static_cast<float>(mOffset.x + i * mPitchPixels);
                const float y = static_cast<float>(mOffset.y + i * mPitchPixels);
                painter->Line(pointf(x, vh), pointf(x, 0.0f), b, w, dash);
                painter->Line(pointf(vw, y), pointf(0.0f, y), b, w, dash);
            }
            break;
        }
        case 1: {
            target::antialias aliased(&painter->Target(), antialias_mode::aliased);
            // The tick length follows the parity of the line width: width 1 gives 13, or 6.5 to
            // each side of the axis, and width 2 gives 12, or 6.
            const double a = std::fmod(static_cast<double>(w), 2.0) + 12.0;
            for (int i = 0; i <= mCount; ++i) {
                const float x = static_cast<float>(mOffset.x + i * mPitchPixels);
                const float y = static_cast<float>(mOffset.y + i * mPitchPixels);
                painter->Line(pointf(x, static_cast<float>(o.y + a / 2)), pointf(x, static_cast<float>(o.y - a / 2)),
                              b, w, dash);
                painter->Line(pointf(static_cast<float>(o.x + a / 2), y), pointf(static_cast<float>(o.x - a / 2), y),
                              b, w, dash);
            }
            axes();
            break;
        }
        case 2: {
            base::Dot marker;
            marker.mStyle = 2;
            marker.mHalfSize = 4;
            marker.Set(o);
            tools::direct2d::brush line = b;
            marker._RenderCross(painter, line, w, dash);
            for (int k = 0; k <= mCount; ++k) {
                const float r = static_cast<float>(k * mPitchPixels);
                painter->Ellipse(tools::direct2d::ellipse{_F(o), r, r}, b, w, dash);
            }
            break;
        }
        case 3: {
            target::antialias aliased(&painter->Target(), antialias_mode::aliased);
            axes();
            break;
        }
        default: break;
    }
}

base::Shape* Grid::HitTest(const pointd&)
{
    return mSelectable ? this : nullptr;
}

void Grid::InitializePosition()
{
    const ICalibration* calibration = mParent ? mParent->Calibration() : nullptr;
    // The -1 has no effect on the spacing: without a parent there is no calibration either, and
    // pix ignores the zoom.
    const double zoom = mParent ? mParent->Scale() : -1.0;
    mViewSize = _ViewSize();
    mPoints.Size(1);
    mPoints[0] = pointd(mViewSize.width * 0.5, mViewSize.height * 0.5);
    // Needs the view size and the origin set above, because it ends in the recount.
    _UpdatePitch(zoom, calibration);
    _UpdateTracker();
}

void Grid::ChangeViewSize(const sizef& delta)
{
    // The new size first, so that the recount already covers the whole new view.
    mViewSize = _ViewSize();
    Shape::ChangeViewSize(delta);
}

void Grid::_UpdatePoint()
{
    _UpdateCount();
    _UpdateTracker();
}

void Grid::Recalc()
{
    _SaveDefault();
    InitializePosition();
    _UpdateTracker();
}

void Grid::ChangeScale(const ability::Parameter& parameter)
{
    _UpdatePitch(parameter.mScale, parameter.mCalibration);
}

void Grid::ChangeCalibration(const ability::Parameter& parameter)
{
    ChangeScale(parameter);
}

void Grid::Save(archive::Archive& archive) const
{
    NormalShape::Save(archive);
    archive.Write(mStyle);
    archive.Write(mPitch);
    archive.Write(static_cast<int>(mUnit));
}

void Grid::Load(archive::Archive& archive)
{
    NormalShape::Load(archive);
    // The unit travels as an int, and the reads must keep the order in which Save writes.
    int unit = mUnit;
    archive.Read(mStyle);
    archive.Read(mPitch);
    archive.Read(unit);
    mUnit = static_cast<IUnit::eType>(unit);
    _UpdatePoint();
}

}  // namespace zel::shape::system
