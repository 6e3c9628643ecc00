/*
 * Creates planar RGB images and converts them from and to interleaved dib pixels, swapping the
 * channel order on the way.
 */
#include "imaging/image.h"

#include <cstddef>

namespace zel::imaging {

void image::Create(int width, int height, int stride)
{
    if (stride == 0) {
        stride = RoundStride(width);
    }
    _Allocate(width, height, stride, 3);
}

void image::Copy(image& dst, const dib& src)
{
    // Replaces dst before src is checked, so its earlier content is lost even when src cannot be
    // read; dst is then left released.
    dst.Create(src.Width(), src.Height(), 0);
    if (!src.Bits() || dst.Width() == 0 || src.Stride() < src.Width() * 4) {
        dst.Release();
        return;
    }
    // The distance from one plane to the next, which lets a single row pointer into plane 0 reach
    // all three.
    const size_t plane = static_cast<size_t>(dst.Dimension());
    unsigned char* r = dst.Dimension(0);
    for (int y = 0; y < dst.Height(); ++y) {
        const unsigned char* s = src.Bits() + static_cast<size_t>(y) * src.Stride();
        unsigned char* row = r + static_cast<size_t>(y) * dst.Stride();
        for (int x = 0; x < dst.Width(); ++x) {
            row[x] = s[4 * x + 2];
            row[plane + x] = s[4 * x + 1];
            row[2 * plane + x] = s[4 * x];
        }
    }
}

void image::Copy(dib& dst, const image& src, bool allocate)
{
    if (!allocate) {
        return;
    }
    // The image's stride counts bytes of one plane; a dib row needs four bytes a pixel.
    dst.Alloc(src.Width(), src.Height(), src.Width() * 4);
    // Without a block there is nothing to fill, and the caller can tell by dst.Bits() being null.
    if (!dst.Bits()) {
        return;
    }
    for (int y = 0; y < src.Height(); ++y) {
        unsigned char* d = dst.Bits() + static_cast<size_t>(y) * dst.Stride();
        // Rows of the planes carry padding: an image 20 wide with the rounded stride starts row 1
        // at byte 32, not 20.
        const size_t offset = static_cast<size_t>(y) * src.Stride();
        for (int x = 0; x < src.Width(); ++x) {
            d[4 * x] = src.B()[offset + x];
            d[4 * x + 1] = src.G()[offset + x];
            d[4 * x + 2] = src.R()[offset + x];
            d[4 * x + 3] = 255;
        }
    }
}

}  // namespace zel::imaging
