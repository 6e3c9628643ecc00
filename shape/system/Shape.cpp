/*
 * Supplies what the overlays share: moving their points, finding the settings, and laying out
 * two-point boxes within the view or the displayed picture. Point changes made by Move and
 * ChangeViewSize end in the virtual _UpdatePoint, so each overlay refreshes its own derived state.
 * The box helpers do nothing, or report no hit, when there are fewer than two points.
 */
#include "shape/system/Shape.h"

#include <algorithm>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPresenter.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/base/Setting.h"
#include "shape/base/Tracker.h"

namespace zel::shape::system {

using tools::direct2d::sizef;

Shape::Shape(IShape::eType type, IShapeProperty* property) : NormalShape(type, property) {}

void Shape::ChangeViewSize(const sizef& delta)
{
    for (int i = 0; i < mPoints.Size(); ++i)
        mPoints[i].Offset(delta.width, delta.height);
    _UpdatePoint();
}

void Shape::Move(const IDrag::Param& param)
{
    for (int i = 0; i < mPoints.Size(); ++i)
        mPoints[i].Offset(param.mDrag.width, param.mDrag.height);
    _UpdatePoint();
}

IMeasureSetting* Shape::_MeasureSetting()
{
    if (IApplication* application = tools::algorithm::singleton<IApplication>::Instance())
        if (IMeasureSetting* setting = application->MeasureSetting())
            return setting;
    return tools::algorithm::singleton<IMeasureSetting>::Instance();
}

base::Setting* Shape::_Setting()
{
    // The cast gives null both without a setting and with another implementation of the interface,
    // so callers test the result.
    return dynamic_cast<base::Setting*>(_MeasureSetting());
}

void Shape::_UpdateBoxTracker()
{
    if (mPoints.Size() >= 2)
        base::Tracker::Update8(mTracker, mPoints[0], mPoints[1]);
}

void Shape::_SetBoxGrip()
{
    base::Tracker::Set8(mTracker);
}

bool Shape::_InBox2(const pointd& p)
{
    if (mPoints.Size() < 2)
        return false;
    const tools::direct2d::rectf r = _OutsideRect(2.0f);
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

sizef Shape::_ViewSize() const
{
    if (!mParent || !mParent->CameraView() || !mParent->CameraView()->Presenter())
        return sizef();
    return mParent->Size();
}

void Shape::_FitBox(const sizef& size)
{
    if (mPoints.Size() < 2)
        return;
    mPoints[1] = pointd(mPoints[0].x + size.width, mPoints[0].y + size.height);
    const sizef view = _ViewSize();
    // A size of zero means there is no view yet; the box then keeps its place instead of being
    // clamped into nothing.
    if (view.width > 0 && view.height > 0)
        algorithm::ClampBox(mPoints[0], mPoints[1], view);
}

// Each edge is cut to the view separately. A picture of 600 x 1200 in a view of 1000 x 800 gives
// left 200, right 800, top 0 and bottom 800.
tools::direct2d::rectf Shape::_PictureRect() const
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    if (!presenter)
        return tools::direct2d::rectf();
    const sizef size = mParent->Size();
    const tools::graphic::pointd display = presenter->DisplaySize();
    const double left = std::max(0.0, (size.width - display.x) / 2.0);
    const double top = std::max(0.0, (size.height - display.y) / 2.0);
    const double right = std::min<double>(size.width, (size.width + display.x) / 2.0);
    const double bottom = std::min<double>(size.height, (size.height + display.y) / 2.0);
    return tools::direct2d::rectf(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                  static_cast<float>(bottom));
}

// Writes the points only; the caller has to run _UpdatePoint afterwards to bring the grips along.
void Shape::_PlaceAtCorner(Corner corner, double insetX, double insetY)
{
    const tools::direct2d::rectf picture = _PictureRect();
    // Written as negated comparisons so that a NaN edge also counts as an empty picture.
    if (mPoints.Size() < 2 || !(picture.right > picture.left) || !(picture.bottom > picture.top))
        return;
    const double width = mPoints[1].x - mPoints[0].x;
    const double height = mPoints[1].y - mPoints[0].y;
    const bool right = corner == Corner::eTopRight || corner == Corner::eBottomRight;
    const bool bottom = corner == Corner::eBottomLeft || corner == Corner::eBottomRight;
    double x = right ? picture.right - insetX - width : picture.left + insetX;
    double y = bottom ? picture.bottom - insetY - height : picture.top + insetY;
    // A picture smaller than the box keeps the box's top-left corner on it.
    x = std::max<double>(picture.left, std::min<double>(x, picture.right - width));
    // The upper limit is applied first and the picture's top last, so the top wins when the box is
    // too tall; x works the same way with the left edge.
    y = std::max<double>(picture.top, std::min<double>(y, picture.bottom - height));
    mPoints[0] = pointd(x, y);
    mPoints[1] = pointd(x + width, y + height);
}

}  // namespace zel::shape::system
