/*
 * Draws a ruler whose divisions stand for a round length and keeps it in step with zoom and
 * calibration. _UpdateLength picks the length and its size in pixels, the four points follow from
 * that size and the number of divisions, and _UpdateTextBox hands the result to the linked text
 * box. mDivisionPixels, mDivisions and the points describe the same bar, so a change to one has to
 * be carried into the others. Moving and reshaping also store the state in the static defaults,
 * from which the next bar starts.
 */
#include "shape/system/Scale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IPainter.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/base/Setting.h"
#include "shape/base/Tracker.h"
#include "shape/measure/PixelCalibration.h"
#include "shape/system/CalibrationInfo.h"
#include "shape/system/ScaleInfo.h"
#include "tools/graphic/angle.h"

namespace zel::shape::system {

using tools::direct2d::antialias_mode;
using tools::direct2d::rectf;
using tools::direct2d::sizef;
using tools::direct2d::target;
using tools::graphic::pointd;

namespace {

constexpr double kEndTick = 15.0;
constexpr double kDivisionTick = 10.0;

// Thirteen decades of three values fill indices 0 to 38, and the last slot takes 1e7. The values
// must stay in ascending order, because _RoundLength stops at the first one that is not below its
// input.
std::array<double, 40> MakeSeries()
{
    std::array<double, 40> t{};
    int i = 0;
    for (int e = -6; e < 7; ++e)
        for (double m : {1.0, 2.0, 5.0})
            t[static_cast<size_t>(i++)] = m * std::pow(10.0, e);
    t[39] = 1e7;
    return t;
}

const std::array<double, 40> kSeries = MakeSeries();

}  // namespace

Scale::Scale() : Shape(eSystemScale, new IScaleOption(mUnit))
{
    mPoints.Size(4);
    _LoadDefault();
}

// Compares x with the midpoint of its two neighbours in the series: 3.4 lies below 3.5, the middle
// of 2 and 5, and gives 2, while 3.5 gives 5. Zero and negative input end at the first entry,
// 1e-6. The 0 returned above 1e7 makes _UpdateLength leave the bar as it is.
double Scale::_RoundLength(double x)
{
    for (size_t i = 0; i < kSeries.size(); ++i) {
        if (kSeries[i] < x)
            continue;
        if (i == 0)
            return kSeries[0];
        const double m = (kSeries[i] + kSeries[i - 1]) / 2.0;
        return x >= m ? kSeries[i] : kSeries[i - 1];
    }
    return 0.0;
}

void Scale::_LoadDefault()
{
    // The setting, when there is one, overrides the static defaults for visibility and division
    // size only; points and divisions come from the statics.
    if (base::Setting* setting = _Setting()) {
        mDefVisible = setting->DefaultVisibleShape(eSystemScale);
        mDefDivisionPixels = setting->ScalePixel();
    }
    mVisible = mDefVisible;
    mPoints.Size(4);
    for (int i = 0; i < 4; ++i)
        mPoints[i] = mDefPoint[i];
    mDivisionPixels = mDefDivisionPixels;
    mDivisions = std::max(mDefDivisions, 3);
}

void Scale::_SaveDefault()
{
    for (int i = 0; i < 4; ++i)
        mDefPoint[i] = mPoints[i];
    mDefDivisionPixels = mDivisionPixels;
    mDefDivisions = mDivisions;
    mDefVisible = mVisible;
    if (base::Setting* setting = _Setting()) {
        setting->DefaultVisibleShape(eSystemScale) = mVisible;
        setting->ScalePixel() = mDivisionPixels;
    }
    if (mCalibration)
        mCalibration->_SaveDefaultOption();
}

pointd Scale::_Division() const
{
    return pointd(mPoints[3].x - mPoints[2].x, mPoints[3].y - mPoints[2].y);
}

void Scale::_UpdateTextBox(const ICalibration* calibration)
{
    if (mText) {
        const IUnit* units = IUnit::Instance();
        // A picture without a calibration has its bar in pixels: converted it would read 0.
        const IUnit::eType unit = calibration && calibration->Unit() == IUnit::pix ? IUnit::pix : mUnit;
        // mLength is in the calibration's unit and is converted to the unit shown; it is the
        // length of one division, which the text box multiplies by mDivisions.
        const double value = units && calibration ? units->Convert(calibration->Unit(), mLength, unit) : mLength;
        mText->SetLength(value, mDivisions, unit);
    }
    if (mCalibration)
        mCalibration->_UpdateText(mParent);
}

// Turns 50 view pixels into a calibrated length, rounds it, and converts the rounded length back
// to view pixels. With zoom 1 and resolution 0.5 the target is 25, which rounds to 20, so a
// division becomes 40 px wide.
void Scale::_UpdateLength(double zoom, const ICalibration* calibration, bool force)
{
    const measure::PixelCalibration pixel =
        calibration ? measure::PixelCalibration::Of(*calibration) : measure::PixelCalibration{IUnit::pix, 0.0, 1.0};
    const double r = pixel.resolution;
    const double target = (zoom == 0.0 ? 0.0 : 50.0 / zoom) * r;
    const double length = _RoundLength(target);
    const double px = (r == 0.0 ? 0.0 : length / r) * zoom;
    // A zoom or resolution of 0, or a length beyond the series, gives no usable size; points and
    // length then stay as they were, and only the text is written again.
    if (px > 0.0 && std::isfinite(px)) {
        mLength = pixel.ratio * length;
        if (force || px != mDivisionPixels) {
            const double k = mDivisionPixels == 0.0 ? 0.0 : px / mDivisionPixels;
            const pointd& p3 = mPoints[3];
            // Scales the last division about the anchor, which keeps the bar's direction; points 1
            // and 0 are then rebuilt as whole multiples of that step.
            mPoints[2] = pointd(p3.x + (mPoints[2].x - p3.x) * k, p3.y + (mPoints[2].y - p3.y) * k);
            const pointd step(mPoints[2].x - p3.x, mPoints[2].y - p3.y);
            mPoints[1] = pointd(p3.x + (mDivisions - 1) * step.x, p3.y + (mDivisions - 1) * step.y);
            mPoints[0] = pointd(p3.x + mDivisions * step.x, p3.y + mDivisions * step.y);
            mDivisionPixels = px;
        }
    }
    _UpdateTextBox(calibration);
}

void Scale::_Place(double x, double height)
{
    // With x = 1000, 40 px a division and 5 divisions, points 3 to 0 get the x values 980, 940,
    // 820 and 780.
    const double y = height - 50.0;
    const double px = mDivisionPixels;
    mPoints[3] = pointd(x - 20.0, y);
    mPoints[2] = pointd(x - 20.0 - px, y);
    mPoints[1] = pointd(x - 20.0 - (mDivisions - 1) * px, y);
    mPoints[0] = pointd(x - 20.0 - mDivisions * px, y);
}

// The order matters: the division count goes into the text that _UpdateLength writes, the pixel
// size it finds decides how many divisions fit, and the text box is placed from the final anchor.
// Without a presenter nothing moves.
void Scale::InitializePosition()
{
    if (!mParent || !mParent->CameraView() || !mParent->CameraView()->Presenter())
        return;
    IPresenter* presenter = mParent->CameraView()->Presenter();
    const sizef view = mParent->Size();
    const pointd display = presenter->DisplaySize();
    // The right and bottom edges of the centred picture, or of the view where the picture
    // reaches beyond it: the bar, its text and the calibration box stand on the picture.
    const double x = std::min<double>(view.width, view.width - (view.width - display.x) / 2.0);
    const double bottom = std::min<double>(view.height, view.height - (view.height - display.y) / 2.0);
    mDivisions = x >= 1440.0 ? 10 : 5;
    _UpdateLength(presenter->Zoom(), mParent->Calibration(), true);
    // A picture narrower than the bar and its 20 px either side takes fewer divisions (never
    // under 3), so that the bar stands on the picture.
    const double left = std::max(0.0, (view.width - display.x) / 2.0);
    if (mDivisionPixels > 0.0) {
        // The 40 is the 20 px margin on both sides. A picture 200 px wide centred in a view of
        // 1000 has x = 600 and left = 400; at 40 px a division, 160 / 40 leaves 4 divisions
        // instead of 5.
        const int fit = static_cast<int>(std::floor((x - left - 40.0) / mDivisionPixels));
        const int divisions = std::clamp(fit, 3, mDivisions);
        if (divisions != mDivisions) {
            mDivisions = divisions;
            _UpdateTextBox(mParent->Calibration());
        }
    }
    _Place(x, bottom);
    const ability::IDrag::Param none;
    if (mText && mText->Points().Size() >= 2) {
        ability::IDrag::Param move = none;
        move.mSize = sizef(static_cast<float>(x), view.height);
        const auto& t = mText->Points();
        // Brings the text's right edge 40 px left of the anchor and its top 10 px below the bar.
        // Move takes a displacement, hence the subtraction of the present corner.
        move.mDrag = sizef(static_cast<float>(mPoints[3].x - 40.0 - t[1].x),
                           static_cast<float>(mPoints[3].y + 10.0 - t[0].y));
        mText->Move(move);
    }
    // The calibration box takes the picture's top-left corner: above the bar it would stand
    // over the measurements' labels and the other boxes in a picture of little height.
    if (mCalibration)
        mCalibration->PlaceTopLeft();
    _UpdatePoint();
}

// Goes length px along the bar's direction and turns that point about p, so ticks stay
// perpendicular however the bar is turned. A bar without length has no direction and gets a tick
// of length zero.
pointd Scale::_TickEnd(const pointd& p, double length) const
{
    const pointd d = _Division();
    const double n = std::hypot(d.x, d.y);
    if (n == 0.0)
        return p;
    pointd end(p.x + d.x / n * length, p.y + d.y / n * length);
    end.Rotation(-90.0, p);
    return end;
}

void Scale::Render(IPainter* painter)
{
    const IShapeProperty& property = *mProperty;
    const tools::direct2d::brush b = painter->Target().CreateSolidBrush(property.mColor);
    // A horizontal or vertical bar is drawn aliased; a turned one keeps the target's own mode.
    target::antialias mode(&painter->Target(),
                           mAxisAligned ? antialias_mode::aliased : painter->Target().GetAntialiasMode());
    const float w = property.mWidth;
    const auto dash = property.mDash;
    painter->Line(_F(mPoints[0]), _F(mPoints[3]), b, w, dash);
    painter->Line(_F(mPoints[0]), _F(_TickEnd(mPoints[0], kEndTick)), b, w, dash);
    painter->Line(_F(mPoints[3]), _F(_TickEnd(mPoints[3], kEndTick)), b, w, dash);
    const pointd d = _Division();
    for (int k = 1; k < mDivisions; ++k) {
        const pointd at(mPoints[0].x + k * d.x, mPoints[0].y + k * d.y);
        painter->Line(_F(at), _F(_TickEnd(at, kDivisionTick)), b, w, dash);
    }
}

rectf Scale::_OutsideRect(float margin)
{
    tools::container::array<pointd> corners;
    corners.Add(mPoints[0]);
    corners.Add(mPoints[3]);
    corners.Add(_TickEnd(mPoints[0], kEndTick));
    corners.Add(_TickEnd(mPoints[3], kEndTick));
    return algorithm::OutsideRect(corners, margin);
}

base::Shape* Scale::HitTest(const pointd& p)
{
    const float margin = _HitTestMarginLine();
    const rectf r = _OutsideRect(margin);
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    // A cheap rejection before the line tests. The box loses no inner tick, since those are
    // shorter than the end ticks that it encloses.
    if (!(r.left <= x && x < r.right && r.top <= y && y < r.bottom))
        return nullptr;
    if (algorithm::HitTestLine(p, mPoints[0], mPoints[3], margin) ||
        algorithm::HitTestLine(p, mPoints[0], _TickEnd(mPoints[0], kEndTick), margin) ||
        algorithm::HitTestLine(p, mPoints[3], _TickEnd(mPoints[3], kEndTick), margin))
        return this;
    const pointd d = _Division();
    // Visits the same inner ticks as Render, so a change to their spacing or length has to be made
    // in both.
    for (int k = 1; k < mDivisions; ++k) {
        const pointd at(mPoints[0].x + k * d.x, mPoints[0].y + k * d.y);
        if (algorithm::HitTestLine(p, at, _TickEnd(at, kDivisionTick), margin))
            return this;
    }
    return nullptr;
}

void Scale::Move(const IDrag::Param& param)
{
    // Copied before the move, because the text box follows by the distance the anchor really
    // travelled.
    const pointd anchor = mPoints[3];
    Shape::Move(param);
    if (mText && !mText->IsSelect()) {
        IDrag::Param follow = param;
        follow.mDrag = sizef(static_cast<float>(mPoints[3].x - anchor.x), static_cast<float>(mPoints[3].y - anchor.y));
        mText->Move(follow);
    }
    _SaveDefault();
}

void Scale::Transform(const IDrag::Param& param)
{
    const int grip = mTracker ? mTracker->Select() : -1;
    const pointd mouse = param.mPoint;
    const int before = mDivisions;
    // A middle grip turns the bar about the end farther from it: grip 1 about point 3, grip 2
    // about point 0. The pivot is a copy and is itself left out of the rotation.
    if (grip == 1 || grip == 2) {
        const pointd pivot = grip == 1 ? mPoints[3] : mPoints[0];
        const pointd opposite = grip == 1 ? mPoints[0] : mPoints[3];
        const double turn = tools::graphic::angle::Get(pivot, mouse) - tools::graphic::angle::Get(pivot, opposite);
        for (int i = 0; i < mPoints.Size(); ++i)
            if (!(mPoints[i] == pivot))
                mPoints[i].Rotation(turn, pivot);
    } else if (grip == 0 || grip == 3) {
        const pointd fixed = grip == 0 ? mPoints[3] : mPoints[0];
        const double dist = fixed.Distance(mouse);
        // Outwards is away from the anchor at the far end, towards it beyond the anchor.
        pointd d = _Division();
        if (grip == 0)
            d = pointd(-d.x, -d.y);
        pointd& end = grip == 0 ? mPoints[0] : mPoints[3];
        pointd& neighbour = grip == 0 ? mPoints[1] : mPoints[2];
        // An end grip changes the bar by at most one division a call. With 5 divisions of 40 px, a
        // mouse more than 200 px from the fixed end adds one, less than 160 px removes one, and
        // anything between changes nothing. Stopping at 3 keeps points 1 and 2 apart.
        if (dist > mDivisions * mDivisionPixels) {
            end.Offset(d);
            neighbour.Offset(d);
            ++mDivisions;
        } else if (dist < (mDivisions - 1) * mDivisionPixels && mDivisions >= 4) {
            end.Offset(-d.x, -d.y);
            neighbour.Offset(-d.x, -d.y);
            --mDivisions;
        }
    }
    if (mDivisions != before)
        _UpdateTextBox(mParent ? mParent->Calibration() : nullptr);
    _UpdatePoint();
    _SaveDefault();
}

void Scale::_UpdatePoint()
{
    // Exact comparison works for a bar laid out by _Place, which gives all four points the same y.
    mAxisAligned = mPoints[0].y == mPoints[3].y || mPoints[0].x == mPoints[3].x;
    _UpdateTracker();
}

void Scale::_RenderMode(bool on)
{
    mRenderMode = on;
    if (mText)
        mText->_RenderMode(on);
}

// Scaling about the anchor does not alter the direction, so mAxisAligned still holds and only the
// tracker is refreshed.
void Scale::ChangeScale(const ability::Parameter& parameter)
{
    _UpdateLength(parameter.mScale, parameter.mCalibration, false);
    _UpdateTracker();
}

void Scale::ChangeCalibration(const ability::Parameter& parameter)
{
    ChangeScale(parameter);
}

void Scale::Recalc()
{
    // Saved before the new placement, so the default points are those the bar had until now.
    _SaveDefault();
    InitializePosition();
}

}  // namespace zel::shape::system
