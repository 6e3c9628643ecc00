#include "shape/base/Plane.h"

#include "interface/ICameraView.h"
#include "interface/IMouseEvent.h"
#include "interface/IPresenter.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/INotify.h"
#include "shape/archive/Archive.h"
#include "shape/base/ShapeFactory.h"
#include "shape/base/Tracker.h"

namespace zel::shape::base {

using tools::graphic::pointd;

Plane::Plane(eType kind, ICameraView* view) : mKind(kind), mView(view) {}

void Plane::Render(IPainter* painter)
{
    if (!mVisible)
        return;
    for (int i = 0; i < mShapes.Size(); ++i)
        if (Shape* shape = mShapes[i]; shape && shape->IsVisible())
            shape->Render(painter);
}

bool Plane::Shows() const
{
    if (!mVisible)
        return false;
    for (int i = 0; i < mShapes.Size(); ++i)
        if (const Shape* shape = mShapes[i]; shape && shape->IsVisible())
            return true;
    return false;
}

bool Plane::ZOrder(tools::container::set<Tracker>& selection, bool front)
{
    const int n = selection.Size();
    for (int k = 0; k < n; ++k) {
        const Tracker* tracker = selection[front ? k : n - 1 - k];
        Shape* shape = tracker ? tracker->GetShape() : nullptr;
        const int i = shape ? mShapes.Find(shape) : -1;
        if (i < 0)
            continue;
        mShapes.Detach(i, true);
        if (front)
            mShapes.Add(shape);
        else
            mShapes.Insert(0, shape);
    }
    return true;
}

void Plane::Add(Shape* shape)
{
    if (!shape)
        return;
    shape->Parent(this);
    mShapes.Add(shape);
}

bool Plane::RemoveAll()
{
    bool removed = false;
    for (int i = mShapes.Size() - 1; i >= 0; --i) {
        if (i >= mShapes.Size())
            continue;  // a destroyed shape may have taken others with it
        if (ability::IDestroy* destroy = mShapes[i] ? mShapes[i]->QueryInterfaceIDestroy() : nullptr) {
            destroy->Destroy();
            removed = true;
        }
    }
    return removed;
}

tools::direct2d::sizef Plane::Size() const
{
    const pointd size = mView->Presenter()->ViewSize();
    return tools::direct2d::sizef(static_cast<float>(size.x), static_cast<float>(size.y));
}

pointd Plane::Convert(const IMouseEvent* mouse) const
{
    return pointd(mouse->mCurrent.x, mouse->mCurrent.y);
}

bool Plane::ChangeScale(const ability::Parameter& parameter)
{
    bool told = false;
    for (int i = 0; i < mShapes.Size(); ++i) {
        if (ability::INotify* notify = mShapes[i] ? mShapes[i]->QueryInterfaceINotify() : nullptr) {
            notify->ChangeScale(parameter);
            told = true;
        }
    }
    return told;
}

bool Plane::ChangeCalibration(double scale, const ICalibration* calibration)
{
    const ability::Parameter parameter{calibration, scale, mStage};
    bool told = false;
    for (int i = 0; i < mShapes.Size(); ++i) {
        if (ability::INotify* notify = mShapes[i] ? mShapes[i]->QueryInterfaceINotify() : nullptr) {
            notify->ChangeCalibration(parameter);
            told = true;
        }
    }
    return told;
}

const ICalibration* Plane::Calibration() const
{
    return mView ? mView->Calibration() : nullptr;
}

double Plane::Scale() const
{
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    return presenter ? presenter->Zoom() : -1.0;
}

Shape* Plane::HitTest(const IMouseEvent* mouse)
{
    if (!mVisible || !mouse)
        return nullptr;
    for (int i = mShapes.Size() - 1; i >= 0; --i) {
        Shape* shape = mShapes[i];
        if (!shape || !shape->IsVisible())
            continue;
        if (ability::ISelect* select = shape->QueryInterfaceISelect())
            if (Shape* hit = select->HitTest(Convert(mouse)))
                return hit;
    }
    return nullptr;
}

void Plane::Save(archive::Archive& archive) const
{
    for (int i = 0; i < mShapes.Size(); ++i) {
        if (!mShapes[i])
            continue;
        mShapes[i]->Save(archive);
        archive.EndLine();
    }
}

void Plane::Load(archive::Archive& archive, tools::container::set<Shape>* loaded)
{
    while (!archive.IsEnd()) {
        archive.BeginRecord();
        uint32_t type = 0;
        archive.Read(type);
        Shape* shape = archive.FieldsLeft() > 0 ? ShapeFactory(static_cast<IShape::eType>(type)) : nullptr;
        if (!shape) {
            archive.EndRecord();  // a type of no shape: its line is skipped
            continue;
        }
        Add(shape);
        shape->Load(archive);
        if (!archive.EndRecord()) {
            mShapes.Remove(shape);  // cut short or malformed: nothing of it is kept
            continue;
        }
        if (loaded)
            loaded->Add(shape);
    }
}

}  // namespace zel::shape::base
