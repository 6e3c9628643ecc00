// The labelling on small arbitrary pictures: the first bytes give the picture's size, the
// rectangle (which may reach outside the picture), the threshold, the reverse flag and the
// smallest area; the rest are the pixels (repeated to fill the picture). Every blob found
// must lie inside the rectangle.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fzmodule/image/picture32.h"
#include "fzmodule/image/pixelview.h"
#include "fzmodule/measure/labeling.h"

using namespace zel::fzmodule;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zel::fuzz::Input in(data, size);
    const int width = in.Range(1, 64);
    const int height = in.Range(1, 64);
    const int stride = width * 4 + in.Range(0, 3) * 4;
    Rect rect;
    rect.left = in.Range(-8, 72);
    rect.top = in.Range(-8, 72);
    rect.right = rect.left + in.Range(-2, 80);
    rect.bottom = rect.top + in.Range(-2, 80);
    const int threshold = in.Range(-1, 256);
    const bool reverse = in.Byte() & 1;
    const int minArea = in.Range(0, 8);
    const bool binary = in.Byte() & 1;
    const std::vector<uint8_t> pixels = in.Take(in.Left());

    std::vector<unsigned char> bits(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = pixels.empty() ? 0 : pixels[i % pixels.size()];
    const image::PixelView view{bits.data(), width, height, stride};

    measure::Labeling labeling;
    image::Picture32 out;
    if (binary) {
        labeling.BinaryImage(out, view, rect, threshold, threshold + 40, reverse);
        return 0;
    }
    if (!labeling.Exec(&out, view, rect, threshold, reverse, minArea))
        return 0;
    const int left = rect.left < 0 ? 0 : rect.left;
    const int top = rect.top < 0 ? 0 : rect.top;
    const int right = rect.right >= width ? width - 1 : rect.right;
    const int bottom = rect.bottom >= height ? height - 1 : rect.bottom;
    const int64_t inside = static_cast<int64_t>(right - left + 1) * (bottom - top + 1);
    for (int i = 0; i < labeling.Area().Size(); ++i) {
        const double gx = labeling.GravityX()[i];
        const double gy = labeling.GravityY()[i];
        if (labeling.Area()[i] <= 0 || labeling.Area()[i] > inside || gx < left || gx > right ||
            gy < top || gy > bottom) {
            std::fprintf(stderr, "blob %d outside its rectangle: area %d at (%g, %g)\n", i,
                         labeling.Area()[i], gx, gy);
            std::abort();
        }
    }
    return 0;
}
