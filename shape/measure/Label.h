#pragma once

#include <memory>

#include "interface/IUnit.h"
#include "interface/container/array.h"
#include "interface/container/set.h"
#include "shape/ability/IMove.h"
#include "shape/ability/INotify.h"
#include "shape/base/Shape.h"
#include "shape/measure/pointd.h"
#include "tools/direct2d/font.h"
#include "tools/direct2d/types.h"
#include "tools/string.h"

namespace zel {
class IFontProperty;
}

namespace zel::shape::measure {

class MeasureItem;
class Shape;

// The result label of one measurement: a framed box beside it with the name as a title tab
// and one line per shown result, or the name alone, as the label format says. The manager
// decides what it shows; the label lays itself out before it draws, can be hit and dragged
// on its own, and follows its measurement on moves and zoom changes (its size stays in view
// pixels).
//
// Ownership: a member of its measurement, which it points back at; its record is its own,
// made at once or, for a count's particles, copied from their count's when first needed.
// The shown items belong to the measurement. Coordinates: view pixels, as the measurement's.
// Threads: under the shape controller's lock.
class Label : public base::Shape, public ability::IMove, public ability::INotify {
public:
    Label(measure::Shape* owner, IFontProperty* property);
    // A label whose record is a copy of `model`, made when the record is first asked for: the
    // thousands of particles of a count share the record their count took from the default,
    // and their labels are seldom shown. The model is never changed. Without a model, the
    // label's record is made at once, as above.
    Label(measure::Shape* owner, std::shared_ptr<const IFontProperty> model);
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;
    ~Label() override = default;

    IShape* ParentMeasure() override;
    IShapeProperty* Property() override;
    // A record of the labels' default as it is now, owned by no shape, for labels made with it.
    static std::shared_ptr<const IFontProperty> DefaultRecord(measure::Shape* owner);
    // Lays out again at the next drawing.
    void Recalc() override { mDirty = true; }
    void Render(IPainter* painter) override;
    // Draws with the font, colours and widths of another record: the children of a group
    // measurement are drawn in their parent label's style.
    void _Render(IPainter* painter, IFontProperty& property);
    bool IsProtrude() const override { return true; }
    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::INotify* QueryInterfaceINotify() override { return this; }
    void _UpdatePoint() override { _UpdateTracker(); }

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    void _UpdateTracker() override;
    void _SetGrip() override;

    void Move(const ability::IDrag::Param& param) override;
    void ChangeScale(const ability::Parameter& parameter) override;

    // Places the box at the anchor point plus the offset, at the point's zoom and stage.
    void SetAnchor(const tools::graphic::pointd& point, double scale, const tools::graphic::pointd& stage);
    int Anchor() const noexcept { return mAnchor; }
    void Anchor(int index) noexcept { mAnchor = index; }
    // The box's offset from its anchor point, from the next placing on.
    void Offset(float x, float y) noexcept
    {
        mOffsetX = x;
        mOffsetY = y;
    }

    // What the manager sets.
    void Items(const tools::container::set<MeasureItem>& items) { mItems = items; }
    const tools::container::set<MeasureItem>& Items() const noexcept { return mItems; }
    void Text(const tools::string& text) { mText = text; }
    const tools::string& Text() const noexcept { return mText; }
    void Title(const tools::string& title) { mTitle = title; }
    const tools::string& Title() const noexcept { return mTitle; }
    // Line height to be measured again and a new layout.
    void Invalidate() noexcept
    {
        mLineHeight = -1.0f;
        mDirty = true;
    }

    const measure::pointd& Position() const noexcept { return mPosition; }
    const tools::container::array<tools::graphic::pointd>& Outline() const noexcept { return mOutline; }
    const tools::direct2d::rectf& TextRect() const noexcept { return mTextRect; }
    const tools::direct2d::rectf& TitleRect() const noexcept { return mTitleRect; }
    bool IsDirty() const noexcept { return mDirty; }
    // Whether the label shows at all: format 0 shows none, and particle labels only with
    // their setting on.
    bool IsShown() const;

    // Lays the box out now, with the record's font and line width.
    void Layout();

protected:
    void _Layout(tools::direct2d::font& font, float lineWidth);
    // Moves the outline and the rectangles onto the position, keeping their size.
    void _MoveTo();
    // The text of one result line.
    tools::string _Line(const MeasureItem* item) const;

    measure::pointd mPosition;
    measure::Shape* mOwner;
    std::shared_ptr<const IFontProperty> mModel;  // until the record is made of it
    int mAnchor = 0;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    bool mDirty = true;
    // No points until the first layout: the labels of a count's particles, seldom shown, take
    // no block of points for it (the empty list keeps its own small one).
    tools::container::array<tools::graphic::pointd> mOutline;
    tools::string mTitle;
    tools::direct2d::rectf mTitleRect;
    tools::string mText;
    tools::direct2d::rectf mTextRect;
    float mLineHeight = -1.0f;
    tools::container::set<MeasureItem> mItems{true};
    // The display unit and name option the layout was measured with: a change of either
    // changes the lines' widths.
    IUnit::eType mLayoutUnit = IUnit::um;
    bool mLayoutNames = true;
};

}  // namespace zel::shape::measure
