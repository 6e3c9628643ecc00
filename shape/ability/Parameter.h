#pragma once

#include "tools/graphic/pointd.h"

namespace zel {
class ICalibration;
}

namespace zel::shape::ability {

// What a shape needs to recompute itself after a withdrawn point or a change of zoom or
// calibration. Built where it is used; the calibration belongs to the view.
struct Parameter {
    const ICalibration* mCalibration = nullptr;  // may be null
    double mScale = -1.0;                        // the view's zoom
    tools::graphic::pointd mStage;               // XY-stage position
};

}  // namespace zel::shape::ability
