#pragma once

#include <QImage>

#include <memory>

#include "tools/direct2d/types.h"

namespace zel::tools::direct2d {

// A bitmap made for drawing by a target (target::CreateBitmap): an unchanging snapshot of a
// picture's pixels. Copies share the snapshot; it may be drawn from any thread.
class image {
public:
    image() = default;
    explicit image(QImage pixels);

    bool IsEmpty() const { return !mImage || mImage->isNull(); }
    sizef Size() const;
    void Release() { mImage.reset(); }

    // The pixels, null when empty.
    const QImage* Image() const { return mImage.get(); }

private:
    std::shared_ptr<const QImage> mImage;
};

}  // namespace zel::tools::direct2d
