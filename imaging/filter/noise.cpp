/*
 * Paints one fixed and `count` random red pixels straight into the caller's picture.
 */
#include "imaging/filter/noise.h"

#include <chrono>
#include <cstddef>
#include <random>

#include "imaging/filter/guard.h"

namespace zel::imaging::filter {

void noise_cpp(unsigned char* bits, int width, int height, int stride, int count)
{
    // The 9 x 9 minimum keeps the fixed pixel at (8, 8) inside.
    if (!detail::ValidPicture(bits, bits, width, height, stride) || width < 9 || height < 9) {
        return;
    }
    auto paint = [&](int x, int y) {
        unsigned char* p = bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
        p[0] = 0;
        p[1] = 0;
        p[2] = 255;
        p[3] = 255;
    };
    std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    paint(8, 8);
    for (int i = 0; i < count; ++i) {
        // Separate statements fix the order of the two draws. Positions may repeat, so fewer than
        // `count` distinct pixels can change.
        const int x = static_cast<int>(generator() % static_cast<unsigned>(width));
        const int y = static_cast<int>(generator() % static_cast<unsigned>(height));
        paint(x, y);
    }
}

}  // namespace zel::imaging::filter
