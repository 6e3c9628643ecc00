#pragma once

#include <cstdint>

namespace zel::tools::gdiplus {

// A pen: width in pixels and a colour 0xAARRGGBB.
class pen {
public:
    pen(float width, uint32_t argb) : mWidth(width), mColor(argb) {}
    float Width() const { return mWidth; }
    uint32_t Color() const { return mColor; }

private:
    float mWidth;
    uint32_t mColor;
};

// A solid brush of a colour 0xAARRGGBB.
class brush {
public:
    explicit brush(uint32_t argb) : mColor(argb) {}
    uint32_t Color() const { return mColor; }

private:
    uint32_t mColor;
};

}  // namespace zel::tools::gdiplus
