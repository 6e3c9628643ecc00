#pragma once

// A block of six filters with their class defaults: colour adjustment, noise reduction, edge
// enhancement, colour, binarisation and colour pick-up, made in this order and destroyed in
// reverse. The imaging dialogs and the binarisation dialog each keep one for the process.

#include <memory>

namespace zel {
class IColorAdjustmentFilter;
class INoiseReductionFilter;
class IEdgeFilter;
class IColorFilter;
class IBinFilter;
class IColorPickupFilter;
}

namespace zel::application::window::dialog::imaging {

struct FilterDefaults {
    FilterDefaults();
    ~FilterDefaults();
    std::unique_ptr<IColorAdjustmentFilter> mColorAdjustment;
    std::unique_ptr<INoiseReductionFilter> mNoiseReduction;
    std::unique_ptr<IEdgeFilter> mEdge;
    std::unique_ptr<IColorFilter> mColor;
    std::unique_ptr<IBinFilter> mBin;
    std::unique_ptr<IColorPickupFilter> mColorPickup;
};

}  // namespace zel::application::window::dialog::imaging
