/*
 * Inverts the colours of a picture in place through the shared pixel walk.
 */
#include "interface/filter/IReverseColorFilter.h"

#include "interface/filter/pixels.h"

namespace zel {

IReverseColorFilter::IReverseColorFilter() : IImageFilter(eReverseColor) {}
IReverseColorFilter::~IReverseColorFilter() = default;

void IReverseColorFilter::Exec(tools::direct2d::wic& image)
{
    filter_detail::ForEachPixel(image, filter_detail::Whole(image), [](unsigned char* p, int, int) {
        // The difference stays within 0 to 255, so the cast loses nothing: 200 becomes 55.
        p[0] = static_cast<unsigned char>(255 - p[0]);
        p[1] = static_cast<unsigned char>(255 - p[1]);
        p[2] = static_cast<unsigned char>(255 - p[2]);
        p[3] = 255;
    });
}

}  // namespace zel
