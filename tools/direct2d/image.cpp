/*
 * Holds a picture's pixels in shared read-only storage; an empty image reports a
 * default-constructed size.
 */
#include "tools/direct2d/image.h"

namespace zel::tools::direct2d {

image::image(QImage pixels) : mImage(std::make_shared<const QImage>(std::move(pixels))) {}

sizef image::Size() const {
    if (IsEmpty()) return sizef();
    return sizef(static_cast<float>(mImage->width()), static_cast<float>(mImage->height()));
}

}  // namespace zel::tools::direct2d
