#pragma once

#include "interface/container/array.h"
#include "shape/base/Dot.h"
#include "shape/measure/PointDragShape.h"
#include "tools/graphic/circle.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::measure {

// The plus that marks a circle's centre, also each circle's of a circle distance: its half
// size in window pixels and its dot style.
inline constexpr int kCentreMarkerHalfSize = 8;
inline constexpr int kCentreMarkerStyle = 2;

// The circle measurement: circumference, radius, diameter and area of a circle given by its
// centre and a point on it (mode 2) or by three points on it (mode 3). Drawn with an optional
// centre marker, and with markers at the plotted points while it is made.
// Coordinates, ownership and threads as every measurement's.
class Circle : public PointDragShape {
public:
    // Two points at the parameter's point; mode and centre marker as the measure setting says.
    explicit Circle(const ability::IPlot::Param& param);
    ~Circle() override = default;

    void Render(IPainter* painter) override;
    // The type, the record, the mode.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    void _Calculate(double scale, const ICalibration* calibration) override;
    tools::direct2d::rectf _OutsideRect(float margin) override;

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMax() const override { return mMode; }

    int Mode() const noexcept { return mMode; }
    bool& DrawCenter() noexcept { return mDrawCenter; }
    const base::Dot& CenterDot() const noexcept { return mCenterDot; }
    // The figure: centre and a point on the circle (the arc: centre, start, end); all (0, 0)
    // until the figure is complete.
    const tools::container::array<tools::graphic::pointd>& DrawPoint() const noexcept { return mDrawPoint; }

    // 2 or 3 points; any other stored value is read as 3.
    static int _ValidMode(int mode) noexcept { return mode == 2 ? 2 : 3; }
    // Puts a marker's box at centre - (size + 0.5) .. centre + (size - 0.5).
    static void _PlaceDot(base::Dot& dot, const tools::graphic::pointd& centre);
    // The plus marker of half size 8 at every plotted point, as shapes under construction
    // show them.
    static void _RenderPlotMarkers(IPainter* painter, brush& b, const IShapeProperty& property,
                                   const tools::container::array<point>& points);
    // A circle's box in drawing coordinates, widened by margin on every side.
    static tools::direct2d::rectf _Box(const tools::graphic::circle& c, float margin);
    // Draws a circle with the record's width and dash.
    static void _DrawCircle(IPainter* painter, brush& b, const IShapeProperty& property,
                            const tools::graphic::circle& c);

protected:
    // For the arc: three points, no result items, an arc record bound to the arc's close
    // flag and to the centre-marker flag.
    Circle(IShape::eType type, bool& close, bool drawCenter, const ability::IPlot::Param& param);
    // What both constructors share after the record is made.
    void _Construct(int mode, bool drawCenter, int drawPoints, const ability::IPlot::Param& param);

    virtual void _UpdateCircle();
    virtual void _RenderCircle(IPainter* painter, brush& b, const IShapeProperty& property);
    // The centre marker and the construction markers, as the circle and the arc draw them.
    void _RenderMarkers(IPainter* painter, brush& b, const IShapeProperty& property);
    base::Shape* _HitTestCenter(const tools::graphic::pointd& p, float margin);

    int mMode = 3;
    bool mDrawCenter = true;
    base::Dot mCenterDot;
    tools::container::array<tools::graphic::pointd> mDrawPoint;
};

}  // namespace zel::shape::measure
