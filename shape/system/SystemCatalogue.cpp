// Puts the constructors of the overlays into the shape factory's overlay rows when the
// library is loaded.

#include "shape/system/SystemCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/system/Calendar.h"
#include "shape/system/CalibrationInfo.h"
#include "shape/system/Grid.h"
#include "shape/system/ImageInfo.h"
#include "shape/system/Line.h"
#include "shape/system/Rectangle.h"
#include "shape/system/Scale.h"
#include "shape/system/ScaleInfo.h"

namespace zel::shape::system {

namespace {

// Overlays take no plot parameter.
template <class T>
base::Shape* Make(IShape::eType, const ability::IPlot::Param&)
{
    // The caller receives a bare pointer and takes over ownership of the new overlay.
    return new T();
}

}  // namespace

// Registers one creator for each overlay type and returns true only if every registration
// succeeded.
bool InstallSystemShapes()
{
    bool ok = base::InstallShapeCreator(IShape::eSystemGrid, &Make<Grid>);
    // The &= does not short-circuit, so a failed registration does not keep the later overlays
    // from being installed.
    ok &= base::InstallShapeCreator(IShape::eSystemScale, &Make<Scale>);
    ok &= base::InstallShapeCreator(IShape::eSystemScaleInfo, &Make<ScaleInfo>);
    ok &= base::InstallShapeCreator(IShape::eSystemCalibrationInfo, &Make<CalibrationInfo>);
    ok &= base::InstallShapeCreator(IShape::eSystemImageInfo, &Make<ImageInfo>);
    ok &= base::InstallShapeCreator(IShape::eSystemCalendar, &Make<Calendar>);
    ok &= base::InstallShapeCreator(IShape::eSystemLine, &Make<Line>);
    ok &= base::InstallShapeCreator(IShape::eSystemRectangle, &Make<Rectangle>);
    return ok;
}

namespace {

// Exists for its initialiser, which makes the call during static initialisation. The order between
// source files is unspecified there, so InstallShapeCreator must not depend on another file's
// dynamically initialised globals.
const bool gSystemShapesInstalled = InstallSystemShapes();

}  // namespace

}  // namespace zel::shape::system
