#pragma once

#include <cstdint>
#include <optional>

#include <QPainterPath>

#include "interface/IShape.h"
#include "interface/container/array.h"
#include "shape/ability/ISelect.h"
#include "tools/direct2d/brush.h"
#include "tools/direct2d/path.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/arc.h"
#include "tools/graphic/pointd.h"

namespace zel {
class IPainter;
}

namespace zel::shape::archive {
class Archive;
}

namespace zel::shape::ability {
class IPlot;
class IMove;
class ITransform;
class IDestroy;
class INotify;
}  // namespace zel::shape::ability

namespace zel::shape::base {

class Plane;
class Tracker;

// The base of every shape: the type code and owned drawing record of IShape, the selection
// ability, the links to the plane that holds it and to its tracker while it is selected,
// three state flags, the hit-test margins and the drawing helpers the shapes share.
//
// Ownership: the plane's shape set owns the shape; the shape owns neither its plane nor its
// tracker (the selection owns trackers). Copies share the drawing record.
// Coordinates: those of the shape's points, which are the painter's coordinates when the
// shape draws (view pixels for comment and overlay shapes).
// Threads: no lock of its own; changed on the GUI thread and drawn on the view's render
// thread, both under the shape controller's lock.
class Shape : public IShape, public ability::ISelect {
public:
    using pointd = tools::graphic::pointd;
    using pointf = tools::direct2d::pointf;
    using brush = tools::direct2d::brush;
    using dash_style = tools::direct2d::dash_style;

    // Takes ownership of property (may be null), which loads the type's default at once.
    Shape(IShape::eType type, IShapeProperty* property);
    // A copy shares the record and takes the flags and the plane, but never the tracker: the
    // tracker marks its one shape, and a copy that took it would clear the original's
    // selection when it goes.
    Shape(const Shape& other);
    Shape& operator=(const Shape& other);
    // A shape destroyed while selected leaves its tracker without an owner.
    ~Shape() override;

    bool IsVisible() const override { return mVisible; }
    virtual void Render(IPainter* painter) = 0;
    // The type code, then the record. Derived shapes append their own values.
    virtual void Save(archive::Archive& archive) const;
    // The record only: whoever made the shape from the archive has read the type code.
    virtual void Load(archive::Archive& archive);
    virtual void Parent(Plane* plane) { mParent = plane; }
    // Whether the shape may leave the picture when the selection is dragged.
    virtual bool IsProtrude() const { return false; }

    virtual ability::IPlot* QueryInterfaceIPlot() { return nullptr; }
    virtual ability::ISelect* QueryInterfaceISelect() { return this; }
    virtual ability::IMove* QueryInterfaceIMove() { return nullptr; }
    virtual ability::ITransform* QueryInterfaceITransform() { return nullptr; }
    virtual ability::IDestroy* QueryInterfaceIDestroy() { return nullptr; }
    virtual ability::INotify* QueryInterfaceINotify() { return nullptr; }

    virtual void _UpdatePoint() = 0;
    virtual void _RenderMode(bool on) { mRenderMode = on; }

    // ISelect. HitTest stays for the concrete shapes.
    base::Tracker* _MakeTracker() override;
    void _UpdateTracker() override {}
    void _SetGrip() override {}

    Plane* Parent() const noexcept { return mParent; }
    bool IsConstruction() const noexcept { return mConstruction; }
    bool& Construction() noexcept { return mConstruction; }
    bool RenderMode() const noexcept { return mRenderMode; }
    bool& Visible() noexcept { return mVisible; }
    bool IsSelect() const noexcept { return mTracker != nullptr; }
    base::Tracker* Tracker() const noexcept { return mTracker; }
    void SetTracker(base::Tracker* tracker) noexcept { mTracker = tracker; }
    // Clears the current tracker's owner link, then this shape's link to it.
    void ClearTracker() noexcept;
    // A number no other shape of the process has had, copies included: what a posted
    // request names its shape by, so that a shape gone meanwhile is never reached.
    uint64_t Serial() const noexcept { return mSerial; }

    // A stroke for a dash style: none for solid (the target's default stroke), else flat
    // ends, square dash ends, miter joins with limit 10.
    static std::optional<tools::direct2d::stroke_style> _Stroke(dash_style dash);
    // Whether an arc is drawn as the large one of the two arcs between its ends: 180 degrees
    // or more.
    static bool _LargeArc(const tools::graphic::arc& arc) { return arc.Sweep() >= 180.0; }
    // One arc segment as a Qt path: from start clockwise on screen (y down) to end on a
    // circle of the radius, the large or the small of the two such arcs, closed by its chord
    // when closed. A radius too small for the ends grows to half their distance; equal ends
    // give no arc.
    static QPainterPath _ArcPath(const pointf& start, const pointf& end, float radius, bool large,
                                 bool closed);
    // Fills a fresh geometry with one polyline figure; nothing (not even opened) for no points.
    static void _Path(tools::direct2d::path& geometry, const tools::container::array<pointd>& points,
                      bool closed);

protected:
    // From the record's line width w: w / 2 + 5 for lines, w / 2 + 2 for boxes.
    float _HitTestMarginLine() const;
    float _HitTestMarginRect() const;

    // Lines across the part of the picture the view shows (the painter frame without a
    // camera view or presenter).
    void _DrawHorizontalLine(IPainter* painter, brush& b, const pointd& p, float width, dash_style dash);
    void _DrawVerticalLine(IPainter* painter, brush& b, const pointd& p, float width, dash_style dash);
    void _DrawInfinityLine(IPainter* painter, brush& b, const pointd& a, const pointd& b2, float width,
                           dash_style dash);
    // Moves the points of a line to the borders of the visible view: x only, y only, or with
    // both onto the top and bottom borders. Unchanged without a camera view or presenter, and
    // for a horizontal line with both flags (it meets neither border).
    void _ConvertInfinity(pointd& a, pointd& b, bool x, bool y) const;
    void _DrawArc(IPainter* painter, brush& b, const tools::graphic::arc& arc, float width,
                  dash_style dash, bool closed);
    // For box-shaped shapes: puts p1 left of and above p2, swapping the tracker's held grip so
    // that it stays on the corner under the mouse.
    void _NormalizeRect(pointd& p1, pointd& p2);

    // The visible view in the painter's coordinates; false without a camera view or presenter.
    bool _VisibleFrame(tools::direct2d::rectf& frame) const;

    base::Tracker* mTracker = nullptr;
    Plane* mParent = nullptr;
    bool mVisible = true;
    bool mConstruction = false;
    bool mRenderMode = true;

private:
    static uint64_t _NextSerial() noexcept;
    uint64_t mSerial = _NextSerial();  // not taken by copies or assignment
};

}  // namespace zel::shape::base
