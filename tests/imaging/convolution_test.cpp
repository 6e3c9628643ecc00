/*
 * Runs kernels held in a matrix over small pictures and compares the fast convolution byte for
 * byte with a plain form and, for interior pixels, with a sum written out from the definition.
 * Results are truncated to bytes, so even a tiny difference in rounding can show up as a failure.
 * Interior pixels come out with alpha 255, while border pixels that lack a full window are copied
 * from the source. Destinations are often filled with a marker byte first, which makes stray
 * writes into padding, or writes by a call that should do nothing, visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"
#include "tests/imaging/kernels.h"
#include "tests/imaging/picture.h"

using namespace zel::imaging::filter;

namespace {

// Every coefficient is stored four times, one copy a lane.
void ExpectFourCopies(const matrix& k)
{
    // The matrix converts to a pointer into its storage, where coefficient i starts at float i *
    // 4. The centre of a 3 x 3 kernel is coefficient 4, so its copies are f[16] to f[19].
    const float* f = k;
    for (int i = 0; i < k.Size() * k.Size(); ++i) {
        for (int lane = 1; lane < 4; ++lane) {
            ASSERT_EQ(f[i * 4 + lane], f[i * 4]) << "coefficient " << i;
        }
    }
}

// Adds in single precision, so the total carries rounding error and callers compare it with a
// tolerance.
float Sum(const matrix& k)
{
    float s = 0;
    for (int i = 0; i < k.Size(); ++i) {
        for (int j = 0; j < k.Size(); ++j) {
            s += k.At(i, j);
        }
    }
    return s;
}

TEST(ImagingMatrix, BoxKernelIsOneNinthInSinglePrecision)
{
    matrix k;
    k.Median(3);
    ASSERT_EQ(k.Size(), 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Compared exactly: the kernel must hold the float quotient itself, and a value one
            // rounding step away would fail.
            EXPECT_EQ(k.At(i, j), 1.0f / 9.0f);
        }
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(static_cast<float*>(k)) % 16, 0u);
    ExpectFourCopies(k);
}

TEST(ImagingMatrix, GaussianThreeAndItsUnsharpMask)
{
    matrix k;
    k.Gaussian(3, 1.0f);
    // With a width of 1 an edge is the centre times exp(-1/2) and a corner the centre times
    // exp(-1): 0.204180 * 0.606531 = 0.123841 and 0.204180 * 0.367879 = 0.075114. Centre, four
    // edges and four corners add up to one.
    EXPECT_NEAR(k.At(0, 0), 0.075114f, 1e-6);
    EXPECT_NEAR(k.At(0, 1), 0.123841f, 1e-6);
    EXPECT_NEAR(k.At(1, 0), 0.123841f, 1e-6);
    EXPECT_NEAR(k.At(2, 2), 0.075114f, 1e-6);
    EXPECT_NEAR(k.At(1, 1), 0.204180f, 1e-6);
    ExpectFourCopies(k);
    const float corner = k.At(0, 0);
    const float edge = k.At(1, 2);
    // Unsharp with amount 1 negates the outer coefficients and makes the centre 2 - 0.204180 =
    // 1.795820. The sum stays one, so brightness is kept. The old values have to be saved before
    // this call because it changes the kernel in place.
    k.Unsharp(1.0f);
    EXPECT_NEAR(k.At(1, 1), 1.795820f, 1e-6);
    EXPECT_EQ(k.At(0, 0), -corner);
    EXPECT_EQ(k.At(1, 2), -edge);
    EXPECT_NEAR(Sum(k), 1.0f, 1e-6);
    ExpectFourCopies(k);
}

struct GaussianPeak {
    int n;
    float centre;  // 1 / (2 pi) over the sum of the sampled bell
};

class ImagingMatrixGaussian : public ::testing::TestWithParam<GaussianPeak> {};

TEST_P(ImagingMatrixGaussian, SumsToOneAndIsMirrorSymmetric)
{
    matrix k;
    const int n = GetParam().n;
    k.Gaussian(n, 1.0f);
    EXPECT_NEAR(Sum(k), 1.0f, 1e-6);
    const int c = (n - 1) / 2;
    EXPECT_NEAR(k.At(c, c), GetParam().centre, 1e-6);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Mirrored coefficients must be equal to the bit, not just close, since the bell
            // depends only on the distance from the centre.
            EXPECT_EQ(k.At(i, j), k.At(j, i));
            EXPECT_EQ(k.At(i, j), k.At(n - 1 - i, j));
            EXPECT_EQ(k.At(i, j), k.At(i, n - 1 - j));
        }
    }
}

// The peak falls as the window grows because less of the bell is cut off before scaling to one. 1
// / (2 pi) is about 0.159155, and the 7 x 7 peak is already close to it.
INSTANTIATE_TEST_SUITE_P(Table, ImagingMatrixGaussian,
                         ::testing::Values(GaussianPeak{3, 0.204180f}, GaussianPeak{5, 0.162103f},
                                           GaussianPeak{7, 0.159241f}));

using Kernel = zel::imaging::filter::test::Convolution;

// The convolution of one channel at one pixel, written out from its definition.
unsigned char Reference(const Picture& src, const matrix& k, int x, int y, int ch)
{
    const int n = k.Size();
    const int r = (n - 1) / 2;
    float s = 0.0f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Row by row, left to right, in single precision: another order of addition could
            // round differently and change the truncated byte. The window reaches r pixels each
            // way, so x and y must lie at least r inside the picture.
            s = s + k.At(i, j) * static_cast<float>(src.at(x + j - r, y + i - r)[ch]);
        }
    }
    // Negative coefficients can push the sum below 0 or above 255, so it is clamped before the
    // casts. The cast to int drops the fraction: 99.9 becomes 99.
    if (s < 0) {
        s = 0;
    }
    if (s > 255) {
        s = 255;
    }
    return static_cast<unsigned char>(static_cast<int>(s));
}

TEST(ImagingConvolution, FlatAreasKeepTheirValueThroughBlurAndUnsharpMask)
{
    // Every grey value, every size, the plain kernel and the unsharp mask: a flat area is what a
    // sharpening or smoothing filter must leave exactly as it is.
    Picture src(9, 8);
    Picture dst(9, 8);
    for (int n : {3, 5, 7}) {
        for (bool unsharp : {false, true}) {
            matrix k;
            k.Gaussian(n, 1.0f);
            if (unsharp) {
                k.Unsharp(1.0f);
            }
            for (int value = 0; value < 256; ++value) {
                // The source alpha of 17 tells copied pixels from filtered ones, which get 255.
                src.fill(value, value, value, 17);
                gaussian(dst.bits(), src.bits(), 9, 8, src.stride, k);
                SCOPED_TRACE(testing::Message() << "size " << n << (unsharp ? " unsharp" : "") << " value " << value);
                // Pixel (4, 4) has a full window at every size: with n = 7 the radius is 3, which
                // leaves columns 3 to 5 and rows 3 and 4. A sum that came out just below the value
                // would be truncated to one less and fail here.
                ASSERT_EQ(dst.at(4, 4)[0], value);
                ASSERT_EQ(dst.at(4, 4)[1], value);
                ASSERT_EQ(dst.at(4, 4)[2], value);
                ASSERT_EQ(dst.at(4, 4)[3], 255);
                // The outer rows and columns are copied, alpha included.
                ASSERT_EQ(dst.at(0, 3)[0], value);
                ASSERT_EQ(dst.at(0, 3)[3], 17);
                ASSERT_EQ(dst.at(4, 7)[3], 17);
            }
        }
    }
}

// The fast kernels against the definition and against the plain forms, on pictures whose
// widths are not multiples of 4 or 16 and whose rows are padded.
struct Shape {
    int width, height, padding;
};

class ImagingConvolutionExact : public ::testing::TestWithParam<Shape> {};

TEST_P(ImagingConvolutionExact, FastAndPlainFormsMatchTheDefinitionToTheBit)
{
    const Shape s = GetParam();
    const Picture src = Picture::random(s.width, s.height, 1234 + s.width, s.padding);
    for (int n : {3, 5, 7}) {
        for (bool unsharp : {false, true}) {
            matrix k;
            k.Gaussian(n, n == 3 ? 1.0f : 1.7f);
            if (unsharp) {
                k.Unsharp(1.5f);
            }
            Picture fast(s.width, s.height, s.padding, 0xEE);
            Picture plain(s.width, s.height, s.padding, 0xEE);
            // The filters are handed a writable copy, since src is const and also serves the
            // reference.
            Picture input = src;
            gaussian(fast.bits(), input.bits(), s.width, s.height, src.stride, k);
            Kernel cpp = zel::imaging::filter::test::PlainConvolution(n);
            cpp(plain.bits(), input.bits(), s.width, s.height, src.stride, k);
            // Compares the whole buffers, borders and padding included. Both started out filled
            // with 0xEE, so bytes that neither form writes are equal too.
            ASSERT_EQ(fast.bytes, plain.bytes) << "n " << n << " unsharp " << unsharp;
            const int r = (n - 1) / 2;
            // Only pixels with a full window are compared with the definition, because Reference
            // would read outside the picture nearer the edge.
            for (int y = r; y < s.height - r; ++y) {
                for (int x = r; x < s.width - r; ++x) {
                    for (int ch = 0; ch < 3; ++ch) {
                        ASSERT_EQ(fast.at(x, y)[ch], Reference(src, k, x, y, ch))
                            << "n " << n << " at " << x << "," << y << " channel " << ch;
                    }
                    ASSERT_EQ(fast.at(x, y)[3], 255);
                }
            }
            // Padding between rows stays as it was.
            for (int y = 0; y < s.height; ++y) {
                for (int p = s.width * 4; p < src.stride; ++p) {
                    ASSERT_EQ(fast.bytes[y * src.stride + p], 0xEE);
                }
            }
        }
    }
}

// The 7 x 7 picture is the smallest that the largest window fits: radius 3 leaves just pixel (3,
// 3) to filter.
INSTANTIATE_TEST_SUITE_P(OddSizes, ImagingConvolutionExact,
                         ::testing::Values(Shape{7, 7, 0}, Shape{8, 9, 0}, Shape{13, 11, 4}, Shape{37, 9, 0},
                                           Shape{63, 15, 12}, Shape{300, 10, 8}, Shape{517, 8, 0}, Shape{1100, 9, 4}));

TEST(ImagingConvolution, ThreeByThreeTakesTheFirstNineCoefficients)
{
    matrix big;
    big.Create(5);
    matrix small;
    small.Create(3);
    for (int i = 0; i < 9; ++i) {
        // Both matrices get the same nine numbers in storage order but at different places: i = 7
        // is row 1, column 2 of the 5 x 5 kernel and row 2, column 1 of the 3 x 3 one. The 3 x 3
        // forms must read the coefficients in a straight run and not step by the matrix's own row
        // length.
        big.Set(i / 5, i % 5, 0.05f * static_cast<float>(i + 1));
        small.Set(i / 3, i % 3, 0.05f * static_cast<float>(i + 1));
    }
    const Picture src = Picture::random(21, 9, 99);
    Picture a(21, 9), b(21, 9), c(21, 9);
    Picture input = src;
    gaussian3x3s(a.bits(), input.bits(), 21, 9, src.stride, big);
    gaussian3x3s_cpp(b.bits(), input.bits(), 21, 9, src.stride, big);
    gaussian(c.bits(), input.bits(), 21, 9, src.stride, small);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.bytes, c.bytes);
}

TEST(ImagingConvolution, NarrowPicturesAreCopiedUnchanged)
{
    matrix k;
    k.Gaussian(3, 1.0f);
    // Each shape has a side shorter than the 3 x 3 window, so no pixel can be filtered and the
    // whole picture counts as border, alpha included.
    for (const auto& [w, h] : {std::pair{2, 6}, std::pair{6, 2}, std::pair{1, 1}}) {
        Picture src = Picture::random(w, h, 5);
        Picture dst(w, h);
        gaussian(dst.bits(), src.bits(), w, h, src.stride, k);
        EXPECT_EQ(dst.bytes, src.bytes) << w << "x" << h;
    }
    // Six columns are one too few for a 7 x 7 window, however many rows there are.
    k.Gaussian(7, 1.0f);
    Picture src = Picture::random(6, 20, 6);
    Picture dst(6, 20);
    gaussian(dst.bits(), src.bits(), 6, 20, src.stride, k);
    EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(ImagingConvolution, UnhandledSizesAndBadPicturesLeaveTheDestinationAlone)
{
    Picture src = Picture::random(12, 12, 3);
    matrix nine;
    nine.Gaussian(9, 1.0f);
    matrix three;
    three.Gaussian(3, 1.0f);
    matrix empty;
    struct Call {
        const char* name;
        int width, height, stride;
        const matrix* k;
        Kernel kernel;
    };
    // Each row must return before writing anything. A row of 12 pixels takes 48 bytes, so a stride
    // of 47 would make rows overlap. The forms called directly need 25 or 49 coefficients where a
    // 3 x 3 kernel has nine, so they have to look at the kernel's size before they read from it.
    const Call calls[] = {
        {"size 9", 12, 12, src.stride, &nine, gaussian},
        {"empty kernel", 12, 12, src.stride, &empty, gaussian},
        {"width 0", 0, 12, src.stride, &three, gaussian},
        {"height 0", 12, 0, src.stride, &three, gaussian},
        {"negative width", -3, 12, src.stride, &three, gaussian},
        {"stride below a row", 12, 12, 12 * 4 - 1, &three, gaussian},
        {"5x5 from a 3x3 kernel", 12, 12, src.stride, &three, gaussian5x5s_cpp},
        {"7x7 from a 3x3 kernel", 12, 12, src.stride, &three, gaussian7x7s_cpp},
        {"3x3 from an empty kernel", 12, 12, src.stride, &empty, gaussian3x3s},
    };
    for (const Call& c : calls) {
        // The destination is a full 12 x 12 picture whatever size the call claims, so a write into
        // any of its bytes shows.
        Picture dst(12, 12, 0, 0xAB);
        c.kernel(dst.bits(), src.bits(), c.width, c.height, c.stride, *c.k);
        EXPECT_EQ(dst.bytes, std::vector<unsigned char>(dst.bytes.size(), 0xAB)) << c.name;
    }
}

}  // namespace

namespace {

// The larger windows take a certified estimate and fall back to the exact sum near whole
// numbers; both roads must give the reference's bytes. Flat blocks of every value put sums
// exactly on and just beside whole numbers, gradients and noise everywhere in between.
Picture Blocks(int height)
{
    // 256 blocks of eight columns, one for each value, and five more columns that start again at 0
    // and keep the width from being a multiple of 4.
    Picture p(256 * 8 + 5, height, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // The block number is the blue value; green runs the other way and red jumps by seven.
            // Column 80 lies in block 10 and gets 10, 245 and 70.
            const int v = (x / 8) & 255;
            p.set(x, y, v, 255 - v, (v * 7) & 255);
        }
    }
    return p;
}

Picture Gradient(int width, int height)
{
    Picture p(width, height, 0);
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 gen(5);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue rises by one every five columns and every row. Green rises every three columns
            // with 0 to 2 of noise added, and red climbs by nine a row. All three wrap at 256,
            // which also puts sharp edges into the slopes.
            p.set(x, y, (x / 5 + y) & 255, (x / 3 + static_cast<int>(gen() % 3)) & 255, (y * 9 + x) & 255);
        }
    }
    return p;
}

TEST(ImagingConvolutionCertified, EveryKernelKindOnFlatGradedAndNoisyPictures)
{
    const Picture pictures[] = {Blocks(9), Gradient(1300, 12), Picture::random(1031, 11, 77, 8)};
    const zel::imaging::filter::test::KernelKind kinds[] = {
        {"gauss3", 3, 1.0f, 0},     {"unsharp3", 3, 1.0f, 1.0f}, {"box3", 3, 0, -1},
        {"gauss5", 5, 1.0f, 0},     {"gauss7", 7, 1.0f, 0},      {"gauss5 wide", 5, 3.0f, 0},
        {"gauss7 wide", 7, 30.0f, 0}, {"gauss7 narrow", 7, 0.5f, 0}, {"gauss5 tiny", 5, 0.2f, 0},
        {"unsharp5", 5, 1.0f, 1.0f}, {"unsharp7", 7, 1.0f, 1.0f},   {"unsharp7 strong", 7, 2.0f, 4.0f},
        {"box5", 5, 0, -1},          {"box7", 7, 0, -1},
    };
    // Each kind fills a fresh matrix, and its n also picks the plain form, so both sides work with
    // the same window and coefficients.
    for (const auto& kind : kinds) {
        matrix k;
        kind.Into(k);
        zel::imaging::filter::test::ExpectSame(gaussian, zel::imaging::filter::test::PlainConvolution(kind.n), k,
                                               pictures, kind.name);
    }
}

TEST(ImagingConvolutionCertified, KernelsThatAreNoProductStillMatch)
{
    // Random coefficients, a kernel with one odd coefficient and one of zeros off the centre.
    std::mt19937 gen(3);
    // The range includes negative numbers and averages 0.1, so the 49 coefficients of a 7 x 7
    // kernel tend to add up to well above one and drive sums into the clamp. Standard libraries
    // may draw different numbers here, which does no harm because both forms get the same matrix.
    std::uniform_real_distribution<float> coefficient(-0.3f, 0.5f);
    const Picture src = Picture::random(70, 12, 8);
    for (int n : {3, 5, 7}) {
        // In a Gaussian, coefficient (i, j) times the centre equals the product of the entries in
        // the centre column and centre row. Variant 1 breaks that at a single corner, so a
        // shortcut that factors the kernel without testing every coefficient would give different
        // bytes. Variant 2 merely scales each pixel by the centre coefficient.
        for (int variant = 0; variant < 3; ++variant) {
            matrix k;
            k.Gaussian(n, 1.2f);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    if (variant == 0) {
                        k.Set(i, j, coefficient(gen));
                    } else if (variant == 2 && (i != n / 2 || j != n / 2)) {
                        k.Set(i, j, 0.0f);
                    }
                }
            }
            if (variant == 1) {
                k.Set(n - 1, 0, 0.25f);
            }
            Picture input = src;
            Picture fast(70, 12), plain(70, 12);
            gaussian(fast.bits(), input.bits(), 70, 12, src.stride, k);
            zel::imaging::filter::test::PlainConvolution(n)(plain.bits(), input.bits(), 70, 12, src.stride, k);
            ASSERT_EQ(fast.bytes, plain.bytes) << n << " variant " << variant;
        }
    }
}

}  // namespace

namespace {

TEST(ImagingConvolution, OnlyTheFirstCopyOfEachCoefficientCounts)
{
    matrix k;
    k.Gaussian(5, 1.0f);
    const Picture src = Picture::random(40, 9, 31);
    Picture input = src;
    Picture expected(40, 9);
    // The expected picture has to be made while the four copies still agree, because the writes
    // below change the same matrix.
    gaussian(expected.bits(), input.bits(), 40, 9, src.stride, k);
    float* f = k;
    for (int i = 0; i < 25; ++i) {
        // Lanes 1 to 3 get numbers far from the real coefficient and lane 0 stays as it was. A
        // form that loaded all four lanes as they stand would filter with these.
        f[i * 4 + 1] = 3.0f;
        f[i * 4 + 2] = -1.0f;
        f[i * 4 + 3] = 0.5f;
    }
    Picture fast(40, 9);
    gaussian(fast.bits(), input.bits(), 40, 9, src.stride, k);
    EXPECT_EQ(fast.bytes, expected.bytes);
    matrix three;
    three.Gaussian(3, 1.0f);
    Picture before(40, 9), after(40, 9);
    gaussian3x3s(before.bits(), input.bits(), 40, 9, src.stride, three);
    // Float 18 is the third copy of coefficient 4, the centre.
    static_cast<float*>(three)[4 * 4 + 2] = 9.0f;
    gaussian3x3s(after.bits(), input.bits(), 40, 9, src.stride, three);
    EXPECT_EQ(before.bytes, after.bytes);
}

}  // namespace

namespace {

TEST(ImagingConvolution, KernelHoldingNotANumberGivesZeroInBothForms)
{
    matrix k;
    k.Gaussian(3, 1.0f);
    // One such coefficient turns every interior sum into NaN, even over black pixels, as NaN times
    // 0 is NaN. Comparisons with NaN are false, so clamps like those in Reference would let it
    // through to an int cast that C++ leaves undefined. Both forms must settle on 0 instead.
    k.Set(0, 2, std::numeric_limits<float>::quiet_NaN());
    const Picture src = Picture::random(23, 6, 41);
    Picture input = src;
    Picture fast(23, 6), plain(23, 6);
    gaussian(fast.bits(), input.bits(), 23, 6, src.stride, k);
    gaussian3x3s_cpp(plain.bits(), input.bits(), 23, 6, src.stride, k);
    EXPECT_EQ(fast.bytes, plain.bytes);
    EXPECT_EQ(fast.at(5, 3)[0], 0);
}

}  // namespace
