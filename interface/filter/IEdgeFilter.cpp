#include "interface/filter/IEdgeFilter.h"

#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"
#include "interface/filter/pixels.h"

namespace zel {

IEdgeFilter::IEdgeFilter() : IImageFilter(eEdge, L"エッジ強調") {}
IEdgeFilter::~IEdgeFilter() = default;

void IEdgeFilter::Exec(tools::direct2d::wic& image)
{
    // A size the kernels do not handle would write nothing into the new picture.
    if (mLevel < 1 || mLevel > kMaxLevel)
        return;
    imaging::filter::matrix kernel;
    kernel.Gaussian(2 * mLevel + 1, 1.0f);
    kernel.Unsharp(1.0f);
    filter_detail::RunKernel(image, [&kernel](unsigned char* dst, unsigned char* src, int width, int height,
                                              int stride) {
        imaging::filter::gaussian(dst, src, width, height, stride, kernel);
    });
}

tools::string IEdgeFilter::String() { return tools::string(_LevelString(mLevel)); }

}  // namespace zel
