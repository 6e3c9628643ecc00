#include "shape/system/Shape.h"

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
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
    if (view.width > 0 && view.height > 0)
        algorithm::ClampBox(mPoints[0], mPoints[1], view);
}

void Shape::_PlaceBottomRight(const pointd& corner)
{
    if (mPoints.Size() < 2)
        return;
    const double dx = corner.x - mPoints[1].x;
    const double dy = corner.y - mPoints[1].y;
    mPoints[0].Offset(dx, dy);
    mPoints[1].Offset(dx, dy);
}

}  // namespace zel::shape::system
