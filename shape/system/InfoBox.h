#pragma once

#include "shape/system/Shape.h"

namespace zel::shape::system {

// The base of the information boxes (date stamp, picture and calibration information, the
// scale bar's length text): a box whose grips are its corners, whose place the next box of
// its kind takes as its default. Coordinates: view pixels.
class InfoBox : public Shape {
public:
    using Shape::Shape;

    void _UpdatePoint() override { _UpdateTracker(); }
    void _UpdateTracker() override { _UpdateBoxTracker(); }
    void _SetGrip() override { _SetBoxGrip(); }

    // The box's place and its kind's settings into the defaults, and back.
    virtual void _SaveDefault() = 0;
    virtual void _LoadDefault() = 0;
};

}  // namespace zel::shape::system
