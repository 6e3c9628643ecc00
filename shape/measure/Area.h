#pragma once

#include "shape/measure/Polyline.h"

namespace zel::shape::measure {

// The area measurement: a polyline that is always closed, with a fill colour.
class Area : public Polyline {
public:
    explicit Area(const ability::IPlot::Param& param);
    ~Area() override = default;

};

}  // namespace zel::shape::measure
