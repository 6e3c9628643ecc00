#pragma once

namespace zel::imaging {

// An integer position in image pixels: x to the right, y downward, (0, 0) the top-left pixel.
// The edge walks return it; -1 in a coordinate means "nothing found".
struct point {
    int x = 0;
    int y = 0;

    friend bool operator==(const point&, const point&) = default;
};

}  // namespace zel::imaging
