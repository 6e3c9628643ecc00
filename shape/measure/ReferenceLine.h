#pragma once

#include "shape/ability/IMove.h"
#include "shape/ability/ITransform.h"
#include "shape/measure/Assembly.h"

namespace zel::shape::measure {

// What the distance groups share: a reference line given by the group's own points and one
// child per measured point, whose point 1 is the measured point and point 0 its projection on
// the reference line. The group's one item is the hidden child count; each child's item is
// its length. The group moves whole (its children's projections follow, the measured points
// stay), draws and hits its children, and keeps how a projection and a distance are taken to
// the concrete class.
//
// Ownership, coordinates and threads as every group's.
class ReferenceLine : public Assembly, public ability::IMove {
public:
    class Child;

    ability::IMove* QueryInterfaceIMove() override { return this; }
    void _UpdatePoint() override { _UpdateTracker(); }
    // The children's lengths, then the count.
    void _Calculate(double scale, const ICalibration* calibration) override;
    int PlotMax() const override { return -1; }
    int _OwnPoints() const override { return mOwnPoints; }

    // The reference line, then the children from the newest: a child is hit on its segment,
    // beside it (on its guide line or its caps) or on its label.
    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    void Render(IPainter* painter) override;

    // IMove: the reference line moves; the measured points stay.
    void Move(const ability::IDrag::Param& param) override;

    // The child's length between its projection a and its measured point b, in view pixels.
    virtual double _Distance(const tools::graphic::pointd& a, const tools::graphic::pointd& b) const = 0;
    // The child's measured point offset by the whole drag, then its projection again.
    void _TransformChild(Assembly::Child* child, const ability::IDrag::Param& param) override;

protected:
    ReferenceLine(IShape::eType type, IShapeProperty* property, const ability::IPlot::Param& param, int points);

    // Within margin of the reference line.
    virtual bool _HitReference(const tools::graphic::pointd& p, float margin) const = 0;
    // Whether p hits the child beside its segment; a hit on the guide line sets its
    // on-parallel flag.
    virtual bool _HitBeside(Child* child, const tools::graphic::pointd& p, float margin) = 0;
    // One child's segment and what goes with it (guide line, caps).
    virtual void _RenderChild(IPainter* painter, Child* child, brush& line, float width, dash_style dash) = 0;
    virtual void _RenderReference(IPainter* painter, brush& line, float width, dash_style dash) = 0;

    // Every child's projection after the reference line moved, with its grip.
    void _UpdateChildren(double scale, const tools::graphic::pointd& stage);
    // The group move after the own points were offset: points, label, children, results.
    void _FollowReference(const ability::IDrag::Param& param, const tools::graphic::pointd& before);
    Child* _ChildAt(int i) const;
    // The record with the children: type, record, then the children a line each.
    void _SaveWithChildren(archive::Archive& archive) const;
    void _LoadWithChildren(archive::Archive& archive);

    int mOwnPoints;
};

// A child of a distance group: two points, one length item, its label at the measured
// point, one grip on the measured point. Moved by its segment it slides along the reference
// line; moved by its guide line or its grip the measured point moves.
class ReferenceLine::Child : public Assembly::Child, public ability::IMove, public ability::ITransform {
public:
    Child(ReferenceLine* parent, IShape::eType type);

    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::ITransform* QueryInterfaceITransform() override { return this; }
    void _Calculate(double scale, const ICalibration* calibration) override;
    void _SetGrip() override;
    void _UpdateTracker() override;
    void Move(const ability::IDrag::Param& param) override { _ChildMove(param); }
    void Transform(const ability::IDrag::Param& param) override { _ChildTransform(param); }
};

}  // namespace zel::shape::measure
