#pragma once

#include "tools/direct2d/wic.h"

namespace zel::d3d10 {

class direct3d;

// A picture held by the render device for sampling. Made, filled and released on the render
// thread with the device's context current.
class texture2d {
public:
    texture2d() = default;
    texture2d(const texture2d&) = delete;
    texture2d& operator=(const texture2d&) = delete;
    virtual ~texture2d();

    // Copies the picture to the device, making the texture anew when its size changed. A
    // picture larger than the device takes is sent as a smoothly reduced copy. False for an
    // empty picture or a device without a context.
    bool Upload(direct3d& device, const tools::direct2d::wic& picture);
    virtual void Release(direct3d& device);

    unsigned int Id() const { return mId; }
    bool IsEmpty() const { return mId == 0; }
    // Whether the uploaded pixels carry premultiplied alpha.
    bool Premultiplied() const { return mPremultiplied; }

private:
    unsigned int mId = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mPremultiplied = false;
};

}  // namespace zel::d3d10
