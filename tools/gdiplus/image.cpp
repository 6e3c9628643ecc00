#include "tools/gdiplus/image.h"

namespace zel::tools::gdiplus {

namespace {
// As for the pictures of the drawing layer: a 10000 x 10000 bitmap fits.
constexpr int64_t kMaxBytes = int64_t(400) * 1024 * 1024;
}  // namespace

image::image(int width, int height) {
    if (width < 1 || height < 1 || int64_t(width) * height * 4 > kMaxBytes) {
        mStatus = status::invalid_parameter;
        return;
    }
    QImage pixels(width, height, QImage::Format_ARGB32);
    if (pixels.isNull()) {
        mStatus = status::out_of_memory;
        return;
    }
    pixels.fill(Qt::transparent);
    mImage = std::make_shared<QImage>(std::move(pixels));
}

image::lock::lock(image& bitmap, int mode) {
    if (mode < 1 || mode > 3 || bitmap.IsEmpty()) return;
    _Take(*bitmap.Image());
}

}  // namespace zel::tools::gdiplus
