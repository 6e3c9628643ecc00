/*
 * Builds, places, hit-tests and draws a measurement's result box from one list of outline points.
 * _Layout measures the text and sets those points and two text rectangles relative to mPosition;
 * later moves and zoom changes alter mPosition first, and _MoveTo then shifts the finished layout
 * onto it without measuring again. Drawing lays out late: _Render calls _Layout when the label is
 * dirty or the display unit or name option has changed. The settings are read afresh at each use,
 * with fallbacks when there is no settings object.
 */
#include "shape/measure/Label.h"

#include <algorithm>
#include <utility>

#include <QPolygonF>

#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/TextSize.h"
#include "shape/base/Tracker.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/Shape.h"
#include "shape/base/Geometry.h"
#include "tools/direct2d/factory.h"

namespace zel::shape::measure {

using namespace tools::direct2d;
using plain = tools::graphic::pointd;

namespace {

// 0 hides the label, 2 draws mText as one block, and other values draw a line per item. Without
// settings the result is 1, so lines are shown.
int LabelFormat()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->LabelDisp() : 1;
}

bool ShowsNames()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->LabelName() : true;
}

bool ShowsParticles()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->LabelAll() : true;
}

void Shift(rectf& r, const plain& d)
{
    r.left += static_cast<float>(d.x);
    r.right += static_cast<float>(d.x);
    r.top += static_cast<float>(d.y);
    r.bottom += static_cast<float>(d.y);
}

using algorithm::F;

}  // namespace

Label::Label(measure::Shape* owner, IFontProperty* property)
    : base::Shape(IShape::eMeasureLabel, property), mOwner(owner)
{
}

// The base is initialised before the members, so the test reads `model` before std::move empties
// it. With a model the base gets no record, and Property() makes one later.
Label::Label(measure::Shape* owner, std::shared_ptr<const IFontProperty> model)
    : base::Shape(IShape::eMeasureLabel, model ? nullptr : new IFontProperty), mOwner(owner),
      mModel(std::move(model))
{
}

IShapeProperty* Label::Property()
{
    // Runs at most once per label: the copy fills mProperty and the model is let go. Changes to
    // the record then stay with this label, while others sharing the model keep its values.
    if (!mProperty.Get() && mModel) {
        auto* record = new IFontProperty(*mModel);
        record->Shape() = this;
        mProperty = record;
        mModel.reset();
    }
    return mProperty.Get();
}

std::shared_ptr<const IFontProperty> Label::DefaultRecord(measure::Shape* owner)
{
    // A label made now takes the default, as every label does; the model is a copy of its record.
    const Label label(owner, new IFontProperty);
    auto record = std::make_shared<IFontProperty>(*static_cast<const IFontProperty*>(label.mProperty.Get()));
    // The copy outlives the local label, so it must not point at a shape; Property() sets the
    // pointer again in each label's own copy.
    record->Shape() = nullptr;
    return record;
}

IShape* Label::ParentMeasure()
{
    return mOwner;
}

bool Label::IsShown() const
{
    if (LabelFormat() == 0)
        return false;
    return !(mOwner && mOwner->Type() == IShape::eMeasureACountChild && !ShowsParticles());
}

// Used for both measuring and drawing, so the width reserved in _Layout fits the string that
// _Render writes.
tools::string Label::_Line(const MeasureItem* item) const
{
    return ShowsNames() ? item->CaptionNameValue() : item->CaptionValue();
}

void Label::SetAnchor(const plain& point, double scale, const plain& stage)
{
    mPosition.Set(point.x + mOffsetX, point.y + mOffsetY, scale, stage.x, stage.y);
    _MoveTo();
}

void Label::_MoveTo()
{
    // Before the first layout there is nothing to shift; _Layout starts from mPosition itself, so
    // a placing made earlier is not lost.
    if (mOutline.IsEmpty())
        return;
    // Taken before the loop, because the loop's first step changes mOutline[0]. With the box at
    // (100, 50) and the position at (120, 60), everything moves by (20, 10).
    const plain d(mPosition.x - mOutline[0].x, mPosition.y - mOutline[0].y);
    for (int i = 0; i < mOutline.Size(); ++i)
        mOutline[i] = mOutline[i] + d;
    Shift(mTitleRect, d);
    Shift(mTextRect, d);
}

void Label::Move(const ability::IDrag::Param& param)
{
    mPosition.Offset(param);
    _MoveTo();
    _UpdatePoint();
}

void Label::ChangeScale(const ability::Parameter& parameter)
{
    mPosition.Scale(parameter.mScale, parameter.mCalibration, parameter.mStage);
    _MoveTo();
    _UpdatePoint();
}

void Label::_UpdateTracker()
{
    if (!mTracker)
        return;
    auto& grips = mTracker->Grip();
    // Bounded by both lists, since the grips get the outline's count only when _SetGrip runs.
    for (int i = 0; i < grips.Size() && i < mOutline.Size(); ++i)
        grips[i].Place(mOutline[i]);
}

void Label::_SetGrip()
{
    if (mTracker)
        mTracker->Grip().Size(mOutline.Size());
}

base::Shape* Label::HitTest(const plain& p)
{
    if (!IsShown() || mOutline.IsEmpty())
        return nullptr;
    double left = mOutline[0].x, top = mOutline[0].y, right = left, bottom = top;
    QPolygonF polygon;
    for (int i = 0; i < mOutline.Size(); ++i) {
        left = std::min(left, mOutline[i].x);
        top = std::min(top, mOutline[i].y);
        right = std::max(right, mOutline[i].x);
        bottom = std::max(bottom, mOutline[i].y);
        polygon << QPointF(mOutline[i].x, mOutline[i].y);
    }
    constexpr double kMargin = 2.0;
    const bool inBox = left - kMargin <= p.x && p.x < right + kMargin && top - kMargin <= p.y && p.y < bottom + kMargin;
    // The polygon decides after the quick box test, so the empty area beside the title tab is no
    // hit. With a box from (100, 50) to (151, 67) and a tab whose top ends at (141, 37), the point
    // (150, 45) is inside the bounds but outside the outline.
    return inBox && polygon.containsPoint(QPointF(p.x, p.y), Qt::OddEvenFill) ? this : nullptr;
}

void Label::Layout()
{
    auto* property = static_cast<IFontProperty*>(Property());
    if (!property)
        return;
    _Layout(property->Font(), property->mWidth);
}

void Label::_Layout(font& f, float w)
{
    // The unit and name option are noted with the cleared flag, so that _Render can tell when the
    // measured widths no longer apply.
    mDirty = false;
    mLayoutUnit = MeasureItem::DisplayUnit();
    mLayoutNames = ShowsNames();
    mTitleRect = rectf();
    mTextRect = rectf();
    const bool body = !mItems.IsEmpty() || !mText.IsEmpty();
    const bool title = !mTitle.IsEmpty();
    // Seven points for box and tab, four for one of them alone, one for neither. The grips are
    // resized to match before _UpdatePoint places them.
    mOutline.Size(body && title ? 7 : (body || title ? 4 : 1));
    if (mTracker)
        _SetGrip();
    if (!body)
        return;

    sizef s;
    // The same choice as in _Render; the two must stay alike, or the text would be drawn into a
    // box measured for other content.
    if (LabelFormat() == 2 || mItems.IsEmpty()) {
        s = algorithm::TextSize(f, mText, algorithm::kTextBox);
    } else {
        for (int i = 0; i < mItems.Size(); ++i) {
            const sizef text = algorithm::TextSize(f, _Line(mItems[i]), algorithm::kTextBox);
            // The unit is drawn apart from the line, 3 pixels after it: a text 30 wide with a unit
            // 12 wide needs 45. The widest line sets the box's width, and the heights add up.
            const float width = text.width + mItems[i]->SizeUnitName(f).width + 3.0f;
            mLineHeight = text.height;
            s.width = std::max(s.width, width);
            s.height += text.height;
        }
    }

    const double x = mPosition.x, y = mPosition.y;
    // With the position at (100, 50), text 40 by 12 and line width 1, W is 41 and H is 13, so the
    // corner opposite the position is (151, 67).
    const double W = s.width + w, H = s.height + w;
    mOutline[0] = plain(x, y);
    mOutline[1] = plain(x, y + H + 4.0);
    mOutline[2] = plain(x + W + 10.0, y + H + 4.0);
    mOutline[3] = plain(x + W + 10.0, y);
    mTextRect = rectf(static_cast<float>(x + 5.0), static_cast<float>(y + 2.0), static_cast<float>(x + 5.0 + W),
                      static_cast<float>(y + 2.0 + H));
    // The tab stands above the top edge, its points continuing the outline from corner 3 back to
    // corner 0. In the same example, a title 30 by 12 gives (146, 50), (141, 37) and (105, 37).
    if (title) {
        const sizef t = algorithm::TextSize(f, mTitle, algorithm::kTextBox);
        const double tw = t.width + w, th = t.height + w;
        mOutline[4] = plain(x + tw + 15.0, y);
        mOutline[5] = plain(x + tw + 10.0, y - th);
        mOutline[6] = plain(x + 5.0, y - th);
        mTitleRect = rectf(static_cast<float>(x + 10.0), static_cast<float>(y - th + 2.0),
                           static_cast<float>(x + 10.0 + tw), static_cast<float>(y + 2.0));
    }
    _UpdatePoint();
}

void Label::Render(IPainter* painter)
{
    // A label not shown needs no record: a count's particles have none until they are shown.
    if (!mVisible || !painter || !IsShown())
        return;
    if (auto* own = static_cast<IFontProperty*>(Property()))
        _Render(painter, *own);
}

void Label::_Render(IPainter* painter, IFontProperty& record)
{
    // Tested here too, as a group measurement can call this directly with its own record, without
    // passing through Render.
    if (!mVisible || !painter || !IsShown())
        return;
    IFontProperty* property = &record;
    if (mDirty || mLayoutUnit != MeasureItem::DisplayUnit() || mLayoutNames != ShowsNames())
        _Layout(property->Font(), property->mWidth);
    // The condition on which _Layout returns before placing any points; a title alone therefore
    // draws nothing.
    if (mItems.IsEmpty() && mText.IsEmpty())
        return;

    target& t = painter->Target();
    font& f = property->Font();
    const brush text = t.CreateSolidBrush(property->mFontColor);
    f.TextAlignment(text_alignment::leading);
    // The fill comes first so that text and frame lie on top of it; a fully transparent back
    // colour builds no geometry.
    if (property->mBackColor.a > 0.0f) {
        path geometry = factory::Factory().CreatePathGeometry();
        _Path(geometry, mOutline, true);
        t.FillGeometry(geometry, t.CreateSolidBrush(property->mBackColor));
    }

    if (LabelFormat() == 2 || mItems.IsEmpty()) {
        t.DrawText(mText.Safe(), f, mTextRect, text);
    } else {
        for (int i = 0; i < mItems.Size(); ++i) {
            const tools::string line = _Line(mItems[i]);
            const sizef size = algorithm::TextSize(f, line, algorithm::kTextBox);
            // Lines are spaced by the height kept from the layout: with the text's top at 52 and a
            // height of 12, the third line starts at 76.
            const float top = mTextRect.top + static_cast<float>(i) * mLineHeight;
            t.DrawText(line.Safe(), f, rectf(mTextRect.left, top, mTextRect.left + size.width, top + size.height),
                       text);
            const float unitLeft = mTextRect.left + size.width + 3.0f;
            mItems[i]->RenderUnitName(rectf(unitLeft, top, unitLeft + size.width + 100.0f, top + size.height), t, f,
                                      text);
        }
    }

    target::antialias aliased(&t, antialias_mode::aliased);
    const brush line = t.CreateSolidBrush(property->mColor);
    if (mOutline.Size() >= 4)
        painter->Rectangle(rectf(F(mOutline[0]).x, F(mOutline[0]).y, F(mOutline[2]).x, F(mOutline[2]).y), line,
                           property->mWidth, property->mDash);
    // Three strokes are enough, because the box's top edge, already drawn, closes the tab at its
    // foot.
    if (!mTitle.IsEmpty() && mOutline.Size() >= 7) {
        t.DrawText(mTitle.Safe(), f, mTitleRect, text);
        painter->Line(F(mOutline[4]), F(mOutline[5]), line, property->mWidth, property->mDash);
        painter->Line(F(mOutline[5]), F(mOutline[6]), line, property->mWidth, property->mDash);
        painter->Line(F(mOutline[6]), F(mOutline[0]), line, property->mWidth, property->mDash);
    }
}

}  // namespace zel::shape::measure
