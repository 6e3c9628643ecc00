#pragma once

#include "interface/container/set.h"
#include "shape/ability/Parameter.h"
#include "shape/base/Shape.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

namespace zel {
class ICameraView;
class ICalibration;
class IMouseEvent;
class IPainter;
}  // namespace zel

namespace zel::shape::measure {
class Plane;
}

namespace zel::shape::archive {
class Archive;
}

namespace zel::shape::base {

class Tracker;

// A drawing layer of one image view: an ordered set of shapes (first drawn first, the last
// on top), drawn, hit-tested, reordered and written to and read from the text archive.
//
// Ownership: the set owns its shapes (removing one deletes it) and is shared by copies of
// the plane; the camera view is the view's, not owned.
// Threads: no lock of its own; used under the shape controller's lock.
class Plane {
public:
    enum eType { eMeasure = 0, eSystem = 1, eComment = 2 };

    Plane(eType kind, ICameraView* view);
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;
    virtual ~Plane() = default;

    virtual void Initialize() {}
    // Every visible shape, first to last, when the plane is visible.
    virtual void Render(IPainter* painter);
    // Whether Render would draw any shape now.
    virtual bool Shows() const;
    // Brings the selected shapes of this plane to the top (front) or the bottom, in the order
    // of the selection's trackers. Always true.
    virtual bool ZOrder(tools::container::set<Tracker>& selection, bool front);
    // Takes ownership of shape and puts it on top; nothing for null.
    virtual void Add(Shape* shape);
    // Destroys every shape that can be destroyed; true when any was.
    virtual bool RemoveAll();
    // The view's window size; needs a camera view.
    virtual tools::direct2d::sizef Size() const;
    // The mouse event's current point.
    virtual tools::graphic::pointd Convert(const IMouseEvent* mouse) const;
    virtual measure::Plane* QueryInterfaceMeasurePlane() { return nullptr; }
    // To every shape that has the notify ability; true when any was told.
    virtual bool ChangeScale(const ability::Parameter& parameter);
    // The same for a calibration change. The measure plane adds the update of its manager.
    virtual bool ChangeCalibration(double scale, const ICalibration* calibration);

    const tools::container::set<Shape>& List() const noexcept { return mShapes; }
    eType Type() const noexcept { return mKind; }
    bool& Visible() noexcept { return mVisible; }
    tools::graphic::pointd XyStagePos() const { return mStage; }
    ICameraView* CameraView() const noexcept { return mView; }
    // Null without a camera view.
    const ICalibration* Calibration() const;
    // The presenter's zoom; -1 without a camera view or presenter.
    double Scale() const;

    // The topmost visible shape that the mouse hits (or a child it answers with); null when
    // the plane is hidden or nothing is hit.
    Shape* HitTest(const IMouseEvent* mouse);

    // Every shape, one record a line.
    void Save(archive::Archive& archive) const;
    // Reads records until the archive is used up; each becomes a shape on top of this plane
    // (added before it reads its fields, so that it knows its plane)
    // and, when loaded is given (a non-owning set), is listed there too. A record whose type
    // makes no shape, or that is cut short or malformed, is skipped whole and adds nothing.
    void Load(archive::Archive& archive, tools::container::set<Shape>* loaded);

protected:
    eType mKind;
    tools::container::set<Shape> mShapes;
    bool mVisible = true;
    ICameraView* mView;
    tools::graphic::pointd mStage;
};

}  // namespace zel::shape::base
