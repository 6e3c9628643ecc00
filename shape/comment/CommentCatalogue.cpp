// Puts the constructors of the comment shapes into the shape factory's comment rows when the
// library is loaded.

#include "shape/comment/CommentCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/comment/Circle.h"
#include "shape/comment/Dot.h"
#include "shape/comment/Ellipse.h"
#include "shape/comment/Freeline.h"
#include "shape/comment/Line.h"
#include "shape/comment/Polygon.h"
#include "shape/comment/Polyline.h"
#include "shape/comment/Rectangle.h"
#include "shape/comment/Text.h"

namespace zel::shape::comment {

namespace {

using ability::IPlot;

// The type argument is there only to fit the creator signature. T's constructor takes just the
// plot parameters, so the type is dropped.
template <class T>
base::Shape* Make(IShape::eType, const IPlot::Param& param)
{
    return new T(param);
}

// Line and arrow share one class, so here the type must be passed on; the constructor picks the
// arrow's cap styles by it.
base::Shape* MakeLine(IShape::eType type, const IPlot::Param& param)
{
    return new Line(type, param);
}

}  // namespace

bool InstallCommentShapes()
{
    bool ok = base::InstallShapeCreator(IShape::eCommentLine, &MakeLine);
    // The &= evaluates its right side even after a failure, so one refused row does not keep the
    // later ones from being installed.
    ok &= base::InstallShapeCreator(IShape::eCommentArrow, &MakeLine);
    ok &= base::InstallShapeCreator(IShape::eCommentFreeline, &Make<Freeline>);
    ok &= base::InstallShapeCreator(IShape::eCommentPolyline, &Make<Polyline>);
    ok &= base::InstallShapeCreator(IShape::eCommentRectangle, &Make<Rectangle>);
    ok &= base::InstallShapeCreator(IShape::eCommentPolygon, &Make<Polygon>);
    ok &= base::InstallShapeCreator(IShape::eCommentCircle, &Make<Circle>);
    ok &= base::InstallShapeCreator(IShape::eCommentEllipse, &Make<Ellipse>);
    ok &= base::InstallShapeCreator(IShape::eCommentDot, &Make<Dot>);
    ok &= base::InstallShapeCreator(IShape::eCommentText, &Make<Text>);
    return ok;
}

namespace {

// Initialised for its side effect. The order against globals of other source files is unspecified,
// so no other global's initialiser may count on these rows.
const bool gCommentShapesInstalled = InstallCommentShapes();

}  // namespace

}  // namespace zel::shape::comment
