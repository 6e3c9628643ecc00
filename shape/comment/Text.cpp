/*
 * Keeps a framed box with text in it and paints the text clipped to the inside of the frame. The
 * corners are the source: _UpdatePoint derives the grips and the text rectangle from them. A fit
 * to the text is requested through a flag in the option and carried out by the next Render, so
 * drawing can change the box.
 */
#include "shape/comment/Text.h"

#include <algorithm>
#include <cmath>

#include "interface/ICameraView.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Plane.h"
#include "shape/base/TextSize.h"
#include "shape/base/Tracker.h"
#include "shape/comment/Rectangle.h"
#include "tools/direct2d/factory.h"

namespace zel::shape::comment {

using tools::direct2d::rectf;
using tools::direct2d::sizef;

namespace {

// Both sides must reach 5, unlike in Square::EndCreate, where one is enough: 40 by 3 passes there
// and fails here. Crossed corners pass, as the distances are absolute.
bool LargeEnough(const tools::graphic::pointd& a, const tools::graphic::pointd& b)
{
    return std::fabs(b.x - a.x) >= 5.0 && std::fabs(b.y - a.y) >= 5.0;
}

}  // namespace

// The base is initialised before mText is constructed, so the option's constructor may bind the
// reference but must not read the text.
Text::Text(const IPlot::Param& param) : Square(eCommentText, new ICommentTextOption(mText), param) {}

base::Shape* Text::EndCreate()
{
    if (mPoints.Size() >= 2) {
        // Kept because Square::EndCreate can reorder or replace point 0. A drag from (100, 100) to
        // (60, 102) is only 2 high, so the default box is centred on (100, 100) and not on the
        // reordered corner.
        const pointd click = mPoints[0];
        Square::EndCreate();
        if (LargeEnough(mPoints[0], mPoints[1])) {
            _NormalizeRect(mPoints[0], mPoints[1]);
        } else {
            mPoints[0] = click;
            _DefaultBox();
        }
        _UpdatePoint();
    }
    mConstruction = false;
    return nullptr;
}

void Text::Transform(const IDrag::Param& param)
{
    if (mPoints.Size() < 2 || !mTracker)
        return;
    pointd p0 = mPoints[0];
    pointd p1 = mPoints[1];
    _Reshape(mTracker->Select(), param.mDrag, p0, p1);
    if (!LargeEnough(p0, p1))
        return;  // the step changes nothing, and the held grip stays where it was
    mPoints[0] = p0;
    mPoints[1] = p1;
    // A step that jumps right over the opposite edge passes the size test with crossed corners.
    _NormalizeRect(mPoints[0], mPoints[1]);
    _UpdatePoint();
}

void Text::_UpdateTextRect()
{
    const float w = _Width();
    const rectf box = _OutsideRect(0.0f);
    // Inset by the full line width on each side: a box from 100 to 240 with width 2 leaves 102 to
    // 238.
    mTextRect = rectf(box.left + w, box.top + w, box.right - w, box.bottom - w);
}

void Text::_UpdatePoint()
{
    _UpdateTracker();
    _UpdateTextRect();
}

void Text::UpdateSize(bool growOnly)
{
    if ((mText.Length() == 0) || mPoints.Size() < 2 || !mParent || !mParent->CameraView() ||
        !mParent->CameraView()->Presenter())
        return;
    const sizef view = mParent->Size();
    auto* option = static_cast<ICommentTextOption*>(mProperty.Get());
    tools::direct2d::font f = option->Font();
    const sizef extent = algorithm::TextSize(f, mText, view);
    const double right = mPoints[0].x + extent.width + 5.0;
    const double bottom = mPoints[0].y + extent.height;
    const pointd before = mPoints[1];
    if (growOnly) {
        // With the corner at 200, the text ending at 180 and a view 640 wide, growing keeps 200
        // and fitting gives 180. The view limit is applied last, so even growing pulls a corner at
        // 700 back to 640.
        mPoints[1].x = std::min<double>(view.width, std::max(mPoints[1].x, right));
        mPoints[1].y = std::min<double>(view.height, std::max(mPoints[1].y, bottom));
    } else {
        mPoints[1].x = std::min<double>(right, view.width);
        mPoints[1].y = std::min<double>(bottom, view.height);
    }
    if (!(mPoints[1] == before))
        _UpdatePoint();
}

void Text::Render(IPainter* painter)
{
    if (mPoints.Size() < 2)
        return;
    auto* option = static_cast<ICommentTextOption*>(mProperty.Get());
    // Comes before the painting so that frame and text use the fitted corners. The flag is cleared
    // even when UpdateSize had nothing to fit.
    if (option->Resize()) {
        UpdateSize(false);
        option->Resize() = false;
    }
    Rectangle::_RenderBox(painter, *option, mPoints[0], mPoints[1]);
    if ((mText.Length() == 0) || !(option->mFontColor.a > 0.0f))
        return;
    // The rectangle depends on the record's line width as well as on the corners, so it is worked
    // out afresh for each drawing.
    _UpdateTextRect();
    tools::direct2d::path clip = tools::direct2d::factory::Factory().CreatePathGeometry();
    tools::container::array<pointd> corners;
    corners.Add(pointd(mTextRect.left, mTextRect.top));
    corners.Add(pointd(mTextRect.right, mTextRect.top));
    corners.Add(pointd(mTextRect.right, mTextRect.bottom));
    corners.Add(pointd(mTextRect.left, mTextRect.bottom));
    _Path(clip, corners, true);
    tools::direct2d::target::layer clipped(&painter->Target(), clip);
    tools::direct2d::alignment a;
    a.wrapping = static_cast<tools::direct2d::word_wrapping>(mWrapping);
    painter->Text(mTextRect, mText, option->Font(), option->mFontColor, a, option->mFontColor.a);
}

base::Shape* Text::HitTest(const pointd& p)
{
    if (mPoints.Size() < 2)
        return nullptr;
    return Rectangle::_HitBox(p, mPoints[0], mPoints[1], _HitTestMarginLine()) ? this : nullptr;
}

void Text::Save(archive::Archive& archive) const
{
    NormalShape::Save(archive);
    archive.Write(mText.Safe());
}

void Text::Load(archive::Archive& archive)
{
    NormalShape::Load(archive);
    archive.Read(mText);
    // Save does not write the text rectangle, so it is derived again here.
    _UpdatePoint();
}

}  // namespace zel::shape::comment
