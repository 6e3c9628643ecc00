/*
 * Creates and releases a set of default filters; both functions live here because the header only
 * declares the filter types, and unique_ptr needs them complete to delete them.
 */
#include "application/window/dialog/imaging/FilterDefaults.h"

#include "interface/filter/IBinFilter.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IColorFilter.h"
#include "interface/filter/IColorPickupFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/INoiseReductionFilter.h"

namespace zel::application::window::dialog::imaging {

FilterDefaults::FilterDefaults()
    : mColorAdjustment(new IColorAdjustmentFilter()),
      mNoiseReduction(new INoiseReductionFilter()),
      mEdge(new IEdgeFilter()),
      mColor(new IColorFilter()),
      mBin(new IBinFilter()),
      mColorPickup(new IColorPickupFilter())
{
}

FilterDefaults::~FilterDefaults()
{
    // Written out so that the release order stays the reverse of creation even if the members are
    // rearranged.
    mColorPickup.reset();
    mBin.reset();
    mColor.reset();
    mEdge.reset();
    mNoiseReduction.reset();
    mColorAdjustment.reset();
}

}  // namespace zel::application::window::dialog::imaging
