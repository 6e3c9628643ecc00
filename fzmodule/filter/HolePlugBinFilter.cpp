#include "fzmodule/filter/HolePlugBinFilter.h"

#include <new>

#include "fzmodule/measure/holeplug.h"
#include "interface/filter/FilterCatalogue.h"

namespace zel::fzmodule::measure {

namespace {

IImageFilter* MakeHolePlug()
{
    return new (std::nothrow) HolePlugBinFilter();
}

// Its row of the filter catalogue, filled in when the library is loaded.
const bool gHolePlugInstalled = InstallFilterMaker(IImageFilter::eHolePlugBin, &MakeHolePlug);

}  // namespace

HolePlugBinFilter::HolePlugBinFilter() : IBinFilter() { mType = eHolePlugBin; }

HolePlugBinFilter::~HolePlugBinFilter() = default;

void HolePlugBinFilter::Exec(tools::direct2d::wic& image)
{
    // Exec has no result to hand back; a failed run keeps the picture it was given rather
    // than handing an empty one to the filters after it.
    const tools::direct2d::sizef size = image.Size();
    _Exec(image, tools::direct2d::rectf(0.0f, 0.0f, size.width - 1.0f, size.height - 1.0f));
}

bool HolePlugBinFilter::_Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& rect,
                              std::pmr::memory_resource* memory)
{
    if (image.IsEmpty())
        return false;
    return HolePlug(image, rect, mMin, mMax, mReverse, memory);
}

}  // namespace zel::fzmodule::measure
