/*
 * Reduces the two or three plotted points to a centre and one point on the rim, held in
 * mDrawPoint, and takes the results, the drawing, the box and the hit test from that pair.
 * _UpdatePoint refreshes the pair and the centre marker, so it has to run after the points change
 * and before the others read them. The arc comes in through the protected constructor and can
 * replace steps through the virtual _UpdateCircle and _RenderCircle.
 */
#include "shape/measure/Circle.h"

#include <cmath>
#include <numbers>

#include "interface/ICalibration.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/measure/Manager.h"
#include "tools/graphic/circle.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::pointf;
using tools::direct2d::rectf;

// The box is 2 * s wide and sits half a pixel up and left of the centre: (100, 100) with half size
// 8 gives 91.5 to 107.5 on both axes. mHalfSize must be set before the call.
void Circle::_PlaceDot(base::Dot& dot, const plain& centre)
{
    const double s = dot.mHalfSize;
    dot.mCenter = centre;
    dot.mCorner1 = plain(centre.x - s - 0.5, centre.y - s - 0.5);
    dot.mCorner2 = plain(centre.x + s - 0.5, centre.y + s - 0.5);
}

Circle::Circle(const ability::IPlot::Param& param)
    : PointDragShape(IShape::eMeasureCircle, new ICircleOption(mMode, mDrawCenter))
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    _Construct(_ValidMode(setting ? setting->CircleMode() : 3), setting ? setting->CircleDrawCenter() : true, 2,
               param);
    mResults.Add(new MeasureItem(this, MeasureItem::eCircumference, StatisticsList::eLength));
    mResults.Add(new MeasureItem(this, MeasureItem::eRadius, StatisticsList::eRadius));
    mResults.Add(new MeasureItem(this, MeasureItem::eDiameter, StatisticsList::eDiameter));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea));
}

Circle::Circle(IShape::eType type, bool& close, bool drawCenter, const ability::IPlot::Param& param)
    : PointDragShape(type, new IArcOption(close, mDrawCenter))
{
    _Construct(3, drawCenter, 3, param);
}

void Circle::_Construct(int mode, bool drawCenter, int drawPoints, const ability::IPlot::Param& param)
{
    mMode = mode;
    mDrawCenter = drawCenter;
    _PlotFirst(param, 2);
    mDrawPoint.Size(drawPoints);
    mCenterDot.mStyle = kCentreMarkerStyle;
    mCenterDot.mHalfSize = kCentreMarkerHalfSize;
    // Gives the marker a box that matches its centre (0, 0). _UpdatePoint places it again only
    // when the centre differs, so a centre that stayed at (0, 0) would otherwise never get its
    // corners.
    _PlaceDot(mCenterDot, plain());
}

void Circle::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mMode);
}

void Circle::Load(archive::Archive& archive)
{
    Shape::Load(archive);
    _ReadMode(archive, mMode, _ValidMode);
}

void Circle::_UpdatePoint()
{
    // Cleared first because _UpdateCircle returns early on an incomplete figure, which would
    // otherwise keep the previous centre and radius.
    for (int i = 0; i < mDrawPoint.Size(); ++i)
        mDrawPoint[i] = plain();
    _UpdateCircle();
    if (!mDrawPoint.IsEmpty() && !(mDrawPoint[0] == mCenterDot.mCenter))
        _PlaceDot(mCenterDot, mDrawPoint[0]);
    _UpdateTracker();
}

void Circle::_UpdateCircle()
{
    if (mPoints.Size() != mMode || mDrawPoint.Size() < 2)
        return;
    tools::graphic::circle c;
    const bool set = mMode == 2 ? c.Set(mPoints[0], mPoints[1]) : c.Set(mPoints[0], mPoints[1], mPoints[2]);
    // If no circle can be set, as with three points on one line, the centre falls on the rim point
    // stored next and the radius is 0. The points (0, 0), (10, 0), (5, 5) store centre (5, 0) and
    // rim point (10, 0), so radius 5.
    mDrawPoint[0] = set ? c.Center() : plain(mPoints[1]);
    mDrawPoint[1] = mPoints[1];
}

// Without a calibration the items keep their values, but the manager is still told. The size check
// keeps an object built without the four items, as the arc's constructor builds it, from looking
// them up.
void Circle::_Calculate(double scale, const ICalibration* calibration)
{
    if (calibration && mResults.Size() >= 4 && mDrawPoint.Size() >= 2) {
        const double r = tools::graphic::circle(mDrawPoint[0], mDrawPoint[1]).Radius();
        const PixelCalibration c = PixelCalibration::Of(*calibration);
        Result(MeasureItem::eCircumference)->Set(_PixelValue(2.0 * r * std::numbers::pi, scale, false), c);
        Result(MeasureItem::eRadius)->Set(_PixelValue(r, scale, false), c);
        Result(MeasureItem::eDiameter)->Set(_PixelValue(2.0 * r, scale, false), c);
        // The area alone passes true, being in square pixels: r = 10 goes in as 314.16, against
        // 62.83 for the circumference.
        Result(MeasureItem::eArea)->Set(_PixelValue(r * r * std::numbers::pi, scale, true), c);
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

rectf Circle::_OutsideRect(float margin)
{
    const tools::graphic::circle c = mDrawPoint.Size() >= 2 ? tools::graphic::circle(mDrawPoint[0], mDrawPoint[1])
                                                              : tools::graphic::circle();
    if (!c.IsValid())
        return Shape::_OutsideRect(margin);
    return _Box(c, margin);
}

rectf Circle::_Box(const tools::graphic::circle& c, float margin)
{
    const tools::graphic::rectd r = c.Rect();
    return rectf(static_cast<float>(r.left) - margin, static_cast<float>(r.top) - margin,
                 static_cast<float>(r.right) + margin, static_cast<float>(r.bottom) + margin);
}

void Circle::_DrawCircle(IPainter* painter, brush& b, const IShapeProperty& property,
                         const tools::graphic::circle& c)
{
    const tools::graphic::rectd r = c.Rect();
    painter->Ellipse(pointf(static_cast<float>(r.left), static_cast<float>(r.top)),
                     pointf(static_cast<float>(r.right), static_cast<float>(r.bottom)), b, property.mWidth,
                     property.mDash);
}

void Circle::_RenderCircle(IPainter* painter, brush& b, const IShapeProperty& property)
{
    _DrawCircle(painter, b, property, tools::graphic::circle(mDrawPoint[0], mDrawPoint[1]));
}

void Circle::_RenderMarkers(IPainter* painter, brush& b, const IShapeProperty& property)
{
    // Until all points are plotted the centre is still (0, 0), and the plus would be drawn at the
    // origin.
    if (mPoints.Size() == mMode && mDrawCenter)
        mCenterDot.Render(painter, b, property.mWidth, property.mDash, b);
    if (mConstruction)
        _RenderPlotMarkers(painter, b, property, mPoints);
}

void Circle::_RenderPlotMarkers(IPainter* painter, brush& b, const IShapeProperty& property,
                                const tools::container::array<point>& points)
{
    base::Dot marker;
    marker.mStyle = kCentreMarkerStyle;
    marker.mHalfSize = kCentreMarkerHalfSize;
    for (int i = 0; i < points.Size(); ++i) {
        _PlaceDot(marker, points[i]);
        marker.Render(painter, b, property.mWidth, property.mDash, b);
    }
}

void Circle::Render(IPainter* painter)
{
    brush b;
    const IShapeProperty* property = _Pen(painter, b);
    if (!property)
        return;
    mLabel.Render(painter);
    if (mPoints.Size() == mMode && mDrawPoint.Size() >= 2)
        _RenderCircle(painter, b, *property);
    _RenderMarkers(painter, b, *property);
}

base::Shape* Circle::_HitTestCenter(const plain& p, float margin)
{
    return mDrawCenter && mCenterDot.HitTest(p, margin) ? this : nullptr;
}

base::Shape* Circle::HitTest(const plain& p)
{
    const float m = _HitTestMarginLine();
    if (mDrawPoint.Size() >= 2 && _InOutsideRect(p, m)) {
        const tools::graphic::circle c(mDrawPoint[0], mDrawPoint[1]);
        // The outline counts, not the inside: with radius 50 and margin 4, a point 46 to 54 from
        // the centre hits.
        if (std::fabs(c.Radius() - c.Center().Distance(p)) <= m)
            return this;
        if (base::Shape* hit = _HitTestCenter(p, m))
            return hit;
    }
    // Also reached for points outside the circle's box, where the label can still be hit.
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
