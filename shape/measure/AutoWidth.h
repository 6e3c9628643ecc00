#pragma once

#include "shape/ability/IMove.h"
#include "shape/ability/ITransform.h"
#include "shape/measure/Shape.h"

namespace zel::shape::measure {

// The automatic width: from the clicked pixel the picture is walked in two opposite directions
// to the first pixels whose colour leaves the band of the tolerance (gradation) around the
// clicked colour; the distance between those two edge points is the width. Mode 0 walks the
// row, mode 1 the column, mode 2 the line the user draws with a second point. The search runs
// again whenever the shape is moved, reshaped or recalculated.
//
// Points: the seed points (one, two in mode 2), then the two edge points of the last search.
// A walk that reaches the border ends on the border pixel.
// Coordinates, ownership and threads as every measurement's (view pixels; GUI thread under
// the controller's lock); the view's picture is read while locked for reading.
class AutoWidth : public Shape, public ability::IMove, public ability::ITransform {
public:
    explicit AutoWidth(const ability::IPlot::Param& param);
    ~AutoWidth() override = default;

    void Recalc() override;
    void Render(IPainter* painter) override;
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    bool IsProtrude() const override { return false; }
    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::ITransform* QueryInterfaceITransform() override { return this; }
    void _UpdatePoint() override;
    base::Shape* _Plot(int index, const ability::IPlot::Param& param) override;
    void _Calculate(double scale, const ICalibration* calibration) override;

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    // One grip per seed point.
    void _SetGrip() override;
    int PlotMax() const override { return mMode == 2 ? 2 : 1; }

    void Move(const ability::IDrag::Param& param) override;
    void Transform(const ability::IDrag::Param& param) override;

    int& Mode() noexcept { return mMode; }
    int& Gradation() noexcept { return mGradation; }
    bool IsAliased() const noexcept { return mAliased; }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

protected:
    // The search from the seeds, then the results.
    void _Research(double scale, const ICalibration* calibration);
    // Cuts the points back to the seeds and appends the two edge points found.
    void _SearchEdges(double scale, const ICalibration* calibration, const tools::graphic::pointd& stage);
    int _Seeds() const { return mMode == 2 ? 2 : 1; }

    int mMode = 0;
    int mGradation = 0;
    bool mAliased = false;
};

}  // namespace zel::shape::measure
