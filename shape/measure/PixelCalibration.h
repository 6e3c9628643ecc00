#pragma once

#include "interface/ICalibration.h"
#include "interface/IUnit.h"

namespace zel::shape::measure {

// What turns a quantity measured on the shown picture into a calibrated one, taken from the
// view's calibration at the moment of measuring and passed whole: the unit, the resolution
// (units per pixel of the full-size picture) and the real-size ratio (full-size width over the
// shown width, 1 for a picture shown at its own size). A plain value, copied freely.
struct PixelCalibration {
    IUnit::eType unit = IUnit::pix;
    double resolution = 1.0;
    double ratio = 1.0;

    static PixelCalibration Of(const ICalibration& calibration)
    {
        return {calibration.Unit(), calibration.Resolution(), calibration.RealImageRatio()};
    }
};

}  // namespace zel::shape::measure
