#pragma once

#include "interface/IShape.h"
#include "interface/container/array.h"
#include "tools/direct2d/types.h"

namespace zel {
class ICalibration;
class ICameraView;
class IOutputItem;
}  // namespace zel

namespace zel::shape::base {

class Controller;
class Plane;
class Shape;

// What the shape controller and its selection ask of the measure plane beyond a plain plane:
// the work of its measure manager. The catalogue's measure plane derives from it besides
// Plane; the controller finds it with a dynamic_cast, and a measure plane without it (a
// plain Plane) simply has no manager to tell. Called under the controller's lock.
class IMeasureService {
public:
    IMeasureService() = default;
    IMeasureService(const IMeasureService&) = delete;
    IMeasureService& operator=(const IMeasureService&) = delete;
    virtual ~IMeasureService() = default;

    // Statistics on, recalculated, the measurements of plane (null: none) renumbered when
    // renumber, the view's lists brought up to date.
    virtual void Update(Plane* plane, bool renumber) = 0;
    // The statistics accumulation switch, off while a drag runs.
    virtual void Statistics(bool on) = 0;
    // The measure list's rows and the seven statistics rows, as sharing copies.
    virtual tools::container::array<IOutputItem*> MeasureList() = 0;
    virtual tools::container::array<IOutputItem*> StatisticsList() = 0;
    // After the automatic-count mode: every automatic count's results and particles
    // recomputed with the view's zoom and calibration.
    virtual void RefreshAutoCounts(double scale, const ICalibration* calibration) = 0;
    // Removes the particles of count whose area is not above (larger false) or not below
    // (larger true) the area of particle, and brings the count up to date.
    virtual void Recount(IShape* count, Shape* particle, bool larger) = 0;
    // The number of dots a manual count holds, where its plotting goes on when it resumes.
    virtual int DotCount(Shape* count) = 0;
};

// What the controller asks of an overlay plane beyond a plain plane. The catalogue's
// overlay plane derives from it besides Plane; a plain Plane in its place is left alone.
class IOverlayService {
public:
    IOverlayService() = default;
    IOverlayService(const IOverlayService&) = delete;
    IOverlayService& operator=(const IOverlayService&) = delete;
    virtual ~IOverlayService() = default;

    // Every overlay takes its start position for the window size.
    virtual void InitializePosition() = 0;
    // The window (view pixels) now has this size.
    virtual void ChangeViewSize(const tools::direct2d::sizef& view) = 0;
    // Draws every shape (all true) or only the shape at index, for the modes that edit one
    // overlay alone.
    virtual void Solo(bool all, int index) = 0;
};

// The four planes of a controller, in the order they are made.
enum class PlaneRole { eBack, eMeasure, eFront, eComment };

// Makes the plane of a role for a controller's view. The catalogue installs its maker when
// the library is loaded; without one the controller gets plain planes (overlay and measure
// planes of the base class, a ClipboardPlane for comments). The controller owns the plane.
using PlaneMaker = Plane* (*)(PlaneRole role, ICameraView* view, Controller* controller);

// Null puts the plain planes back. Installed before any view exists. Returns the maker it
// replaces, so that a stand-in can put it back.
PlaneMaker InstallPlaneMaker(PlaneMaker maker);
Plane* MakePlane(PlaneRole role, ICameraView* view, Controller* controller);

}  // namespace zel::shape::base
