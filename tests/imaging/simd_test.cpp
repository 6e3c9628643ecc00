#include <gtest/gtest.h>

#include <random>
#include <string>

#include "imaging/filter/blackbits.h"
#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"
#include "imaging/filter/median.h"
#include "imaging/filter/monotone.h"
#include "imaging/filter/simd.h"
#include "tests/imaging/kernels.h"
#include "tests/imaging/picture.h"

using namespace zel::imaging::filter;
using detail::Simd;
using zel::imaging::filter::test::ExpectSame;
using zel::imaging::filter::test::KernelKind;
using zel::imaging::filter::test::PlainConvolution;

namespace {

// Runs the kernels with one vector width forced, and gives the automatic choice back after.
class ImagingSimd : public ::testing::TestWithParam<Simd> {
protected:
    void SetUp() override
    {
        if (static_cast<int>(GetParam()) > static_cast<int>(detail::Hardware())) {
            GTEST_SKIP() << "this processor lacks these vector instructions";
        }
        detail::ForceSimd(GetParam());
        ASSERT_EQ(detail::Level(), GetParam());
    }
    void TearDown() override { detail::ForceSimd(Simd::Automatic); }
};

std::string Name(const ::testing::TestParamInfo<Simd>& info)
{
    return info.param == Simd::Avx512 ? "Avx512" : info.param == Simd::Avx2 ? "Avx2" : "Sse2";
}

// Widths around the vector groups (4, 8, 16, 32 pixels) and around the column tiles (1024 floats
// of the exact form, 4104 of the certified one, each with a window's overlap), with padded rows;
// random noise, and flat blocks of every value whose sums sit exactly on whole numbers, where the
// certified estimate must give way to the exact sum.
std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures;
    const int widths[] = {1, 2, 3, 5, 7, 8, 9, 11, 12, 15, 16, 17, 19, 22, 23, 24, 25, 31, 33, 37, 38, 39, 41, 45, 1029, 1030, 1031, 1037, 2063, 4103, 4104, 4105, 4111, 8213};
    for (int w : widths) {
        pictures.push_back(Picture::random(w, w > 3000 ? 8 : w > 100 ? 9 : 13, 900 + w, w % 3 == 0 ? 0 : 12));
    }
    Picture blocks(256 * 6 + 3, 10, 4);
    std::mt19937 gen(3);
    for (int y = 0; y < blocks.height; ++y) {
        for (int x = 0; x < blocks.width; ++x) {
            const int v = (x / 6) & 255;
            const int noise = y > 6 ? static_cast<int>(gen() % 2) : 0;
            blocks.set(x, y, v, (255 - v + noise) & 255, (v * 7) & 255);
        }
    }
    pictures.push_back(blocks);
    return pictures;
}

TEST_P(ImagingSimd, ConvolutionsMatchThePlainFormToTheBit)
{
    const std::vector<Picture> pictures = Pictures();
    const KernelKind kinds[] = {
        {"gauss3", 3, 1.0f, 0},     {"gauss5", 5, 1.0f, 0},       {"gauss7", 7, 1.0f, 0},
        {"gauss7 wide", 7, 30.0f, 0}, {"gauss5 narrow", 5, 0.4f, 0}, {"unsharp3", 3, 1.0f, 1.0f},
        {"unsharp5", 5, 1.0f, 1.0f}, {"unsharp7 strong", 7, 2.0f, 4.0f}, {"box3", 3, 0, -1},
        {"box5", 5, 0, -1},          {"box7", 7, 0, -1},
    };
    for (const KernelKind& kind : kinds) {
        matrix k;
        kind.Into(k);
        ExpectSame(gaussian, PlainConvolution(kind.n), k, pictures, kind.name);
    }
}

TEST_P(ImagingSimd, KernelsThatAreNoProductMatchThePlainForm)
{
    const std::vector<Picture> pictures = Pictures();
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> coefficient(-0.3f, 0.4f);
    for (int n : {3, 5, 7}) {
        matrix k;
        k.Create(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                k.Set(i, j, coefficient(gen));
            }
        }
        ExpectSame(gaussian, PlainConvolution(n), k, pictures, "random " + std::to_string(n));
    }
    // The fixed 3 x 3 form takes the first nine coefficients of a larger kernel.
    matrix big;
    big.Gaussian(5, 1.3f);
    ExpectSame(gaussian3x3s, gaussian3x3s_cpp, big, pictures, "first nine of 5x5");
}

TEST_P(ImagingSimd, MediansMatchThePlainForm)
{
    const std::vector<Picture> pictures = Pictures();
    using Median = void (*)(unsigned char*, unsigned char*, int, int, int);
    struct Case {
        int n;
        Median fast;
        Median plain;
    };
    auto median3 = [](unsigned char* d, unsigned char* s, int w, int h, int st) { median(d, s, w, h, st, 3); };
    auto median5 = [](unsigned char* d, unsigned char* s, int w, int h, int st) { median(d, s, w, h, st, 5); };
    auto median7 = [](unsigned char* d, unsigned char* s, int w, int h, int st) { median(d, s, w, h, st, 7); };
    const Case cases[] = {{3, median3x3s, median3x3s_cpp},
                          {3, median3, median3x3s_cpp},
                          {5, median5, median5x5s_cpp},
                          {7, median7, median7x7s_cpp}};
    for (const Case& c : cases) {
        for (const Picture& src : pictures) {
            Picture input = src;
            Picture a(src.width, src.height, src.stride - src.width * 4, 0xEE);
            Picture b = a;
            c.fast(a.bits(), input.bits(), src.width, src.height, src.stride);
            c.plain(b.bits(), input.bits(), src.width, src.height, src.stride);
            ASSERT_EQ(a.bytes, b.bytes) << "median " << c.n << " on " << src.width << "x" << src.height;
        }
    }
}

// Every colour whose channels are multiples of step (black included): red and green along the
// rows, blue down the columns.
Picture ColourGrid(int step)
{
    const int n = 255 / step + 1;
    Picture grid(n * n, n, 4);
    for (int r = 0; r < n; ++r) {
        for (int g = 0; g < n; ++g) {
            for (int b = 0; b < n; ++b) {
                grid.set(r * n + g, b, step * b, step * g, step * r);
            }
        }
    }
    return grid;
}

TEST_P(ImagingSimd, GreyPlanesMatchTheSingleSum)
{
    // Every colour on a grid of step 3 (black included, whose grey 0 the raised form makes 1),
    // beside the pictures of odd widths.
    std::vector<Picture> pictures = Pictures();
    pictures.push_back(ColourGrid(3));
    for (const Picture& src : pictures) {
        Picture input = src;
        const size_t count = static_cast<size_t>(src.width) * src.height;
        std::vector<unsigned char> plane(count, 0xEE), raised(count, 0xEE), expected(count);
        monotone8(plane.data(), input.bits(), src.width, src.height, src.stride);
        monotone8fz(raised.data(), input.bits(), src.width, src.height, src.stride);
        for (int y = 0; y < src.height; ++y) {
            for (int x = 0; x < src.width; ++x) {
                const unsigned char* p = src.bytes.data() + static_cast<size_t>(y) * src.stride + x * 4;
                const float sum = 0.298912f * p[2] + 0.586611f * p[1] + 0.114478f * p[0];
                expected[static_cast<size_t>(y) * src.width + x] = static_cast<unsigned char>(sum);
            }
        }
        ASSERT_EQ(plane, expected) << src.width << "x" << src.height;
        for (unsigned char& v : expected) {
            v = v == 0 ? 1 : v;
        }
        ASSERT_EQ(raised, expected) << "raised, " << src.width << "x" << src.height;
    }
}

TEST_P(ImagingSimd, BlackBitsFollowTheBrightnessRule)
{
    // Ranges inside the brightness's values, on its ends, past them on either side and empty;
    // each plain and reversed, on the odd widths and on every colour of a coarse grid.
    struct Range {
        int low, high;
    };
    const Range ranges[] = {{0, 128}, {129, 255}, {77, 78}, {0, 0}, {255, 255}, {-5, 300},
                            {256, 400}, {-9, -1}, {200, 100}, {1, 254}};
    std::vector<Picture> pictures = Pictures();
    pictures.push_back(ColourGrid(5));
    for (const Picture& src : pictures) {
        const size_t words = (static_cast<size_t>(src.width) + 63) / 64 + 1;  // one word more than needed
        for (const Range& range : ranges) {
            for (bool reverse : {false, true}) {
                std::vector<uint64_t> bits(words * src.height, 0x5A5A5A5A5A5A5A5Aull);
                black_bits(bits.data(), words, src.bytes.data(), src.stride, src.width, src.height, range.low,
                           range.high, reverse);
                for (int y = 0; y < src.height; ++y) {
                    for (size_t x = 0; x < words * 64; ++x) {
                        bool black = false;
                        if (x < static_cast<size_t>(src.width)) {
                            const unsigned char* p = src.bytes.data() + static_cast<size_t>(y) * src.stride + x * 4;
                            const float sum = (p[1] * 0.586611f + p[0] * 0.114478f) + p[2] * 0.298912f;
                            const int v = static_cast<int>(sum) & 0xFF;
                            black = (range.low <= v && v <= range.high) == reverse;
                        }
                        ASSERT_EQ(black, ((bits[y * words + x / 64] >> (x % 64)) & 1) != 0)
                            << "pixel " << x << "," << y << " of " << src.width << "x" << src.height << ", range "
                            << range.low << ".." << range.high << (reverse ? " reversed" : "");
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ImagingSimd, ::testing::Values(Simd::Sse2, Simd::Avx2, Simd::Avx512), Name);

}  // namespace
