#pragma once

#include "interface/container/array.h"
#include "shape/base/Shape.h"

namespace zel::shape::base {

// A shape whose geometry is a list of points in the coordinates of the shape (view pixels
// for comment and overlay shapes); one grip per point while it is selected.
// Copies share the point array (its body is reference-counted).
class NormalShape : public Shape {
public:
    NormalShape(IShape::eType type, IShapeProperty* property) : Shape(type, property) {}
    NormalShape(const NormalShape&) = default;
    NormalShape& operator=(const NormalShape&) = default;
    ~NormalShape() override = default;

    // The type code, the record, the point count and each point.
    void Save(archive::Archive& archive) const override;
    // The record, the point count and the points. A count that is negative or larger than
    // the fields left in the record fails the record and leaves no points.
    void Load(archive::Archive& archive) override;

    // The bounding rectangle of the points grown by margin.
    virtual tools::direct2d::rectf _OutsideRect(float margin);

    // One grip per point, each on its point.
    void _UpdateTracker() override;
    void _SetGrip() override;

    tools::container::array<pointd>& Points() noexcept { return mPoints; }
    const tools::container::array<pointd>& Points() const noexcept { return mPoints; }

protected:
    tools::container::array<pointd> mPoints;
};

}  // namespace zel::shape::base
