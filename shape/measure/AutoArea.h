#pragma once

#include <QPoint>

#include "shape/image/enclosed.h"
#include "shape/measure/Shape.h"
#include "tools/direct2d/wic.h"

namespace zel::shape::measure {

// The automatic area: one click; the pixels around the clicked one whose colour stays within the
// tolerance (gradation) of the clicked colour form a region whose outline is traced (smoothed on
// request) and becomes the shape's points. Results: the outline's length and the region's
// pixel count. The search runs again on the same seed whenever the shape is recalculated.
//
// Points: the traced outline, thinned, in view pixels. The seed is in image pixels.
// Ownership and coordinates as every measurement's. Threads: GUI thread; the search holds the
// shape controller's lock (re-entered) while it replaces the points, so that the drawing thread
// never sees them half replaced. The search keeps its picture copy and tracer between searches.
class AutoArea : public Shape {
public:
    explicit AutoArea(const ability::IPlot::Param& param);
    ~AutoArea() override;

    void Recalc() override;
    void Render(IPainter* painter) override;
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    bool IsProtrude() const override { return false; }
    void _UpdatePoint() override {}
    void _SetGrip() override {}
    base::Shape* _Plot(int index, const ability::IPlot::Param& param) override;
    void _Calculate(double scale, const ICalibration* calibration) override;
    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMax() const override { return 1; }

    int& Gradation() noexcept { return mGradation; }
    int& Smooth() noexcept { return mSmooth; }
    int Area() const noexcept { return mArea; }
    const QPoint& Seed() const noexcept { return mSeed; }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

protected:
    void _Search(double scale, const ICalibration* calibration, const tools::graphic::pointd& stage);

    int mGradation = 0;
    int mSmooth = 0;
    int mArea = -1;
    QPoint mSeed;
    tools::direct2d::wic mCopy;   // the view's picture cut to a multiple of 16 wide, reused
    image::enclosed mTracer;
};

}  // namespace zel::shape::measure
