// The selection side of the shape controller: hit testing, the click rules, the selection
// operations and the notifications after a change.

#include <mutex>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/ICommunicator.h"
#include "interface/IMeasureSetting.h"
#include "interface/IMouseEvent.h"
#include "interface/IOutputList.h"
#include "interface/IProperties.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeRenderer.h"
#include "shape/base/Controller.h"
#include "shape/base/Plane.h"
#include "shape/base/Shape.h"

namespace zel::shape::base {

using tools::direct2d::pointf;
using tools::graphic::pointd;
using Lock = std::lock_guard<tools::thread::critical>;

// Selected shapes are tested first, so one that lies under another can still be gripped. In create
// mode the search ends there, which lets a new shape start on top of existing ones. Otherwise the
// first plane in mPlanes order with a hit wins.
Shape* Controller::_HitTest(IMouseEvent* mouse)
{
    if (Shape* selected = mSelection.HitTest(mouse))
        return selected;
    if (IsCreateMode())
        return nullptr;
    for (int i = 0; i < mPlanes.Size(); ++i)
        if (Shape* shape = mPlanes[i]->HitTest(mouse))
            return shape;
    return nullptr;
}

IShape* Controller::HitTest(IMouseEvent* mouse)
{
    Lock lock(mSection);
    return _HitTest(mouse);
}

void Controller::_Select(Shape* shape, const pointf& point)
{
    Tracker* tracker = mSelection.Add(shape);
    // If the selection does not accept the shape, nothing has changed and nobody is notified.
    if (!tracker)
        return;
    tracker->Select(pointd(point.x, point.y));
    _ChangeSelect();
}

// Removes one shape, or the whole selection on null. The group is read first, because afterwards
// an empty selection would no longer tell which plane to redraw.
void Controller::_Clear(Shape* shape)
{
    const IShape::eType group = SelectShapeType();
    mSelection.Remove(shape);
    _Redraw(group);
    _ChangeSelect();
}

void Controller::_ChangeMeasureList()
{
    // The measure list is keyed by the view's document and marks its selected rows anew.
    if (IApplication* application = _Application())
        if (IOutputList* list = application->MeasureList())
            list->ChangeSelect(mView ? mView->Document() : nullptr);
}

// The common end of a selection change. The property helper is told before the properties are
// updated, so that it no longer works with the old selection when they ask for values.
void Controller::_ChangeSelect()
{
    _ChangeMeasureList();
    if (IMeasureSetting* setting = _Setting())
        if (IPropertyHelper* helper = setting->Helper())
            helper->ChangeSelect(this);
    _UpdateProperties();
    if (mView)
        mView->ChangeSelect();
}

void Controller::_UpdateProperties()
{
    IApplication* application = _Application();
    IProperties* properties = application ? application->Properties() : nullptr;
    if (!properties)
        return;
    if (!mSelection.IsEmpty()) {
        tools::container::array<IShape*> shapes;
        SelectShapeForProperty(shapes);
        properties->Update(shapes);
    } else {
        // With nothing selected, the panel shows the properties of the view itself.
        properties->Update(mView);
    }
}

void Controller::_ChangeSelectCondition(IMouseEvent* mouse)
{
    Shape* shape = _HitTest(mouse);
    pointf point;
    // The point is converted by the plane of the hit shape, since its grips lie in those
    // coordinates. Without a hit it keeps its default value.
    if (shape && shape->Parent()) {
        const pointd p = shape->Parent()->Convert(mouse);
        point = pointf(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    _ChangeSelectCondition(shape, point, mouse->mControl, mouse->mDragL);
}

void Controller::_ChangeSelectCondition(Shape* shape, const pointf& point, bool ctrl, bool leftButton)
{
    // A plain click on an unselected shape replaces the selection, and one on empty ground clears
    // it. A click on a selected shape keeps the others, so the group can be dragged together.
    if (!ctrl && (!shape || !shape->IsSelect())) {
        if (!shape)
            _Clear(nullptr);
        else
            mSelection.Remove(nullptr);
    }
    if (shape) {
        if (!shape->IsSelect())
            _Select(shape, point);
        else if (ctrl && leftButton)
            _Clear(shape);
        else if (Tracker* tracker = shape->Tracker())
            tracker->Select(pointd(point.x, point.y));
    }
    if (mType == IShape::eMeasureMCount) {
        IMeasureSetting* setting = _Setting();
        // A group of -1 means no request. Resetting it after use makes the request count once;
        // otherwise each further click would restart the same group.
        if (setting && setting->MCountGroup() != -1) {
            _ReCreateMCount(setting->MCountGroup());
            setting->MCountGroup() = -1;
        }
        return;
    }
    // While a shape is to be created, a click must not switch the application to the mode of the
    // shape it hits.
    if (IsCreateMode())
        return;
    IShape::eType type = IShape::eNone;
    if (shape) {
        type = shape->Type();
        // A mode needs shapes of one type: a line and an area selected together give eNone.
        for (int i = 0; i < mSelection.Size(); ++i)
            if (!mSelection.At(i) || mSelection.At(i)->Type() != shape->Type())
                type = IShape::eNone;
    }
    IApplication* application = _Application();
    QDialog* dialog = application ? application->ChangeMode(type) : nullptr;
    if (dialog && type != IShape::eNone) {
        tools::container::sptr<IEvent> event(new IEvent(IEvent::eSelectChanged));
        ICommunicator::Notify(event, ICommunicator::kInterestSelectChanged);
    }
}

void Controller::SelectShape(tools::container::array<IShape*>& shapes)
{
    Lock lock(mSection);
    mSelection.Purge();
    shapes.Release();
    for (int i = 0; i < mSelection.Size(); ++i)
        shapes.Add(mSelection.At(i));
}

// Turns the selection into what the properties are shown for. Three children of one count and its
// label end up as a single entry, the count, because Find drops repeats.
void Controller::SelectShapeForProperty(tools::container::array<IShape*>& shapes)
{
    Lock lock(mSection);
    mSelection.Purge();
    shapes.Release();
    for (int i = 0; i < mSelection.Size(); ++i) {
        IShape* shape = mSelection.At(i);
        // A label and a child stand for the measurement they belong to.
        if (shape->Type() == IShape::eMeasureLabel && shape->ParentMeasure())
            shape = shape->ParentMeasure();
        // Tested on the result of the step before, so a label whose measurement is itself a child
        // leads on to that one's parent.
        if (shape->IsChild() && shape->ParentMeasure())
            shape = shape->ParentMeasure();
        if (shapes.Find(shape) < 0)
            shapes.Add(shape);
    }
}

// Replaces the selection by the given shapes. It updates the properties and the view, but does not
// call _ChangeSelect, so the measure list is not asked to mark its rows again.
void Controller::SelectMeasureShape(const tools::container::array<IShape*>& shapes)
{
    Lock lock(mSection);
    mSelection.Remove(nullptr);
    for (int i = 0; i < shapes.Size(); ++i)
        mSelection.Add(dynamic_cast<Shape*>(shapes[i]));
    if (mRenderer) {
        if (mSelection.SelectPlane() && mSelection.SelectPlane() == mMeasurePlane)
            mRenderer->InvalidateMeasurePlane();
        mRenderer->Render();
    }
    _UpdateProperties();
    if (mView)
        mView->ChangeSelect();
}

// The group serves only the redraw; the plane decides what is selected. A null plane leaves the
// selection empty, and the change is still notified.
void Controller::_SelectAll(Plane* plane, IShape::eType group)
{
    Lock lock(mSection);
    mSelection.Remove(nullptr);
    if (plane)
        for (int i = 0; i < plane->List().Size(); ++i)
            mSelection.Add(plane->List()[i]);
    _Redraw(group);
    _ChangeSelect();
}

void Controller::SelectAllMeasureShape()
{
    _SelectAll(mMeasurePlane, IShape::eMeasure);
}

void Controller::SelectAllCommentShape()
{
    _SelectAll(mCommentPlane, IShape::eComment);
}

void Controller::CancelSelect()
{
    Lock lock(mSection);
    _Clear(nullptr);
}

// The first selected shape speaks for the whole selection, and an empty one gives eNone. The
// callers above rely on the purge made here.
IShape::eType Controller::SelectShapeType()
{
    Lock lock(mSection);
    mSelection.Purge();
    if (mSelection.IsEmpty())
        return IShape::eNone;
    const IShape::eType type = mSelection.At(0)->Type();
    if (IShape::IsMeasure(type))
        return IShape::eMeasure;
    if (IShape::IsComment(type))
        return IShape::eComment;
    // The grid is tested before the mask below, which would reduce it to the general system bits.
    if (type == IShape::eSystemGrid)
        return IShape::eSystemGrid;
    return static_cast<IShape::eType>(type & IShape::eSystem);
}

}  // namespace zel::shape::base
