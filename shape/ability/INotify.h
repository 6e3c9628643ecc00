#pragma once

#include "shape/ability/Parameter.h"

namespace zel::shape::ability {

// Being told that the view's zoom or the calibration changed.
class INotify {
public:
    INotify() = default;
    INotify(const INotify&) = default;
    INotify& operator=(const INotify&) = default;
    virtual ~INotify() = default;

    virtual void ChangeScale(const Parameter&) {}
    virtual void ChangeCalibration(const Parameter&) {}
};

}  // namespace zel::shape::ability
