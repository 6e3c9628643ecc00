#pragma once

namespace zel::fzmodule {

// A pixel rectangle whose four sides are all inclusive: width = right - left + 1.
// Image pixels, (0, 0) the top-left pixel, y growing downward.
struct Rect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool IsEmpty() const { return right < left || bottom < top; }
};

// A width and height in pixels.
struct Size {
    int cx = 0;
    int cy = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace zel::fzmodule
