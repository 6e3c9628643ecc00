#pragma once

#include "shape/measure/Circle.h"

namespace zel::shape::measure {

// The arc measurement: the arc from the first to the third plotted point through the second;
// its length (with the chord when closed), its radius and, when closed by its chord, the
// area between arc and chord.
class Arc : public Circle {
public:
    // Two points at the parameter's point; closed and centre marker as the setting says.
    explicit Arc(const ability::IPlot::Param& param);
    ~Arc() override = default;

    // The type, the record, the mode, the close flag.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _Calculate(double scale, const ICalibration* calibration) override;
    base::Shape* HitTest(const tools::graphic::pointd& p) override;

    bool& Close() noexcept { return mClose; }


protected:
    void _UpdateCircle() override;
    void _RenderCircle(IPainter* painter, brush& b, const IShapeProperty& property) override;
    tools::graphic::arc _Arc() const;

    bool mClose = true;
};

}  // namespace zel::shape::measure
