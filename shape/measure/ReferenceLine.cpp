/*
 * Keeps a set of measured distances in step with one shared reference line. A change runs in a
 * fixed direction: the group's own points move, each child's projection is taken again, then the
 * lengths and the child count are calculated and passed to the manager. The geometry itself
 * (projection, distance, hit and drawing of the line) comes from the derived group through virtual
 * calls. Drawing and hit testing run in opposite orders, so what is drawn last is hit first.
 */
#include "shape/measure/ReferenceLine.h"

#include "interface/ICalibration.h"
#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Geometry.h"
#include "shape/base/Tracker.h"
#include "shape/measure/Manager.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;

ReferenceLine::ReferenceLine(IShape::eType type, IShapeProperty* property, const ability::IPlot::Param& param,
                             int points)
    : Assembly(type, property), mOwnPoints(points)
{
    _PlotFirst(param, points);
    auto* count = new MeasureItem(this, MeasureItem::eHiddenCount, StatisticsList::eCount);
    count->Enable(false);
    mResults.Add(count);
}

// The cast is unchecked: i must be a valid index and the group may hold only children of this
// class.
ReferenceLine::Child* ReferenceLine::_ChildAt(int i) const
{
    return static_cast<Child*>(mChildren[i]);
}

// Calls the base shape's record directly, then writes the children; _LoadWithChildren must read in
// the same order.
void ReferenceLine::_SaveWithChildren(archive::Archive& archive) const
{
    base::Shape::Save(archive);
    _SaveChildren(archive);
}

void ReferenceLine::_LoadWithChildren(archive::Archive& archive)
{
    base::Shape::Load(archive);
    _LoadChildren(archive);
}

void ReferenceLine::_Calculate(double scale, const ICalibration* calibration)
{
    _RecalcChildren(scale, calibration);
    if (!mResults.IsEmpty())
        Result(MeasureItem::eHiddenCount)->Set(static_cast<double>(mChildren.Size()));
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

// Leaves the lengths stale, so the caller runs _Calculate afterwards.
void ReferenceLine::_UpdateChildren(double scale, const plain& stage)
{
    for (int i = 0; i < mChildren.Size(); ++i) {
        _UpdateChild(mChildren[i], scale, stage);
        mChildren[i]->_UpdatePoint();
    }
}

// The own points must already be offset, with before holding the anchor from before that.
// Projections precede _Calculate because a length is measured from the child's point 0.
void ReferenceLine::_FollowReference(const ability::IDrag::Param& param, const plain& before)
{
    _UpdatePoint();
    _MoveLabel(param, before, _AnchorPoint());
    _UpdateChildren(param.mScale, param.mStage);
    _Calculate(param.mScale, param.mCalibration);
}

void ReferenceLine::Move(const ability::IDrag::Param& param)
{
    const plain before = _AnchorPoint();
    for (int i = 0; i < mPoints.Size(); ++i)
        mPoints[i].Offset(param);
    _FollowReference(param, before);
}

void ReferenceLine::_TransformChild(Assembly::Child* child, const ability::IDrag::Param& param)
{
    if (child->Points().Size() < 2)
        return;
    // Only the measured point is dragged; point 0 is derived from it again by _UpdateChild.
    child->Points()[1].Offset(param);
    _UpdateChild(child, param.mScale, param.mStage);
}

base::Shape* ReferenceLine::HitTest(const plain& p)
{
    const float margin = _HitTestMarginLine();
    if (mPoints.Size() >= mOwnPoints && _HitReference(p, margin))
        return this;
    for (int i = mChildren.Size() - 1; i >= 0; --i) {
        Child* child = _ChildAt(i);
        // Clears what an earlier hit left. The segment is tested before _HitBeside, so a point on
        // both returns with the flag still false.
        child->OnParallel() = false;
        const auto& points = child->Points();
        if (points.Size() >= 2 && algorithm::HitTestLine(p, points[0], points[1], margin))
            return child;
        if (points.Size() >= 2 && _HitBeside(child, p, margin))
            return child;
        if (base::Shape* label = child->LabelHitTest(p))
            return label;
    }
    return nullptr;
}

void ReferenceLine::Render(IPainter* painter)
{
    // An incomplete reference line hides the children too: with mOwnPoints 2 and one point
    // plotted, 1 < 2 returns before anything is drawn.
    IShapeProperty* property = Property();
    if (!painter || !property || mPoints.Size() < mOwnPoints)
        return;
    auto& target = painter->Target();
    brush line = target.CreateSolidBrush(property->mColor);
    // The children's labels in the style of the group's own label.
    auto* style = static_cast<IFontProperty*>(mLabel.Property());
    for (int i = 0; i < mChildren.Size(); ++i) {
        Child* child = _ChildAt(i);
        if (style)
            child->ResultLabel()._Render(painter, *style);
        if (child->Points().Size() >= 2)
            _RenderChild(painter, child, line, property->mWidth, property->mDash);
    }
    _RenderReference(painter, line, property->mWidth, property->mDash);
}

// Child.

ReferenceLine::Child::Child(ReferenceLine* parent, IShape::eType type) : Assembly::Child(parent, type)
{
    // Both points exist from the start, so indexes 0 and 1 are valid before the first projection.
    mPoints.Add(point());
    mPoints.Add(point());
    mResults.Add(new MeasureItem(this, MeasureItem::eLength, StatisticsList::eLength));
    mLabel.Anchor(1);
}

void ReferenceLine::Child::_Calculate(double scale, const ICalibration* calibration)
{
    // Without a calibration (no view) the result stays as it is.
    if (calibration && mPoints.Size() >= 2 && !mResults.IsEmpty()) {
        const auto* parent = static_cast<const ReferenceLine*>(mParentAssembly);
        const double pixel = _PixelValue(parent->_Distance(mPoints[0], mPoints[1]), scale, false);
        Result(MeasureItem::eLength)->Set(pixel, PixelCalibration::Of(*calibration));
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

void ReferenceLine::Child::_SetGrip()
{
    if (mTracker)
        mTracker->Grip().Size(1);
}

void ReferenceLine::Child::_UpdateTracker()
{
    // Grip 0 stands for point 1, and nothing is placed until _SetGrip has made that grip.
    if (mTracker && !mTracker->Grip().IsEmpty() && mPoints.Size() >= 2)
        mTracker->Grip()[0].Place(mPoints[1]);
}

}  // namespace zel::shape::measure
