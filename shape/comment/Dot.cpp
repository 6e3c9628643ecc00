/*
 * Keeps a marker in step with the shape's single point. The point is the source of the position,
 * while the marker holds the style, the half size and the box corners. Drawing, hit-testing and
 * the tracker read the marker, so a change must reach it before the tracker is updated.
 */
#include "shape/comment/Dot.h"

#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Tracker.h"

namespace zel::shape::comment {

Dot::Dot(const IPlot::Param& param) : Shape(eCommentDot, new ICommentDotOption(mDot.mStyle, mDot.mHalfSize))
{
    mDot.mStyle = 0;
    mDot.mHalfSize = 8;
    mPoints.Add(pointd(param.mPoint.x, param.mPoint.y));
    Recalc();
}

void Dot::Recalc()
{
    // Without a point the marker keeps its last centre. Half size 8 at (100, 100) gives corners
    // (91.5, 91.5) and (107.5, 107.5): 16 wide, moved half a pixel up and left.
    const pointd c = mPoints.IsEmpty() ? mDot.mCenter : mPoints[0];
    const double s = mDot.mHalfSize;
    mDot.mCenter = c;
    mDot.mCorner1 = pointd(c.x - s - 0.5, c.y - s - 0.5);
    mDot.mCorner2 = pointd(c.x + s - 0.5, c.y + s - 0.5);
    _UpdateTracker();
}

void Dot::_UpdatePoint()
{
    if (!mPoints.IsEmpty())
        mDot.Set(mPoints[0]);
    _UpdateTracker();
}

void Dot::Render(IPainter* painter)
{
    // The cast is unchecked: the property record must be an IRectProperty, which supplies the back
    // colour.
    const auto& property = *static_cast<const IRectProperty*>(mProperty.Get());
    tools::direct2d::brush line = painter->Target().CreateSolidBrush(property.mColor);
    tools::direct2d::brush fill = painter->Target().CreateSolidBrush(property.mBackColor);
    mDot.Render(painter, line, property.mWidth, property.mDash, fill);
}

base::Shape* Dot::HitTest(const pointd& p)
{
    return mDot.HitTest(p, _HitTestMarginRect()) ? this : nullptr;
}

void Dot::_SetGrip()
{
    base::Tracker::Set8(mTracker);
    if (!mTracker)
        return;
    auto& grips = mTracker->Grip();
    for (int i = 0; i < grips.Size(); ++i)
        grips[i].mHalfSize = 1.5;
}

void Dot::_UpdateTracker()
{
    base::Tracker::Update8(mTracker, mDot.mCorner1, mDot.mCorner2);
}

void Dot::Save(archive::Archive& archive) const
{
    NormalShape::Save(archive);
    archive.Write(mDot.mStyle);
    archive.Write(mDot.mHalfSize);
}

void Dot::Load(archive::Archive& archive)
{
    NormalShape::Load(archive);
    archive.Read(mDot.mStyle);
    archive.Read(mDot.mHalfSize);
    // The corners are not archived, so they are rebuilt from the half size just read.
    Recalc();
}

}  // namespace zel::shape::comment
