#pragma once

#include "shape/ability/IMove.h"
#include "shape/ability/ITransform.h"
#include "shape/measure/Shape.h"

namespace zel::shape::measure {

// A measurement whose figure is its plotted points alone: a drag moves them all, or the one
// under the held grip, and the label follows its anchor. Its _UpdatePoint and _Calculate
// bring the rest of it up to date. Coordinates, ownership and threads as every measurement's.
class PointDragShape : public Shape, public ability::IMove, public ability::ITransform {
public:
    using Shape::Shape;

    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::ITransform* QueryInterfaceITransform() override { return this; }
    void Move(const ability::IDrag::Param& param) override { _SimpleMove(param); }
    void Transform(const ability::IDrag::Param& param) override { _SimpleTransform(param); }
};

}  // namespace zel::shape::measure
