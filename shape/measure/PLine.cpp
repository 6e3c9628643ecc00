/*
 * Measures points against an endless reference line and draws the results in two ways. In each
 * child points[1] is the measured point and points[0] its foot on the line; Foot supplies the
 * latter whenever the child is updated or moved. PLine derives a parallel guide line from the
 * foot-to-point offset. VLine instead places one shared pair of caps on the child's segment just
 * before each hit test or drawing.
 */
#include "shape/measure/PLine.h"

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/Tracker.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::pointf;
using tools::graphic::line;

namespace {

using algorithm::F;

// Two points that differ only in double precision, such as x = 1000 and x = 1000.00001, become one
// point once converted for drawing, so they must count as one here as well.
bool SameAsFloats(const plain& a, const plain& b)
{
    return static_cast<float>(a.x) == static_cast<float>(b.x) && static_cast<float>(a.y) == static_cast<float>(b.y);
}

}  // namespace

// PointLine.

PointLine::PointLine(IShape::eType type, IShapeProperty* property, const ability::IPlot::Param& param)
    : ReferenceLine(type, property, param, 2)
{
}

bool PointLine::IsDegenerate() const
{
    return mPoints.Size() >= 2 && SameAsFloats(mPoints[0], mPoints[1]);
}

plain PointLine::Foot(const plain& q) const
{
    // With no line yet the point is its own foot, which makes its distance 0.
    if (mPoints.Size() < 2)
        return q;
    if (IsDegenerate())
        return plain(q.x, mPoints[0].y);
    return line::Intersection(q, line(mPoints[0], mPoints[1]));
}

double PointLine::_Distance(const plain& a, const plain& b) const
{
    return line::Distance(a, b);
}

void PointLine::_UpdateChild(Assembly::Child* child, double scale, const plain& stage)
{
    auto& points = child->Points();
    if (points.Size() < 2)
        return;
    // Only the foot is recomputed; the measured point stays where the user put it.
    const plain f = Foot(points[1]);
    points[0].Set(f.x, f.y, scale, stage.x, stage.y);
}

void PointLine::_MoveChild(Assembly::Child* child, const ability::IDrag::Param& param)
{
    auto& points = child->Points();
    if (points.Size() < 2)
        return;
    // The drag is applied to a copy, because only its part along the line may reach the child.
    // With the line on y = 0, foot (2, 0) and point (2, 5), a drag by (3, 4) gives (5, 9), whose
    // foot is (5, 0); the shift is (3, 0), the point goes to (5, 5) and the distance stays 5.
    point moved = points[1];
    moved.Offset(param);
    const plain f = Foot(moved);
    // Must be taken before points[0] is overwritten below, since it is measured from the old foot.
    const plain shift(f.x - points[0].x, f.y - points[0].y);
    points[1].Set(points[1].x + shift.x, points[1].y + shift.y, param.mScale, param.mStage.x, param.mStage.y);
    points[0].Set(f.x, f.y, param.mScale, param.mStage.x, param.mStage.y);
}

void PointLine::Transform(const ability::IDrag::Param& param)
{
    // Read before the grip moves the line, because _FollowReference is given the old anchor.
    const plain before = _AnchorPoint();
    const int grip = mTracker ? mTracker->Select() : -1;
    if (grip >= 0 && grip < mPoints.Size())
        mPoints[grip].Offset(param);
    _FollowReference(param, before);
}

bool PointLine::_HitReference(const plain& p, float margin) const
{
    // A line of no length has no direction: it is taken as the horizontal line through its
    // point, as it is drawn and as its feet are found.
    if (IsDegenerate())
        return margin >= line::DistanceVert(p, mPoints[0]);
    return algorithm::HitTestInfinityLine(p, mPoints[0], mPoints[1], margin);
}

void PointLine::_RenderReference(IPainter* painter, brush& b, float width, dash_style dash)
{
    _DrawInfinityLine(painter, b, mPoints[0], mPoints[1], width, dash);
}

// PLine.

PLine::PLine(const ability::IPlot::Param& param) : PointLine(IShape::eMeasurePLine, new IShapeProperty, param) {}

base::Shape* PLine::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new PLine(param);
}


bool PLine::_HitBeside(ReferenceLine::Child* child, const plain& p, float margin)
{
    const auto& points = child->Points();
    // The offset from foot to point carries both reference points onto the guide line: for a line
    // (0, 0) to (10, 0), foot (4, 0) and point (4, 3), it is (0, 3) and the guide runs through (0,
    // 3) and (10, 3).
    const plain d(points[1].x - points[0].x, points[1].y - points[0].y);
    const plain a(mPoints[0].x + d.x, mPoints[0].y + d.y);
    const plain b(mPoints[1].x + d.x, mPoints[1].y + d.y);
    const bool hit = IsDegenerate() ? margin >= line::DistanceVert(p, a)
                                    : algorithm::HitTestInfinityLine(p, a, b, margin);
    // Written on a miss too, so a hit from an earlier test doesn't linger in the child.
    child->OnParallel() = hit;
    return hit;
}

void PLine::_RenderChild(IPainter* painter, ReferenceLine::Child* child, brush& b, float width, dash_style dash)
{
    const auto& points = child->Points();
    painter->Line(F(points[0]), F(points[1]), b, width, dash);
    const plain d(points[1].x - points[0].x, points[1].y - points[0].y);
    _DrawInfinityLine(painter, b, plain(mPoints[0].x + d.x, mPoints[0].y + d.y),
                      plain(mPoints[1].x + d.x, mPoints[1].y + d.y), width, dash);
}

// VLine.

VLine::VLine(const ability::IPlot::Param& param) : PointLine(IShape::eMeasureVLine, new ILineProperty, param)
{
    _UpdateCaps();
}

base::Shape* VLine::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new VLine(param);
}

ILineProperty* VLine::_LineProperty() const
{
    // The cast holds because the constructor creates the record as an ILineProperty.
    return static_cast<ILineProperty*>(mProperty.Get());
}

void VLine::_Style(int end, int style)
{
    mCap[end].mStyle = style;
    // Point 0 is joined to each of the others when a child's cap is drawn, so 5 points give four
    // strokes and 3 give two.
    mCap[end].mPoints.Size(style == 6 || style == 7 ? 5 : 3);
}

void VLine::_UpdateCaps()
{
    _UpdateLineCaps(mCap, _LineProperty(), mPoints);
}

void VLine::_UpdatePoint()
{
    _UpdateCaps();
    _UpdateTracker();
}

// One pair of caps serves all children and the reference line's ends, so it holds whatever was
// placed last. Call this before using mCap for a child.
void VLine::_CapsOn(ReferenceLine::Child* child)
{
    auto& points = child->Points();
    mCap[0].Update(points[1], points[0]);
    mCap[1].Update(points[0], points[1]);
}

void VLine::Save(archive::Archive& archive) const
{
    base::Shape::Save(archive);
    archive.Write(mCap[0].mStyle);
    archive.Write(mCap[1].mStyle);
    _SaveChildren(archive);
}

void VLine::Load(archive::Archive& archive)
{
    // The reads follow the order of Save: base record, start style, end style, children. A change
    // to one needs the same change in the other.
    base::Shape::Load(archive);
    int start = 0, end = 0;
    archive.Read(start);
    archive.Read(end);
    // Goes through _Style rather than setting mStyle directly, so that the outline gets the size
    // the loaded style needs.
    _Style(0, start);
    _Style(1, end);
    _LoadChildren(archive);
}

bool VLine::_HitBeside(ReferenceLine::Child* child, const plain& p, float margin)
{
    _CapsOn(child);
    return mCap[1].HitTest(p, margin) || mCap[0].HitTest(p, margin);
}

void VLine::_RenderChild(IPainter* painter, ReferenceLine::Child* child, brush& b, float width, dash_style dash)
{
    _CapsOn(child);
    for (const base::Cap& cap : mCap) {
        // Style 0 draws no cap; the segment itself is still drawn below.
        if (cap.mStyle == 0)
            continue;
        for (int i = 1; i < cap.mPoints.Size(); ++i)
            painter->Line(F(cap.mPoints[0]), F(cap.mPoints[i]), b, width, dash);
    }
    const auto& points = child->Points();
    painter->Line(F(points[0]), F(points[1]), b, width, dash);
}

}  // namespace zel::shape::measure
