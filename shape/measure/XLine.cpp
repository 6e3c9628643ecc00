/*
 * Implements a reference line parallel to one axis, with children that measure their distance to
 * it at a right angle. mHorizontal selects the axis in each calculation, so both directions share
 * the same code. In a child, point 1 is the placed end and point 0 is its foot on the reference,
 * derived from the other two.
 */
#include "shape/measure/XLine.h"

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Geometry.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::pointf;
using tools::graphic::line;

AxisLine::AxisLine(IShape::eType type, const ability::IPlot::Param& param, bool horizontal)
    : ReferenceLine(type, new IShapeProperty, param, 1), mHorizontal(horizontal)
{
}

double AxisLine::_Across(const plain& a, const plain& b) const
{
    // Only the coordinate across the line counts: (0, 100) and (50, 130) lie 30 apart for a
    // horizontal line and 50 for a vertical one.
    return mHorizontal ? line::DistanceVert(a, b) : line::DistanceHorz(a, b);
}

double AxisLine::_Distance(const plain& a, const plain& b) const
{
    return _Across(a, b);
}

void AxisLine::_UpdateChild(Assembly::Child* child, double scale, const plain& stage)
{
    auto& points = child->Points();
    if (points.Size() < 2 || mPoints.IsEmpty())
        return;
    const plain& reference = mPoints[0];
    // With a horizontal reference at y 100 and the child's end at (50, 130), the foot is (50,
    // 100).
    const plain foot = mHorizontal ? plain(points[1].x, reference.y) : plain(reference.x, points[1].y);
    points[0].Set(foot.x, foot.y, scale, stage.x, stage.y);
}

void AxisLine::_MoveChild(Assembly::Child* child, const ability::IDrag::Param& param)
{
    // The part of the drag across the line is dropped, so the child slides along the reference and
    // its distance stays the same: a drag of (8, 3) on a horizontal line moves it by (8, 0).
    const double dx = mHorizontal ? param.mDrag.width : 0.0;
    const double dy = mHorizontal ? 0.0 : param.mDrag.height;
    auto& points = child->Points();
    for (int i = 0; i < points.Size(); ++i)
        points[i].Offset(dx, dy, param.mScale, param.mStage.x, param.mStage.y, param.mCalibration);
}

bool AxisLine::_HitReference(const plain& p, float margin) const
{
    // Any position along the line hits, as the line has no ends here. mPoints must hold its first
    // point.
    return margin >= _Across(p, mPoints[0]);
}

bool AxisLine::_HitBeside(ReferenceLine::Child* child, const plain& p, float margin)
{
    const bool hit = margin >= _Across(p, child->Points()[1]);
    // Written on a miss too, so the flag always tells the result of the latest test.
    child->OnParallel() = hit;
    return hit;
}

void AxisLine::_DrawAcross(IPainter* painter, brush& b, const plain& p, float width, dash_style dash)
{
    if (mHorizontal)
        _DrawHorizontalLine(painter, b, p, width, dash);
    else
        _DrawVerticalLine(painter, b, p, width, dash);
}

void AxisLine::_RenderChild(IPainter* painter, ReferenceLine::Child* child, brush& b, float width, dash_style dash)
{
    const auto& points = child->Points();
    auto& target = painter->Target();
    // Must stay a named object: a temporary would end before the lines are drawn. Aliased drawing
    // keeps lines parallel to an axis sharp.
    tools::direct2d::target::antialias aliased(&target, tools::direct2d::antialias_mode::aliased);
    painter->Line(pointf(static_cast<float>(points[0].x), static_cast<float>(points[0].y)),
                  pointf(static_cast<float>(points[1].x), static_cast<float>(points[1].y)), b, width, dash);
    // The second line runs parallel to the reference through the child's placed end, the same line
    // that _HitBeside tests.
    _DrawAcross(painter, b, points[1], width, dash);
}

void AxisLine::_RenderReference(IPainter* painter, brush& b, float width, dash_style dash)
{
    auto& target = painter->Target();
    tools::direct2d::target::antialias aliased(&target, tools::direct2d::antialias_mode::aliased);
    _DrawAcross(painter, b, mPoints[0], width, dash);
}

base::Shape* XLine::Create(IShape::eType, const ability::IPlot::Param& param)
{
    // The type argument is ignored, because the class itself settles it.
    return new XLine(param);
}

base::Shape* YLine::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new YLine(param);
}


}  // namespace zel::shape::measure
