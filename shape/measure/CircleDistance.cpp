/*
 * Turns six plotted points into two circles of three points each and measures the straight segment
 * between them. _UpdatePoint stores each circle in mDrawPoint as a centre and a rim point,
 * CircleOf rebuilds a circle from that pair, and Segment picks the ends of the measured line. The
 * length, the drawing and the hit test share Segment, so they agree on what is measured. A circle
 * not yet complete comes out invalid, and they test for that first.
 */
#include "shape/measure/CircleDistance.h"

#include <algorithm>
#include <cmath>

#include "interface/ICalibration.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/measure/Circle.h"
#include "shape/measure/Manager.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::pointf;
using tools::direct2d::rectf;
using tools::graphic::circle;

namespace {

using algorithm::F;

}  // namespace

CircleDistance::CircleDistance(const ability::IPlot::Param& param)
    : PointDragShape(IShape::eMeasureCircleDistance,
                     new ICircleDistanceProperty(mCenterToCenter, mDrawCenter))
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    mCenterToCenter = setting ? setting->CircleDistanceCtoC() : true;
    mDrawCenter = setting ? setting->CircleDistanceDrawCenter() : true;
    for (base::Dot& dot : mCenterDot) {
        dot.mStyle = kCentreMarkerStyle;
        dot.mHalfSize = kCentreMarkerHalfSize;
        // _UpdatePoint skips a marker whose centre has not changed, so the box must match the
        // centre (0, 0) from the start.
        Circle::_PlaceDot(dot, plain());
    }
    _PlotFirst(param, 2);
    mDrawPoint.Size(4);
    mResults.Add(new MeasureItem(this, MeasureItem::eLength, StatisticsList::eLength));
}

void CircleDistance::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mCenterToCenter);
    archive.Write(mDrawCenter);
    for (const base::Dot& dot : mCenterDot) {
        archive.Write(dot.mStyle);
        archive.Write(dot.mHalfSize);
    }
}

void CircleDistance::Load(archive::Archive& archive)
{
    Shape::Load(archive);
    archive.Read(mCenterToCenter);
    archive.Read(mDrawCenter);
    for (base::Dot& dot : mCenterDot) {
        archive.Read(dot.mStyle);
        archive.Read(dot.mHalfSize);
        // The corners depend on the half size just read, and _UpdatePoint leaves a marker alone
        // while its centre is unchanged, so the box is rebuilt here around the current centre.
        Circle::_PlaceDot(dot, dot.mCenter);
    }
}

void CircleDistance::_UpdatePoint()
{
    for (int i = 0; i < mDrawPoint.Size(); ++i)
        mDrawPoint[i] = plain();
    for (int t = 0; t < 2; ++t) {
        // Circle t needs points 3t to 3t + 2. With four or five points plotted, circle 0 is set
        // and circle 1 keeps the (0, 0) pair from the reset above, which makes it invalid.
        if (mPoints.Size() < 3 * t + 3)
            break;
        circle c;
        // Three points on one line: the centre is the first of them, which makes the
        // circle invalid (no radius).
        const bool set = c.Set(mPoints[3 * t], mPoints[3 * t + 1], mPoints[3 * t + 2]);
        mDrawPoint[2 * t] = set ? c.Center() : plain(mPoints[3 * t]);
        mDrawPoint[2 * t + 1] = mPoints[3 * t];
    }
    for (int i = 0; i < 2; ++i)
        if (!(mCenterDot[i].mCenter == mDrawPoint[2 * i]))
            Circle::_PlaceDot(mCenterDot[i], mDrawPoint[2 * i]);
    _UpdateTracker();
}

circle CircleDistance::CircleOf(int i) const
{
    return circle(mDrawPoint[2 * i], mDrawPoint[2 * i + 1]);
}

// Expects two valid circles; the callers here check that first. With radii 10 and 15 and centres
// 50 apart, the segment is 50 long centre to centre and 25 long across the gap.
std::pair<plain, plain> CircleDistance::Segment() const
{
    const circle c0 = CircleOf(0), c1 = CircleOf(1);
    if (mCenterToCenter)
        return {c0.Center(), c1.Center()};
    return circle::BetweenPoint(c0, c1);
}

void CircleDistance::_Calculate(double scale, const ICalibration* calibration)
{
    if (calibration && !mResults.IsEmpty()) {
        // Stays 0 unless both circles are valid, so a figure that loses a circle does not keep its
        // old length.
        double d = 0.0;
        if (CircleOf(0).IsValid() && CircleOf(1).IsValid()) {
            const auto [a, b] = Segment();
            d = a.Distance(b);
        }
        Result(MeasureItem::eLength)->Set(_PixelValue(d, scale, false), PixelCalibration::Of(*calibration));
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

rectf CircleDistance::_OutsideRect(float margin)
{
    bool any = false;
    rectf box;
    for (int i = 0; i < 2; ++i) {
        const circle c = CircleOf(i);
        if (!c.IsValid())
            continue;
        const rectf f = Circle::_Box(c, 0.0f);
        // The first valid circle gives the box outright, since merging with a default box could
        // stretch it. Boxes from 0 to 20 and 50 to 80 then merge to 0 to 80, which also covers the
        // line between the centres.
        if (!any) {
            box = f;
            any = true;
        } else {
            box = rectf(std::min(box.left, f.left), std::min(box.top, f.top), std::max(box.right, f.right),
                        std::max(box.bottom, f.bottom));
        }
    }
    // Before a circle is complete the plotted points stand for it.
    if (!any)
        return Shape::_OutsideRect(margin);
    return rectf(box.left - margin, box.top - margin, box.right + margin, box.bottom + margin);
}

void CircleDistance::Render(IPainter* painter)
{
    brush b;
    const IShapeProperty* property = _Pen(painter, b);
    if (!property)
        return;
    mLabel.Render(painter);
    bool valid[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const circle c = CircleOf(i);
        valid[i] = c.IsValid();
        // Each circle appears as soon as its own three points define it; the segment below waits
        // for both.
        if (!valid[i])
            continue;
        Circle::_DrawCircle(painter, b, *property, c);
        if (mDrawCenter)
            mCenterDot[i].Render(painter, b, property->mWidth, property->mDash, b);
    }
    if (valid[0] && valid[1]) {
        const auto [a, c] = Segment();
        painter->Line(F(a), F(c), b, property->mWidth, property->mDash);
    }
    if (mConstruction)
        Circle::_RenderPlotMarkers(painter, b, *property, mPoints);
}

base::Shape* CircleDistance::HitTest(const plain& p)
{
    const float m = _HitTestMarginLine();
    // Outside the box the circles and the segment are skipped, and the label alone can be hit.
    if (!_InOutsideRect(p, m))
        return _HitTestLabel(p);
    for (int i = 0; i < 2; ++i) {
        const circle c = CircleOf(i);
        if (!c.IsValid())
            continue;
        // A point well inside a circle does not hit it; the rim does, and so does the centre
        // marker while it is shown.
        if (std::fabs(c.Radius() - c.Center().Distance(p)) <= m || (mDrawCenter && mCenterDot[i].HitTest(p, m)))
            return this;
    }
    if (CircleOf(0).IsValid() && CircleOf(1).IsValid()) {
        const auto [a, b] = Segment();
        if (algorithm::HitTestLine(p, a, b, m))
            return this;
    }
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
