#include "shape/measure/Assembly.h"

#include <mutex>

#include "interface/ICameraView.h"
#include "shape/archive/Archive.h"
#include "shape/base/Tracker.h"
#include "shape/measure/Adapter.h"
#include "shape/measure/Manager.h"
#include "shape/measure/Plane.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;

namespace {

Plane* MeasurePlaneOf(const base::Shape& shape)
{
    base::Plane* plane = shape.Parent();
    return plane ? plane->QueryInterfaceMeasurePlane() : nullptr;
}

// The lines a text holds from the reading position on: every CR LF ends one, and a rest
// without one is one more.
int LinesLeft(const archive::Archive& archive)
{
    const tools::string& text = archive.Text();
    const int length = text.Length();
    int lines = 0;
    int position = archive.Position();
    while (position < length) {
        const int end = text.Find(L"\r\n", position);
        ++lines;
        if (end < 0)
            break;
        position = end + 2;
    }
    return lines;
}

}  // namespace

Assembly::Assembly(IShape::eType type, IShapeProperty* property) : Shape(type, property) {}

Assembly::~Assembly()
{
    _DeleteChildren();
}

void Assembly::_DeleteChildren()
{
    if (mChildren.IsEmpty())
        return;
    // The adapters of all children go in one call while the group is whole (the manager finds
    // them by their parent). Out of the plane, a child then looks for nothing as it goes: one
    // search of the manager per child would scan every adapter each time.
    if (Manager* manager = MeasureManager())
        manager->RemoveChildren(this);
    while (!mChildren.IsEmpty()) {
        Child* child = mChildren.Detach(mChildren.Size() - 1, true);
        child->Parent(nullptr);
        delete child;
    }
}

int Assembly::IndexOf(const Child* child) const
{
    return mChildren.Find(const_cast<Child*>(child));
}

Assembly::Child* Assembly::_AddChild()
{
    return _AddChild(_CreateChild());
}

Assembly::Child* Assembly::_AddChild(Child* child)
{
    if (!child)
        return nullptr;
    mChildren.Add(child);
    child->Parent(mParent);
    return child;
}

base::Shape* Assembly::_Plot(int index, const ability::IPlot::Param& param)
{
    const int own = _OwnPoints();
    if (index < own)
        return Shape::_Plot(index, param);
    const int j = index - own;
    base::Shape* selected = nullptr;
    if (j >= mChildren.Size()) {
        if (j > 0) {
            if (Manager* manager = MeasureManager())
                manager->Update(MeasurePlaneOf(*this), true);
            selected = mChildren.IsEmpty() ? static_cast<base::Shape*>(this) : mChildren.Last();
        } else {
            selected = this;
        }
        _AddChild();
    }
    // The newest child when indices were skipped.
    Child* child = j < mChildren.Size() ? mChildren[j] : (mChildren.IsEmpty() ? nullptr : mChildren.Last());
    if (child)
        child->Plot(1, param);
    return selected;
}

base::Shape* Assembly::EndCreate()
{
    mConstruction = false;
    for (int i = 0; i < mChildren.Size(); ++i)
        mChildren[i]->Construction() = false;
    if (mChildren.IsEmpty())
        return this;
    return mChildren.Last();
}

void Assembly::CancelPlot(const ability::Parameter& param)
{
    if (!mChildren.IsEmpty()) {
        _RemoveChild(mChildren.Last(), false);
        if (Manager* manager = MeasureManager())
            manager->Update(MeasurePlaneOf(*this), true);
        return;
    }
    // Nothing plotted is left to take back (a count without dots, a line without points).
    if (mPoints.IsEmpty())
        return;
    Shape::CancelPlot(param);
}

void Assembly::_RenderMode(bool on)
{
    bool all = on;
    for (int i = 0; all && i < mChildren.Size(); ++i)
        all = mChildren[i]->RenderMode();
    mRenderMode = all;
}

void Assembly::_UpdateRenderMode(bool on)
{
    _RenderMode(on);
    if (mTracker)
        mRenderMode = false;
}

void Assembly::_RemoveChild(Child* child, bool last)
{
    const int i = mChildren.Find(child);
    if (i < 0)
        return;
    if (Manager* manager = MeasureManager())
        manager->RemoveShape(child);
    child->_RenderMode(true);
    // Out of the set before it goes, so that nothing reaches it through the set meanwhile.
    delete mChildren.Detach(i, true);
    if (last)
        Destroy();
}

void Assembly::RemoveChildren()
{
    std::lock_guard<tools::thread::critical> lock(mGuard);
    Manager* manager = MeasureManager();
    {
        StatisticsPause paused(manager);
        _DeleteChildren();
        ICameraView* view = mParent ? mParent->CameraView() : nullptr;
        _Calculate(0.0, view ? view->Calibration() : nullptr);
    }
    if (manager)
        manager->Update(MeasurePlaneOf(*this), true);
}

void Assembly::Destroy()
{
    RemoveChildren();
    Shape::Destroy();
}

void Assembly::ChangeScale(const ability::Parameter& parameter)
{
    Shape::ChangeScale(parameter);
    for (int i = 0; i < mChildren.Size(); ++i)
        mChildren[i]->ChangeScale(parameter);
}

void Assembly::ChangeCalibration(const ability::Parameter& parameter)
{
    // The children are not in the plane, which tells only its own shapes.
    Shape::ChangeCalibration(parameter);
    for (int i = 0; i < mChildren.Size(); ++i)
        mChildren[i]->ChangeCalibration(parameter);
}

void Assembly::_RecalcChildren(double scale, const ICalibration* calibration)
{
    StatisticsPause paused(MeasureManager());
    for (int i = 0; i < mChildren.Size(); ++i)
        mChildren[i]->_Calculate(scale, calibration);
}

void Assembly::_SaveChildren(archive::Archive& archive) const
{
    archive.EndLine();
    archive.Write(mChildren.Size());
    for (int i = 0; i < mChildren.Size(); ++i) {
        archive.EndLine();
        mChildren[i]->Save(archive);
    }
}

void Assembly::_LoadChildren(archive::Archive& archive)
{
    // The group spans several lines: each line must have been read whole before the next.
    bool whole = archive.EndRecord();
    archive.BeginRecord();
    int count = 0;
    archive.Read(count);
    if (!whole || count < 0 || count > kMaxStoredChildren || count > LinesLeft(archive)) {
        archive.Fail();
        return;
    }
    for (int i = 0; i < count; ++i) {
        whole = archive.EndRecord() && whole;
        archive.BeginRecord();
        uint32_t type = 0;
        archive.Read(type);
        if (Child* child = _AddChild())
            child->Load(archive);
    }
    if (!whole)
        archive.Fail();
}

// Child.

Assembly::Child::Child(Assembly* parent, IShape::eType type) : Child(parent, type, tools::container::array<point>())
{
}

Assembly::Child::Child(Assembly* parent, IShape::eType type, const tools::container::array<point>& points,
                       std::shared_ptr<const IFontProperty> labelModel)
    : Shape(type, nullptr, points, std::move(labelModel)), mParentAssembly(parent)
{
}

IShapeProperty* Assembly::Child::Property()
{
    return mParentAssembly->Property();
}

IShape* Assembly::Child::ParentMeasure()
{
    return mParentAssembly;
}

void Assembly::Child::_RenderMode(bool on)
{
    mRenderMode = on;
    mParentAssembly->_UpdateRenderMode(on);
}

bool Assembly::Child::CreateAdapter(tools::container::set<Adapter>& adapters)
{
    Plane* plane = MeasurePlaneOf(*this);
    for (int i = 0; i < mResults.Size(); ++i) {
        Adapter* kept = _KeptAdapter(i, plane);
        adapters.Add(kept ? kept : new Adapter(plane, mParentAssembly, this, mResults[i]));
    }
    return !mResults.IsEmpty();
}

base::Shape* Assembly::Child::_Plot(int index, const ability::IPlot::Param& param)
{
    base::Shape* result = Shape::_Plot(index, param);
    mParentAssembly->_UpdateChild(this, param.mScale, param.mStage);
    return result;
}

base::Shape* Assembly::Child::HitTest(const plain& p)
{
    return mParentAssembly->HitTest(p);
}

void Assembly::Child::Destroy()
{
    Assembly* parent = mParentAssembly;
    const bool last = parent->Children().Size() == 1;
    if (last) {
        // Both leave the selection now: once the parent has gone with this child, no
        // tracker may still lead to either.
        ClearTracker();
        mLabel.ClearTracker();
        parent->ClearTracker();
        parent->ResultLabel().ClearTracker();
    }
    parent->_RemoveChild(this, last);
    // This child is gone (and with last its parent too): nothing of either is touched.
}

void Assembly::Child::_ChildMove(const ability::IDrag::Param& param)
{
    const plain before = _AnchorPoint();
    if (mOnParallel) {
        if (mTracker)
            mTracker->Select(0);
        mParentAssembly->_TransformChild(this, param);
    } else {
        mParentAssembly->_MoveChild(this, param);
    }
    _Follow(param, before);
}

void Assembly::Child::_ChildTransform(const ability::IDrag::Param& param)
{
    const plain before = _AnchorPoint();
    mParentAssembly->_TransformChild(this, param);
    _Follow(param, before);
}

void Assembly::Child::_Follow(const ability::IDrag::Param& param, const plain& before)
{
    _UpdatePoint();
    _MoveLabel(param, before, _AnchorPoint());
    _Calculate(param.mScale, param.mCalibration);
}

}  // namespace zel::shape::measure
