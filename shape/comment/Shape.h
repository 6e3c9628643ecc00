#pragma once

#include "shape/ability/IDestroy.h"
#include "shape/ability/IMove.h"
#include "shape/ability/IPlot.h"
#include "shape/base/NormalShape.h"

namespace zel::shape::comment {

// An annotation the user draws: plotted point by point, moved, deleted, copied and pasted.
// Comment shapes carry no measurement and answer no zoom or calibration notification.
//
// Coordinates: view pixels (the image window's pixels, origin top-left); the comment layer
// is drawn without a transform. Ownership: the comment plane owns its shapes; Destroy
// deletes the shape. Threads: as every shape, under the shape controller's lock.
class Shape : public base::NormalShape, public ability::IMove, public ability::IPlot,
              public ability::IDestroy {
public:
    Shape(IShape::eType type, IShapeProperty* property);
    Shape(const Shape&) = default;
    ~Shape() override = default;

    ability::IPlot* QueryInterfaceIPlot() override { return this; }
    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::IDestroy* QueryInterfaceIDestroy() override { return this; }

    // IPlot. An index past the last point appends, unless the class's limit is reached.
    base::Shape* Plot(int index, const IPlot::Param& param) override;
    base::Shape* EndCreate() override;
    void CancelPlot(const ability::Parameter& param) override;
    ability::IDestroy* QueryInterfaceIDestroyAsIPlot() override { return this; }

    // IMove: every point by the drag.
    void Move(const IDrag::Param& param) override;

    // IDestroy: out of the plane, which deletes the shape.
    void Destroy() override;

protected:
    // The line width of the record, 0 without one.
    float _Width() const;
    static pointf _F(const pointd& p) { return pointf(static_cast<float>(p.x), static_cast<float>(p.y)); }
};

}  // namespace zel::shape::comment
