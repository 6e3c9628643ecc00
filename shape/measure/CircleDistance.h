#pragma once

#include <array>

#include "interface/container/array.h"
#include "shape/base/Dot.h"
#include "shape/measure/PointDragShape.h"
#include "tools/graphic/circle.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::measure {

// The distance between two circles, each given by three points on it (six clicks): centre to
// centre, or by option the gap between the circles along the line of their centres. Drawn
// with both circles, optional centre markers and the measured segment.
// Coordinates, ownership and threads as every measurement's.
class CircleDistance : public PointDragShape {
public:
    // Two points at the parameter's point; both flags as the measure setting says.
    explicit CircleDistance(const ability::IPlot::Param& param);
    ~CircleDistance() override = default;

    void Render(IPainter* painter) override;
    // The type, the record, both flags, then style and size of each centre marker.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    void _Calculate(double scale, const ICalibration* calibration) override;
    tools::direct2d::rectf _OutsideRect(float margin) override;

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMax() const override { return 6; }

    bool& CenterToCenter() noexcept { return mCenterToCenter; }
    bool& DrawCenter() noexcept { return mDrawCenter; }
    const base::Dot& CenterDot(int i) const noexcept { return mCenterDot[i]; }
    // Centre of circle 0, a point on it, centre of circle 1, a point on it; (0, 0) until
    // the circle's three points are plotted.
    const tools::container::array<tools::graphic::pointd>& DrawPoint() const noexcept { return mDrawPoint; }
    tools::graphic::circle CircleOf(int i) const;
    // The measured segment: the centres, or the two points across the gap.
    std::pair<tools::graphic::pointd, tools::graphic::pointd> Segment() const;

protected:
    bool mCenterToCenter = true;
    bool mDrawCenter = true;
    std::array<base::Dot, 2> mCenterDot;
    tools::container::array<tools::graphic::pointd> mDrawPoint;
};

}  // namespace zel::shape::measure
