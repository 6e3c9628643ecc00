#include <gtest/gtest.h>

#include <vector>

#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"
#include "imaging/filter/simd.h"
#include "tests/imaging/kernels.h"
#include "tests/imaging/picture.h"

using namespace zel::imaging::filter;
using detail::Simd;

namespace {

// The certified convolution walks wide pictures in strips of columns a few thousand wide (fewer
// for larger windows and narrower vectors) and shifts each row's vertical sums across vector
// boundaries in registers. These pictures put strip seams, the last strip's partial vectors and
// the exact fallback (flat blocks put sums on whole numbers) at every such place, for each
// vector width the processor has.

// Gives the automatic choice of vector width back, also when an assertion ends the test.
struct AutomaticAfter {
    ~AutomaticAfter() { detail::ForceSimd(Simd::Automatic); }
};

// Random noise, with every eleventh column group flat so that some sums sit on whole numbers.
Picture Mixed(int width, int height, int seed)
{
    Picture p = Picture::random(width, height, static_cast<uint32_t>(seed), width % 2 == 0 ? 0 : 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((x / 5) % 11 == 0) {
                const int v = (x / 55) & 255;
                p.set(x, y, v, 255 - v, (v * 3) & 255);
            }
        }
    }
    return p;
}

TEST(ImagingGaussianStrips, WidePicturesMatchThePlainFormAcrossEverySeamAtEveryWidth)
{
    const AutomaticAfter restore;
    // Around the strip widths and seams of 3 x 3, 5 x 5 and 7 x 7 windows at 4, 8 and 16 lanes,
    // and around their vector multiples.
    const int widths[] = {3081, 3087, 3088, 3089, 3094, 3103, 3104, 3105, 3111, 3112, 3113, 3119,
                          4330, 4336, 4337, 4342, 6170, 6176, 7248, 7249, 7254, 7263};
    struct Kind {
        int n;
        float amount;  // 0: plain Gaussian
    };
    const Kind kinds[] = {{3, 0}, {5, 0}, {7, 0}, {7, 1.0f}};
    for (int w : widths) {
        for (const Kind& kind : kinds) {
            matrix k;
            k.Gaussian(kind.n, 1.0f);
            if (kind.amount > 0) {
                k.Unsharp(kind.amount);
            }
            const Picture src = Mixed(w, kind.n + 2, w * 7 + kind.n);
            Picture input = src;
            Picture plain(w, src.height, src.stride - w * 4, 0xEE);
            zel::imaging::filter::test::PlainConvolution(kind.n)(plain.bits(), input.bits(), w, src.height,
                                                                 src.stride, k);
            for (Simd level : {Simd::Sse2, Simd::Avx2, Simd::Avx512}) {
                if (static_cast<int>(level) > static_cast<int>(detail::Hardware())) {
                    continue;  // this processor lacks these vector instructions
                }
                detail::ForceSimd(level);
                Picture fast(w, src.height, src.stride - w * 4, 0xEE);
                gaussian(fast.bits(), input.bits(), w, src.height, src.stride, k);
                ASSERT_EQ(fast.bytes, plain.bytes) << "level " << static_cast<int>(level) << " n " << kind.n
                                                   << " amount " << kind.amount << " width " << w;
                ASSERT_EQ(input.bytes, src.bytes);
            }
        }
    }
}

}  // namespace
