/*
 * Turns a picture into a black and white mask of twice its width and height, marking the pixels
 * whose colour is close to that of a seed pixel. The seed gives a clamped range for each channel,
 * then one pass classifies every pixel and writes its result four times.
 */
#include "imaging/enclosed/binary.h"

#include <cstddef>

#include "imaging/edge/search.h"
#include "imaging/filter/guard.h"

namespace zel::imaging::enclosed {

void binary(unsigned char* mask, unsigned char* bits, int width, int height, int stride, unsigned char tolerance,
            int x, int y)
{
    if (!filter::detail::ValidPicture(mask, bits, width, height, stride) || x < 0 || y < 0 || x >= width ||
        y >= height) {
        return;
    }
    const unsigned char* seed = bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
    int lower[3], upper[3];
    for (int ch = 0; ch < 3; ++ch) {
        lower[ch] = seed[ch] - tolerance > 0 ? seed[ch] - tolerance : 0;
        upper[ch] = seed[ch] + tolerance < 255 ? seed[ch] + tolerance : 255;
    }
    const size_t maskRow = static_cast<size_t>(width) * 2;
    for (int j = 0; j < height; ++j) {
        const unsigned char* p = bits + static_cast<ptrdiff_t>(j) * stride;
        // Picture row j fills mask rows 2j and 2j + 1. At width 3 a mask row has 6 bytes, so row 2
        // starts at bytes 24 and 30.
        unsigned char* m0 = mask + maskRow * 2 * j;
        unsigned char* m1 = m0 + maskRow;
        for (int i = 0; i < width; ++i, p += 4) {
            unsigned char v;
            // The order matters: white and near black are settled before the band is asked. With a
            // black seed and tolerance 5, a pixel of 1, 1, 1 still gives 0, while 2, 2, 2 lies in
            // the band and gives 255.
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                v = 255;
            } else if (p[0] <= 1 && p[1] <= 1 && p[2] <= 1) {
                v = 0;
            } else {
                const bool inside = edge::band_inside(static_cast<unsigned char>(lower[0]),
                                                      static_cast<unsigned char>(upper[0]), p[0]) &&
                                    edge::band_inside(static_cast<unsigned char>(lower[1]),
                                                      static_cast<unsigned char>(upper[1]), p[1]) &&
                                    edge::band_inside(static_cast<unsigned char>(lower[2]),
                                                      static_cast<unsigned char>(upper[2]), p[2]);
                v = inside ? 255 : 0;
            }
            m0[2 * i] = m0[2 * i + 1] = m1[2 * i] = m1[2 * i + 1] = v;
        }
    }
}

}  // namespace zel::imaging::enclosed
