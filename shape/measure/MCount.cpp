/*
 * Counts dots placed by hand, one child per dot. The children hold only positions and labels; a
 * single marker, mDot, is moved by _Place onto each child in turn for drawing and hit testing. Its
 * centre is therefore scratch state, while its style and half size apply to every dot. Adding or
 * removing a dot changes mChildren, and _Calculate takes the result from its size.
 */
#include "shape/measure/MCount.h"

#include <limits>

#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/measure/Manager.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;

MCount::Child::Child(MCount* parent) : Assembly::Child(parent, IShape::eMeasureMCountChild)
{
    // The one point that _MoveChild, HitTest and Render use as Points()[0].
    mPoints.Add(point());
    mLabel.Offset(10.0f, 10.0f);
}

MCount::MCount() : Assembly(IShape::eMeasureMCount, new IManualCountOption(mDot.mStyle, mShowNumber))
{
    if (IMeasureSetting* setting = IMeasureSetting::Instance()) {
        // The record made above refers to both members, so values assigned here show through it.
        // Without a settings object the member defaults stay.
        mDot.mStyle = setting->MCountDotStyle();
        mShowNumber = setting->MCountShowNumber();
    }
    mDot.mHalfSize = 8;
    mResults.Add(new MeasureItem(this, MeasureItem::eCount, StatisticsList::eCount));
}

base::Shape* MCount::Create(IShape::eType, const ability::IPlot::Param&)
{
    return new MCount;
}

base::Shape* MCount::_Plot(int index, const ability::IPlot::Param& param)
{
    // With three dots, indexes up to 3 make nothing and 4 makes the fourth; on an empty count, 0
    // makes nothing and 1 makes the first.
    if (index <= mChildren.Size())
        return nullptr;
    Assembly::Child* dot = _AddChild();
    if (!dot)
        return nullptr;
    dot->Plot(0, param);
    if (Manager* manager = MeasureManager())
        manager->UpdateList();
    return dot;
}

// A number of dots needs neither scale nor calibration, so both are ignored and callers may pass
// 0.0 and null.
void MCount::_Calculate(double, const ICalibration*)
{
    if (!mResults.IsEmpty())
        Result(MeasureItem::eCount)->Set(static_cast<double>(mChildren.Size()));
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

void MCount::_MoveChild(Assembly::Child* child, const ability::IDrag::Param& param)
{
    auto& points = child->Points();
    if (!points.IsEmpty())
        points[0].Offset(param);
}

void MCount::_RemoveChild(Assembly::Child* child, bool last)
{
    Assembly::_RemoveChild(child, last);
    // Follows the base call because the result is read from mChildren.Size().
    if (!last)
        _Calculate(0.0, nullptr);
}

void MCount::_Place(const plain& p)
{
    // A centre that equals nothing: the box is rebuilt even on the same spot, since the
    // half size may have changed since.
    mDot.mCenter = plain(std::numeric_limits<double>::quiet_NaN(), 0.0);
    mDot.Set(p);
}

base::Shape* MCount::HitTest(const plain& p)
{
    const float margin = _HitTestMarginRect();
    // Render draws in ascending order, so going backwards finds the dot on top where several
    // overlap.
    for (int i = mChildren.Size() - 1; i >= 0; --i) {
        auto* dot = static_cast<Child*>(mChildren[i]);
        if (dot->Points().IsEmpty())
            continue;
        _Place(dot->Points()[0]);
        if (mDot.HitTest(p, margin))
            return dot;
        // Without numbers the dots show no labels, so none can be hit.
        if (mShowNumber)
            if (base::Shape* label = dot->LabelHitTest(p))
                return label;
    }
    return nullptr;
}

void MCount::NameDots()
{
    // Numbers come from the place in mChildren, not from the dot: index 2 reads as 3. After a
    // removal the later dots move up by one at the next call.
    for (int i = 0; i < mChildren.Size(); ++i) {
        measure::Label& label = mChildren[i]->ResultLabel();
        label.Items(tools::container::set<MeasureItem>(true));
        label.Title(tools::string());
        label.Text(tools::string::Formatter(L"%s - %d", mName, i + 1));
        label.Invalidate();
        label.Visible() = mShowNumber;
    }
}

void MCount::Render(IPainter* painter)
{
    auto* property = static_cast<IRectProperty*>(Property());
    if (!painter || !property)
        return;
    auto& target = painter->Target();
    brush line = target.CreateSolidBrush(property->mColor);
    brush fill = target.CreateSolidBrush(property->mBackColor);
    auto* style = static_cast<IFontProperty*>(mLabel.Property());
    // Done on each draw, before any label is painted, so the texts follow the current name, order
    // and number switch.
    NameDots();
    for (int i = 0; i < mChildren.Size(); ++i) {
        Assembly::Child* dot = mChildren[i];
        // Painted before the dot's own marker, which covers the label where they overlap. A
        // missing font record drops the labels but not the dots.
        if (mShowNumber && style)
            dot->ResultLabel()._Render(painter, *style);
        if (dot->Points().IsEmpty())
            continue;
        _Place(dot->Points()[0]);
        mDot.Render(painter, line, property->mWidth, property->mDash, fill);
    }
}

void MCount::Save(archive::Archive& archive) const
{
    base::Shape::Save(archive);
    // Load reads these fields in the same order after the base part; a change here needs the same
    // change there.
    archive.Write(mDot.mStyle);
    archive.Write(mDot.mHalfSize);
}

void MCount::Load(archive::Archive& archive)
{
    base::Shape::Load(archive);
    archive.Read(mDot.mStyle);
    // No box needs rebuilding here: _Place does it from the current half size before the marker is
    // next drawn or tested.
    archive.Read(mDot.mHalfSize);
}

}  // namespace zel::shape::measure
