#include "interface/filter/INoiseReductionFilter.h"

#include "imaging/filter/median.h"
#include "interface/filter/pixels.h"

namespace zel {

INoiseReductionFilter::INoiseReductionFilter() : IImageFilter(eNoiseReduction, L"ノイズ低減") {}
INoiseReductionFilter::~INoiseReductionFilter() = default;

void INoiseReductionFilter::Exec(tools::direct2d::wic& image)
{
    // A size the kernels do not handle would write nothing into the new picture.
    if (mLevel < 1 || mLevel > kMaxLevel)
        return;
    const int size = 2 * mLevel + 1;
    filter_detail::RunKernel(image, [size](unsigned char* dst, unsigned char* src, int width, int height,
                                           int stride) {
        imaging::filter::median(dst, src, width, height, stride, size);
    });
}

tools::string INoiseReductionFilter::String() { return tools::string(_LevelString(mLevel)); }

}  // namespace zel
