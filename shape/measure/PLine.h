#pragma once

#include <array>

#include "shape/base/Cap.h"
#include "shape/measure/ReferenceLine.h"

namespace zel {
class ILineProperty;
}

namespace zel::shape::measure {

// The perpendicular distances of any number of points from one straight reference line: two
// clicks place the line, every further click one measured point, which becomes a child with
// its distance from the line. The children's feet lie on the line; the line can be moved
// whole or reshaped by either end. Both classes share all geometry; they differ in record,
// drawing, hit test and what they write.
class PointLine : public ReferenceLine, public ability::ITransform {
public:
    ability::ITransform* QueryInterfaceITransform() override { return this; }
    int PlotMin() const override { return 3; }

    // The point of the reference line nearest to q; (q.x, a.y) for a line of no length, so
    // its distances are vertical.
    tools::graphic::pointd Foot(const tools::graphic::pointd& q) const;
    double _Distance(const tools::graphic::pointd& a, const tools::graphic::pointd& b) const override;
    void _UpdateChild(Assembly::Child* child, double scale, const tools::graphic::pointd& stage) override;
    // The child slides along the reference line; its distance stays.
    void _MoveChild(Assembly::Child* child, const ability::IDrag::Param& param) override;

    // ITransform: the end under the held grip moves; the children's feet follow.
    void Transform(const ability::IDrag::Param& param) override;

    // True when the reference line's two points coincide (as single-precision points).
    bool IsDegenerate() const;

protected:
    PointLine(IShape::eType type, IShapeProperty* property, const ability::IPlot::Param& param);

    bool _HitReference(const tools::graphic::pointd& p, float margin) const override;
    void _RenderReference(IPainter* painter, brush& line, float width, dash_style dash) override;
};

// Draws through every measured point a guide line parallel to the reference line; a child
// grabbed on its guide line is reshaped, on its segment it slides.
class PLine : public PointLine {
public:
    class Child : public ReferenceLine::Child {
    public:
        explicit Child(PLine* parent) : ReferenceLine::Child(parent, IShape::eMeasurePLineChild) {}
    };

    explicit PLine(const ability::IPlot::Param& param);

    void Save(archive::Archive& archive) const override { _SaveWithChildren(archive); }
    void Load(archive::Archive& archive) override { _LoadWithChildren(archive); }
    Assembly::Child* _CreateChild() override { return new Child(this); }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

protected:
    bool _HitBeside(ReferenceLine::Child* child, const tools::graphic::pointd& p, float margin) override;
    void _RenderChild(IPainter* painter, ReferenceLine::Child* child, brush& line, float width,
                      dash_style dash) override;
};

// Draws instead end caps on every distance segment, from its line record.
class VLine : public PointLine {
public:
    class Child : public ReferenceLine::Child {
    public:
        explicit Child(VLine* parent) : ReferenceLine::Child(parent, IShape::eMeasureVLineChild) {}
    };

    explicit VLine(const ability::IPlot::Param& param);

    // Rebuilds the caps from the record (after a change of its styles).
    void Recalc() override { _UpdateCaps(); }
    void _UpdatePoint() override;
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    Assembly::Child* _CreateChild() override { return new Child(this); }

    const base::Cap& Cap(int end) const { return mCap[end]; }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

protected:
    bool _HitBeside(ReferenceLine::Child* child, const tools::graphic::pointd& p, float margin) override;
    void _RenderChild(IPainter* painter, ReferenceLine::Child* child, brush& line, float width,
                      dash_style dash) override;
    ILineProperty* _LineProperty() const;
    // The styles from the record; the caps on the reference line's ends.
    void _UpdateCaps();
    // A cap's style, with the outline size it needs.
    void _Style(int end, int style);
    // Both caps on a child's segment: cap 0 at its foot, cap 1 at its measured point.
    void _CapsOn(ReferenceLine::Child* child);

    std::array<base::Cap, 2> mCap;
};

}  // namespace zel::shape::measure
