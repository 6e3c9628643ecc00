/*
 * Builds a Gaussian kernel, turns it into an unsharp mask and runs it over the picture, the kernel
 * size coming from the level.
 */
#include "interface/filter/IEdgeFilter.h"

#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"
#include "interface/filter/pixels.h"

namespace zel {

IEdgeFilter::IEdgeFilter() : KernelLevelFilter(eEdge) {}
IEdgeFilter::~IEdgeFilter() = default;

void IEdgeFilter::Exec(tools::direct2d::wic& image)
{
    // A size of 0 means the level has no kernel, so the picture stays untouched.
    const int size = _KernelSize();
    if (size == 0)
        return;
    imaging::filter::matrix kernel;
    kernel.Gaussian(size, 1.0f);
    kernel.Unsharp(1.0f);
    filter_detail::RunKernel(image, [&kernel](unsigned char* dst, unsigned char* src, int width, int height,
                                              int stride) {
        imaging::filter::gaussian(dst, src, width, height, stride, kernel);
    });
}

}  // namespace zel
