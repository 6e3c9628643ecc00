#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

#include "tools/graphic/pixel_window.h"

namespace zel::tools::gdiplus {

// Results of drawing calls, kept as a target's last status (nothing throws).
enum class status : int { ok = 0, generic_error = 1, invalid_parameter = 2, out_of_memory = 3,
                          wrong_state = 8 };

// A 32-bit ARGB bitmap: bytes blue, green, red, alpha (straight alpha), rows top-down,
// (0, 0) the top-left pixel. Copies share the pixels. Used by one thread at a time.
class image {
public:
    class lock;

    image() = default;
    // A bitmap of the size filled with transparent black; an empty one when the size is not
    // positive or too large (status() tells).
    image(int width, int height);

    bool IsEmpty() const { return !mImage; }
    int Width() const { return mImage ? mImage->width() : 0; }
    int Height() const { return mImage ? mImage->height() : 0; }
    status Status() const { return mStatus; }

    // The Qt picture, null when empty.
    QImage* Image() const { return mImage.get(); }

private:
    std::shared_ptr<QImage> mImage;
    status mStatus = status::ok;
};

// Direct access to a bitmap's pixels while it lives (mode 1 read, 2 write, 3 both); an empty
// bitmap gives null bits and zero sizes.
class image::lock : public graphic::pixel_window {
public:
    lock(image& bitmap, int mode);
};

}  // namespace zel::tools::gdiplus
