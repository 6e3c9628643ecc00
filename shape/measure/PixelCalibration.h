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
    // The same with the resolution in another unit (ICalibration::Resolution(unit)).
    static PixelCalibration Of(const ICalibration& calibration, IUnit::eType in)
    {
        return {in, calibration.Resolution(in), calibration.RealImageRatio()};
    }

    // A length of shown-picture pixels in the unit: x resolution, x ratio.
    double Length(double pixels) const
    {
        const double value = pixels * resolution;
        return ratio == 1.0 ? value : value * ratio;
    }
    // An area of shown-picture pixels in the unit squared: x resolution^2, x ratio^2.
    double Area(double pixels) const
    {
        const double value = pixels * resolution * resolution;
        return ratio == 1.0 ? value : value * (ratio * ratio);
    }
};

}  // namespace zel::shape::measure
