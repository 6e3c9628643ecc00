#pragma once

#include <array>

#include "shape/base/Cap.h"
#include "shape/measure/PointDragShape.h"

namespace zel {
class ILineProperty;
}

namespace zel::shape::measure {

// The length measurement: the distance between two points, drawn as a line with the end
// caps of its record; moved whole or reshaped by either end. Coordinates, ownership and
// threads as every measurement's.
class Line : public PointDragShape {
public:
    // Both points at the parameter's point.
    explicit Line(const ability::IPlot::Param& param);
    ~Line() override = default;

    // Rebuilds the caps from the record (after a change of its styles); the length stays.
    void Recalc() override;
    void Render(IPainter* painter) override;
    void _UpdatePoint() override;
    void _Calculate(double scale, const ICalibration* calibration) override;

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMax() const override { return 2; }

    const base::Cap& Cap(int end) const { return mCap[end]; }
    bool IsAliased() const noexcept { return mAliased; }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

protected:
    ILineProperty* _LineProperty() const;
    void _UpdateCaps();

    std::array<base::Cap, 2> mCap;
    bool mAliased = false;
};

}  // namespace zel::shape::measure
