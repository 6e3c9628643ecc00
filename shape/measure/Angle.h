#pragma once

#include "interface/container/array.h"
#include "shape/measure/PointDragShape.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::measure {

// The angle measurement: from three points (arm end, vertex, arm end; mode 3) or from two
// lines of two points each whose crossing is the vertex (mode 4); the small angle or, by
// option, the large one. Its one result is the angle in degrees, which neither zoom nor
// calibration change. Coordinates, ownership and threads as every measurement's.
class Angle : public PointDragShape {
public:
    // Two points at the parameter's point; mode and large flag as the measure setting says.
    explicit Angle(const ability::IPlot::Param& param);
    ~Angle() override = default;

    void Render(IPainter* painter) override;
    // The type, the record, the mode, the large flag.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    void _Calculate(double scale, const ICalibration* calibration) override;
    tools::direct2d::rectf _OutsideRect(float margin) override;

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMax() const override { return mMode; }

    int Mode() const noexcept { return mMode; }
    bool& Large() noexcept { return mLarge; }
    // Arm end 0, vertex, arm end 2; (0, 0) where not yet known or for parallel lines.
    const tools::container::array<tools::graphic::pointd>& DrawPoint() const noexcept { return mDrawPoint; }

    // 3 or 4 points; any other stored value is read as 3.
    static int _ValidMode(int mode) noexcept { return mode == 4 ? 4 : 3; }

protected:
    int mMode = 3;
    bool mLarge = false;
    tools::container::array<tools::graphic::pointd> mDrawPoint;
};

}  // namespace zel::shape::measure
