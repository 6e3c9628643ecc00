#pragma once

#include "shape/base/Dot.h"
#include "shape/comment/Shape.h"

namespace zel::shape::comment {

// The comment dot: one marker (circle, square, plus or cross) on one point; moved, not
// reshaped. Its option record refers to the marker's style and half size, so the shape
// cannot be copied. Coordinates: view pixels.
class Dot : public Shape {
public:
    // A circle of half size 8 at the click, whatever the defaults.
    explicit Dot(const IPlot::Param& param);
    Dot(const Dot&) = delete;
    Dot& operator=(const Dot&) = delete;
    ~Dot() override = default;

    int PlotMax() const override { return 1; }
    // The marker's box after a change of style or size.
    void Recalc() override;
    void Render(IPainter* painter) override;
    // The line fields, then style and half size.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    // The marker's box grown by half the line width and 2.
    base::Shape* HitTest(const pointd& p) override;
    void _UpdateTracker() override;
    void _SetGrip() override;

    const base::Dot& Marker() const noexcept { return mDot; }

private:
    base::Dot mDot;
};

}  // namespace zel::shape::comment
