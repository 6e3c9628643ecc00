#pragma once

#include "shape/measure/ReferenceLine.h"

namespace zel::shape::measure {

// The axis-parallel distances of any number of points from one axis-parallel reference line
// through the group's single point, which spans the whole view as the children's guide lines
// do. The line is moved, never reshaped; a child grabbed on its segment slides along the
// line, on its guide line or grip its measured point moves.
class AxisLine : public ReferenceLine {
public:
    int PlotMin() const override { return 2; }

    // Along the reference line: x for a horizontal line, y for a vertical one.
    bool IsHorizontal() const noexcept { return mHorizontal; }
    double _Distance(const tools::graphic::pointd& a, const tools::graphic::pointd& b) const override;
    void _UpdateChild(Assembly::Child* child, double scale, const tools::graphic::pointd& stage) override;
    // Both points slide by the drag's part along the reference line.
    void _MoveChild(Assembly::Child* child, const ability::IDrag::Param& param) override;

protected:
    AxisLine(IShape::eType type, const ability::IPlot::Param& param, bool horizontal);

    // The distance across the reference line (or a guide line) between two points.
    double _Across(const tools::graphic::pointd& a, const tools::graphic::pointd& b) const;
    bool _HitReference(const tools::graphic::pointd& p, float margin) const override;
    bool _HitBeside(ReferenceLine::Child* child, const tools::graphic::pointd& p, float margin) override;
    void _RenderChild(IPainter* painter, ReferenceLine::Child* child, brush& line, float width,
                      dash_style dash) override;
    void _RenderReference(IPainter* painter, brush& line, float width, dash_style dash) override;
    // A line across the view through p, along the reference line, drawn aliased.
    void _DrawAcross(IPainter* painter, brush& line, const tools::graphic::pointd& p, float width, dash_style dash);

    bool mHorizontal;
};

// A horizontal reference line; each child gives the vertical distance of its point. Written
// without its children.
class XLine : public AxisLine {
public:
    class Child : public ReferenceLine::Child {
    public:
        explicit Child(XLine* parent) : ReferenceLine::Child(parent, IShape::eMeasureXLineChild) {}
    };

    explicit XLine(const ability::IPlot::Param& param) : AxisLine(IShape::eMeasureXLine, param, true) {}
    Assembly::Child* _CreateChild() override { return new Child(this); }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);
};

// A vertical reference line; each child gives the horizontal distance of its point. Written
// with its children.
class YLine : public AxisLine {
public:
    class Child : public ReferenceLine::Child {
    public:
        explicit Child(YLine* parent) : ReferenceLine::Child(parent, IShape::eMeasureYLineChild) {}
    };

    explicit YLine(const ability::IPlot::Param& param) : AxisLine(IShape::eMeasureYLine, param, false) {}
    Assembly::Child* _CreateChild() override { return new Child(this); }
    void Save(archive::Archive& archive) const override { _SaveWithChildren(archive); }
    void Load(archive::Archive& archive) override { _LoadWithChildren(archive); }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);
};

}  // namespace zel::shape::measure
