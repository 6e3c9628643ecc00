/*
 * Reduces noise with a median whose size follows from the level, run by RunKernel from the old
 * picture into a new one.
 */
#include "interface/filter/INoiseReductionFilter.h"

#include "imaging/filter/median.h"
#include "interface/filter/pixels.h"

namespace zel {

INoiseReductionFilter::INoiseReductionFilter() : KernelLevelFilter(eNoiseReduction) {}
INoiseReductionFilter::~INoiseReductionFilter() = default;

void INoiseReductionFilter::Exec(tools::direct2d::wic& image)
{
    const int size = _KernelSize();
    // Stops before RunKernel clones the picture: level 4 gives 0, level 2 gives 5.
    if (size == 0)
        return;
    filter_detail::RunKernel(image, [size](unsigned char* dst, unsigned char* src, int width, int height,
                                           int stride) {
        imaging::filter::median(dst, src, width, height, stride, size);
    });
}

}  // namespace zel
