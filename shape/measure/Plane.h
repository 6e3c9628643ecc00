#pragma once

#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/measure/Manager.h"

namespace zel::shape::base {
class Controller;
}

namespace zel::shape::measure {

class NumberingData;

// The measurement layer of one view (kind 0): the measurement shapes with their manager of
// results, numbers, statistics and labels. Shape points are view pixels relative to the
// shown image's origin (image pixels times the zoom).
//
// Ownership: owned by the shape controller; owns its shapes (through the base) and its
// manager. The shapes go first when the plane goes, while the manager they leave still lives.
// Threads: under the shape controller's lock.
class Plane : public base::Plane, public base::IMeasureService {
public:
    Plane(ICameraView* view, base::Controller* controller);
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;
    ~Plane() override;

    // Binds the statistics, computes the image area and makes the plane's counters.
    void Initialize() override;
    // The base's removal, then a full update with renumbering when anything went.
    bool RemoveAll() override;
    // The size of the view's image.
    tools::direct2d::sizef Size() const override;
    // The mouse point relative to the shown image (the presenter's local point).
    tools::graphic::pointd Convert(const IMouseEvent* mouse) const override;
    Plane* QueryInterfaceMeasurePlane() override { return this; }
    // The shapes' recalibration, then statistics and lists.
    bool ChangeCalibration(double scale, const ICalibration* calibration) override;

    // The controller's view of the manager.
    void Update(base::Plane* plane, bool renumber) override;
    void Statistics(bool on) override { mManager.Statistics().Enable() = on; }
    tools::container::array<IOutputItem*> MeasureList() override { return mManager.MeasureList(); }
    tools::container::array<IOutputItem*> StatisticsList() override
    {
        return mManager.Statistics().List();
    }
    void RefreshAutoCounts(double scale, const ICalibration* calibration) override;
    void Recount(IShape* count, base::Shape* particle, bool larger) override;
    int DotCount(base::Shape* count) override;

    Manager& MeasureManager() noexcept { return mManager; }
    NumberingData* PlaneNumbering() const noexcept { return mNumberingData; }

private:
    Manager mManager;
    NumberingData* mNumberingData = nullptr;  // owned by the manager's numbering
};

}  // namespace zel::shape::measure
