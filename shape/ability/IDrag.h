#pragma once

#include "shape/ability/Parameter.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::ability {

// The common base of moving and reshaping.
class IDrag {
public:
    // One step of a drag.
    struct Param {
        Param() = default;
        Param(const tools::direct2d::sizef& drag, const tools::direct2d::sizef& size,
              const ICalibration* calibration, double scale, const tools::graphic::pointd& point,
              const tools::graphic::pointd& stage)
            : mDrag(drag), mSize(size), mCalibration(calibration), mScale(scale), mPoint(point),
              mStage(stage)
        {
        }

        tools::direct2d::sizef mDrag;  // the displacement of this step
        tools::direct2d::sizef mSize;  // the bounds of the drag
        const ICalibration* mCalibration = nullptr;
        double mScale = 0.0;
        tools::graphic::pointd mPoint{-1.0, -1.0};  // the mouse point; (-1, -1) without one
        tools::graphic::pointd mStage;
    };

    IDrag() = default;
    IDrag(const IDrag&) = default;
    IDrag& operator=(const IDrag&) = default;
    virtual ~IDrag() = default;
};

}  // namespace zel::shape::ability
