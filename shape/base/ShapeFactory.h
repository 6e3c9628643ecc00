#pragma once

#include "interface/IShape.h"
#include "shape/ability/IPlot.h"

namespace zel::shape::base {

class Shape;

// Shapes made from their type codes. Each of the three groups has a table of the codes it
// makes; the shape catalogue puts the constructor of each class into its row when the
// library is loaded (InstallShapeCreator). A code outside the tables (0, the labels
// 0x100013, the children 0x100015 to 0x10001a, ...) or a row without a constructor gives
// null. The caller owns the shape made, and puts it into a plane.
//
// Threads: creators are installed before any view exists; lookups may run on any thread.

// A class's constructor in a row: made from the plot parameter of its first point, the type
// code telling apart the classes that serve several codes (the two automatic counts, the
// line and the arrow). Overlay shapes ignore the parameter.
using ShapeCreator = Shape* (*)(IShape::eType type, const ability::IPlot::Param& param);

// Puts a creator into the row of its code; false (nothing changed) for a code of no row.
// A null creator empties the row.
bool InstallShapeCreator(IShape::eType type, ShapeCreator creator);

// The shape of a code with a zero plot parameter (point (0, 0), no calibration, scale 0, no
// button, stage (0, 0)), dispatched by the code's group bit.
Shape* ShapeFactory(IShape::eType type);
// The groups' tables: comment codes 0x10001 to 0x1000a, measurement codes 0x100001 to
// 0x100011, overlay codes 0x1000001 to 0x1000006, 0x1000009 and 0x100000a.
Shape* CommentShapeFactory(IShape::eType type, const ability::IPlot::Param& param);
Shape* MeasureShapeFactory(IShape::eType type, const ability::IPlot::Param& param);
Shape* SystemShapeFactory(IShape::eType type);

}  // namespace zel::shape::base
