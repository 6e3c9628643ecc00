/*
 * Keeps a two-point segment and the caps at its ends consistent. A change to the points goes
 * through _UpdatePoint, which rebuilds the caps, caches whether the segment is drawn aliased and
 * then updates the tracker; Render and HitTest only read those results. The member functions pass
 * their own state to static helpers, which keep nothing themselves and so also work on another
 * shape's points and caps.
 */
#include "shape/comment/Line.h"

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/Tracker.h"

namespace zel::shape::comment {

using tools::direct2d::antialias_mode;
using tools::direct2d::target;

namespace {

using algorithm::F;

void RenderCap(IPainter* painter, const base::Cap& cap, const tools::direct2d::brush& b, float width,
               tools::direct2d::dash_style dash)
{
    if (cap.mStyle == 0 || cap.mPoints.Size() <= 1)
        return;
    // Point 0 is the common start of the strokes: a cap of three points draws two lines, one of
    // five draws four.
    for (int i = 1; i < cap.mPoints.Size(); ++i)
        painter->Line(F(cap.mPoints[0]), F(cap.mPoints[i]), b, width, dash);
}

}  // namespace

Line::Line(IShape::eType type, const IPlot::Param& param) : Shape(type, new ILineProperty)
{
    if (type == eCommentArrow) {
        auto* property = static_cast<ILineProperty*>(mProperty.Get());
        property->mStartStyle = 0;
        property->mEndStyle = 1;
    }
    // Both points exist from the start, so the checks for two points already pass while the line
    // still has no length.
    const pointd p(param.mPoint.x, param.mPoint.y);
    mPoints.Add(p);
    mPoints.Add(p);
    _UpdatePoint();
}

void Line::_SizeCap(base::Cap& cap)
{
    cap.mPoints.Size(cap.mStyle == 6 || cap.mStyle == 7 ? 5 : 3);
}

void Line::_UpdateCaps(base::Cap& start, base::Cap& end, int startStyle, int endStyle,
                       const tools::container::array<pointd>& points)
{
    // Styles and array sizes are set even when there are too few points for an outline. The style
    // comes first because _SizeCap reads it.
    start.mStyle = startStyle;
    end.mStyle = endStyle;
    _SizeCap(start);
    _SizeCap(end);
    if (points.Size() < 2)
        return;
    // The second argument is the end the cap sits on, the first the opposite end, so the two calls
    // mirror each other.
    start.Update(points[1], points[0]);
    end.Update(points[0], points[1]);
}

void Line::_UpdateCaps()
{
    const auto* property = static_cast<const ILineProperty*>(mProperty.Get());
    _UpdateCaps(mStart, mEnd, property->mStartStyle, property->mEndStyle, mPoints);
}

void Line::_UpdatePoint()
{
    if (mPoints.Size() >= 2) {
        _UpdateCaps();
        mAxisAligned = mProperty->Antialias(mPoints[0], mPoints[1]);
    }
    _UpdateTracker();
}

void Line::_RenderLine(IPainter* painter, const IShapeProperty& property,
                       const tools::container::array<pointd>& points, const base::Cap& start,
                       const base::Cap& end, bool aliased)
{
    if (points.Size() < 2)
        return;
    const tools::direct2d::brush b = painter->Target().CreateSolidBrush(property.mColor);
    {
        // The braces end the mode's scope before the caps are drawn, so aliasing covers the
        // segment alone; slanted cap strokes keep the target's own mode. When aliasing is not
        // asked for, the current mode is simply set again.
        target::antialias mode(&painter->Target(),
                               aliased ? antialias_mode::aliased : painter->Target().GetAntialiasMode());
        painter->Line(F(points[0]), F(points[1]), b, property.mWidth, property.mDash);
    }
    RenderCap(painter, start, b, property.mWidth, property.mDash);
    RenderCap(painter, end, b, property.mWidth, property.mDash);
}

void Line::Render(IPainter* painter)
{
    _RenderLine(painter, *mProperty, mPoints, mStart, mEnd, mAxisAligned);
}

bool Line::_HitLine(const pointd& p, const tools::container::array<pointd>& points,
                    const base::Cap& start, const base::Cap& end, float margin)
{
    if (points.Size() < 2)
        return false;
    return algorithm::HitTestLine(p, points[0], points[1], margin) || end.HitTest(p, margin) ||
           start.HitTest(p, margin);
}

base::Shape* Line::HitTest(const pointd& p)
{
    return _HitLine(p, mPoints, mStart, mEnd, _HitTestMarginLine()) ? this : nullptr;
}

bool Line::_MoveHeldPoint(const base::Tracker* tracker, tools::container::array<pointd>& points,
                          const IDrag::Param& param)
{
    // The grip number doubles as the point index: holding grip 1 moves points[1] and leaves
    // points[0] fixed. No tracker gives -1, which fails the range check like a grip beyond the
    // last point.
    const int grip = tracker ? tracker->Select() : -1;
    if (grip < 0 || grip >= points.Size())
        return false;
    points[grip].Offset(param.mDrag.width, param.mDrag.height);
    return true;
}

void Line::Transform(const IDrag::Param& param)
{
    if (_MoveHeldPoint(mTracker, mPoints, param))
        _UpdatePoint();
}

void Line::_SaveCaps(archive::Archive& archive, const base::Cap& start, const base::Cap& end)
{
    archive.Write(start.mStyle);
    archive.Write(end.mStyle);
}

void Line::_LoadCaps(archive::Archive& archive, base::Cap& start, base::Cap& end)
{
    // The order must match _SaveCaps: start, then end. Sizing follows the reads because it depends
    // on the style.
    archive.Read(start.mStyle);
    archive.Read(end.mStyle);
    _SizeCap(start);
    _SizeCap(end);
}

void Line::Save(archive::Archive& archive) const
{
    NormalShape::Save(archive);
    _SaveCaps(archive, mStart, mEnd);
}

void Line::Load(archive::Archive& archive)
{
    // The base fields come first, as in Save. The member _UpdateCaps is not used afterwards, since
    // it would replace the styles read with those of the property record.
    NormalShape::Load(archive);
    _LoadCaps(archive, mStart, mEnd);
    // The caps keep the styles read; their outlines follow the loaded points.
    if (mPoints.Size() >= 2) {
        mStart.Update(mPoints[1], mPoints[0]);
        mEnd.Update(mPoints[0], mPoints[1]);
        mAxisAligned = mProperty->Antialias(mPoints[0], mPoints[1]);
    }
    _UpdateTracker();
}

}  // namespace zel::shape::comment
