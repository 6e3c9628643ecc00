#pragma once

#include "interface/container/array.h"
#include "shape/measure/PointDragShape.h"
#include "tools/graphic/pointd.h"

namespace zel {
class IRectProperty;
}

namespace zel::shape::measure {

// The length of a chain of plotted points and, when the chain is closed, the area it
// encloses. The area is the number of picture pixels whose centre lies inside the outline, so
// it does not depend on the zoom at which it is drawn or recalculated.
// Plotted by press and drag: a press fixes the last point, its release appends the next one,
// which then follows the pointer; the creation ends on a double-click.
// Coordinates, ownership and threads as every measurement's.
class Polyline : public PointDragShape {
public:
    // One point at the parameter's point; closed as the measure setting says.
    explicit Polyline(const ability::IPlot::Param& param);
    ~Polyline() override = default;

    void Render(IPainter* painter) override;
    // The type, the record, the close flag; the points are not part of it.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override { _UpdateTracker(); }
    void _Calculate(double scale, const ICalibration* calibration) override;

    base::Shape* HitTest(const tools::graphic::pointd& p) override;

    base::Shape* Plot(int index, const ability::IPlot::Param& param) override;
    int PlotMin() const override { return 2; }
    int PlotMax() const override { return -1; }
    base::Shape* EndCreate() override;
    // Takes back the points added since the last press; nothing when no press is left.
    void CancelPlot(const ability::Parameter& param) override;

    bool IsClose() const noexcept { return mClose; }
    bool& Close() noexcept { return mClose; }

    // The pixels whose centre lies inside the polygon through the points (in picture pixels;
    // the figure closed from the last point to the first, inside by the even-odd rule), so
    // a square of side a on pixel corners counts a * a. A centre on a left or top edge
    // counts, one on a right or bottom edge does not. 0 for fewer than three points.
    static int _CountFilledPixels(const tools::container::array<tools::graphic::pointd>& points);

protected:
    // For the area: a box record of the type's defaults, always closed.
    Polyline(IShape::eType type, IRectProperty* property, bool close, const ability::IPlot::Param& param);

    const IRectProperty* _RectProperty() const;

    bool mClose = true;
    tools::container::array<int> mPressMarks;  // point count at each press during creation
    bool mPressed = false;
    bool mDragged = false;

private:
    // The first point, the closing rule and the results, for both constructors.
    void _Begin(bool close, const ability::IPlot::Param& param);
};

}  // namespace zel::shape::measure
