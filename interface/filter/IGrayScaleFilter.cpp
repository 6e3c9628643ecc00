/*
 * Turns a picture grey by handing the monotone kernel to RunKernel, which puts the result in the
 * original's place.
 */
#include "interface/filter/IGrayScaleFilter.h"

#include "imaging/filter/monotone.h"
#include "interface/filter/pixels.h"

namespace zel {

IGrayScaleFilter::IGrayScaleFilter() : IImageFilter(eGrayScale) {}
IGrayScaleFilter::~IGrayScaleFilter() = default;

void IGrayScaleFilter::Exec(tools::direct2d::wic& image)
{
    filter_detail::RunKernel(image, imaging::filter::monotone);
}

}  // namespace zel
