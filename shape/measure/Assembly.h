#pragma once

#include "interface/container/set.h"
#include "shape/ability/IDrag.h"
#include "shape/measure/Shape.h"
#include "tools/thread/critical.h"

namespace zel::shape::archive {
class Archive;
}

namespace zel::shape::measure {

// A group measurement: one parent shape with any number of children, each child one result
// of its own (point-to-line and reference-line distances, counts). The parent owns the
// children, makes one whenever the user plots beyond its own points, removes them one by one
// or all at once, passes zoom and calibration changes and recalculation on to them, and
// writes and reads them.
//
// Ownership: the plane owns the parent; the parent's child set owns the children, which are
// never in the plane. A child never outlives its parent.
// Coordinates: view pixels, as every measurement's.
// Threads: under the shape controller's lock; the guard is held by RemoveChildren alone.
class Assembly : public Shape {
public:
    class Child;

    Assembly(IShape::eType type, IShapeProperty* property);
    // The children go before the base (each leaves the manager as it goes).
    ~Assembly() override;

    // A child of the concrete class with this shape as its parent (not yet in the set).
    virtual Child* _CreateChild() = 0;
    // A child dragged by its body, and reshaped (dragged by its guide or its grip).
    virtual void _MoveChild(Child* child, const ability::IDrag::Param& param) = 0;
    virtual void _TransformChild(Child* child, const ability::IDrag::Param& param) = 0;
    // Recomputes the child's derived points from its plotted ones.
    virtual void _UpdateChild(Child* child, double scale, const tools::graphic::pointd& stage) = 0;
    // A child's render mode changed: the group's is the AND of all, off while it is selected.
    virtual void _UpdateRenderMode(bool on);
    // The child's adapters go, then the child; with last the whole group destroys itself
    // and nothing of either may be touched afterwards.
    virtual void _RemoveChild(Child* child, bool last);
    // Every child goes; the parent stays, recalculated, and the manager is brought up to date.
    virtual void RemoveChildren();
    // How many points the group itself has, placed by the first plot indices; every index
    // beyond them is a child. A class whose own points are fixed says how many, so that an
    // own point taken back while plotting is placed again rather than made a child.
    virtual int _OwnPoints() const { return mPoints.Size(); }

    // The group is drawn in render mode only when every child is.
    void _RenderMode(bool on) override;
    // Indices below the own points place them; every further index is one child, made when
    // it is reached, whose point 1 follows. Returns the child to select while plotting.
    base::Shape* _Plot(int index, const ability::IPlot::Param& param) override;

    // IPlot: the last child (or the group without children) is the one to select.
    base::Shape* EndCreate() override;
    // Takes back the newest child, or without children the last own point; nothing when
    // neither is left.
    void CancelPlot(const ability::Parameter& param) override;
    // IDestroy: the children, then the group.
    void Destroy() override;
    // INotify: the group, then every child.
    void ChangeScale(const ability::Parameter& parameter) override;
    void ChangeCalibration(const ability::Parameter& parameter) override;

    tools::container::set<Child>& Children() noexcept { return mChildren; }
    const tools::container::set<Child>& Children() const noexcept { return mChildren; }
    // The index of a child in creation order; -1 when it is not one of ours.
    int IndexOf(const Child* child) const;

    // The most children a record may hold: a stored count above it, or above what the rest
    // of the text can hold, is not a record of ours.
    static constexpr int kMaxStoredChildren = 100000;

protected:
    // Every child's _Calculate, with the statistics held back until the last one.
    void _RecalcChildren(double scale, const ICalibration* calibration);
    // Each child on a line of its own after the count.
    void _SaveChildren(archive::Archive& archive) const;
    // Reads the count and makes that many children; a count the text cannot hold fails the
    // record and makes none.
    void _LoadChildren(archive::Archive& archive);
    // Appends a new child and puts it into the plane's manager, which numbers it.
    Child* _AddChild();
    // The same for a child made already (owned from now on); null gives null.
    Child* _AddChild(Child* child);
    // Every child and its adapters go; the caller holds the guard or the group is going.
    void _DeleteChildren();

    tools::container::set<Child> mChildren{false, 10};
    tools::thread::critical mGuard;
};

// A child of a group measurement: a measurement with its own type, result items, number and
// label, but no drawing, record or hit test of its own; its parent draws and hits it, and
// owns its geometry rules.
//
// Ownership: owned by its parent's child set; the parent pointer is never null.
class Assembly::Child : public Shape {
public:
    Child(Assembly* parent, IShape::eType type);
    // With its points, which are known when it is made (a shared handle), and its label's
    // record copied from labelModel when first needed (made at once without one).
    Child(Assembly* parent, IShape::eType type, const tools::container::array<point>& points,
          std::shared_ptr<const IFontProperty> labelModel = nullptr);
    ~Child() override = default;

    // The parent's record: children share their parent's colours and widths.
    IShapeProperty* Property() override;
    IShape* ParentMeasure() override;
    Shape* ParentShape() override { return mParentAssembly; }
    // The parent draws its children.
    void Render(IPainter*) override {}
    void _UpdatePoint() override { _UpdateTracker(); }
    // Stores the child's own flag, then tells the parent.
    void _RenderMode(bool on) override;
    // One adapter per item, under the parent, so the lists sort children under it.
    bool CreateAdapter(tools::container::set<Adapter>& adapters) override;
    // The base's plotting, then the parent derives the child's other points.
    base::Shape* _Plot(int index, const ability::IPlot::Param& param) override;

    // ISelect: the parent's hit test, which names the child that was hit.
    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    // IPlot: never plotted by the controller.
    int PlotMin() const override { return 0; }
    int PlotMax() const override { return 0; }
    // IDestroy: out of the parent; the only child takes the parent with it.
    void Destroy() override;

    Assembly* ParentAssembly() const noexcept { return mParentAssembly; }
    // The last hit test found the child on its guide line rather than on its segment.
    bool& OnParallel() noexcept { return mOnParallel; }
    bool IsOnParallel() const noexcept { return mOnParallel; }
    // The child's label under p (for the parent's hit test); null when hidden or missed.
    base::Shape* LabelHitTest(const tools::graphic::pointd& p) { return _HitTestLabel(p); }

protected:
    // The child moves of the classes that offer them: by the guide line the parent reshapes
    // it, else the parent moves it; then the points, the label and the result follow.
    void _ChildMove(const ability::IDrag::Param& param);
    void _ChildTransform(const ability::IDrag::Param& param);
    // The adapter of result i made in room the child keeps for it, or null: then CreateAdapter
    // makes one on the heap.
    virtual Adapter* _KeptAdapter(int, Plane*) { return nullptr; }

    Assembly* mParentAssembly;
    bool mOnParallel = false;

private:
    void _Follow(const ability::IDrag::Param& param, const tools::graphic::pointd& before);
};

}  // namespace zel::shape::measure
