/*
 * Tests pattern search on two levels: free functions that size, fill and search with a raw model
 * block, and the Search class that keeps its model between calls. Pictures start as a Canvas,
 * often painted by Texture, and Convert turns them into the Image the free functions read.
 * Register has to come before Find, which looks for the registered block in a second picture.
 * Positions are displacements from the registered place, so content moved by (5, -3) must report
 * those numbers. Result 0 means success, -1 no match, -3 refused input and -5 a flat pattern.
 */
#include "fzmodule/patternsearch.h"
#include "fzmodule/search/search.h"

#include "tests/fzmodule/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>

using fztest::Canvas;
using zel::fzmodule::FIG_HEADER;
using zel::fzmodule::Size;
using zel::fzmodule::image::Image;
using SearchClass = zel::fzmodule::search::Search;

namespace search_test {

namespace {

// Smooth colour texture: bilinear value noise on a 24-pixel lattice, a different seed a
// channel, plus a little pixel noise. Defined for any (x, y) so shifted copies agree.
class Texture {
public:
    explicit Texture(unsigned seed)
    {
        std::mt19937 random(seed);
        for (auto& v : mLattice) {
            v = static_cast<unsigned char>(random() % 256);
        }
    }
    unsigned char At(int x, int y, int channel) const
    {
        // The 4096 keeps the sum positive for the coordinates used here, so the casts below round
        // down and ax and ay stay in 0 to 1. For x = 20, fx is 4116 / 24 = 171.5: lattice column
        // 171, ax 0.5.
        const double fx = (x + 4096) / 24.0;
        const double fy = (y + 4096) / 24.0;
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        const double ax = fx - x0;
        const double ay = fy - y0;
        auto v = [&](int i, int j) {
            return double(mLattice[((j & 255) * 256 + (i & 255)) * 3 + channel]);
        };
        const double top = v(x0, y0) * (1 - ax) + v(x0 + 1, y0) * ax;
        const double bottom = v(x0, y0 + 1) * (1 - ax) + v(x0 + 1, y0 + 1) * ax;
        // The noise depends on position and channel alone, so shifted content carries its noise
        // along. The unsigned casts let negative coordinates and large products wrap in a defined
        // way; hash % 9 is 0 to 8, giving -4 to 4.
        const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u) ^ (static_cast<unsigned>(channel) * 83492791u);
        const double noise = static_cast<double>(hash % 9) - 4.0;
        return static_cast<unsigned char>(std::clamp(top * (1 - ay) + bottom * ay + noise, 0.0, 255.0));
    }
    // A picture whose content is the texture moved by (dx, dy).
    Canvas Picture(int width, int height, double dx = 0, double dy = 0) const
    {
        Canvas c(width, height);
        // floor, unlike a cast, keeps the fraction in 0 to 1 for negative moves. For dy = -2.5, iy
        // is -3 and ay 0.5, so row y is an even mix of texture rows y + 3 and y + 2. Whole moves
        // copy the texture values exactly.
        const int ix = static_cast<int>(std::floor(dx));
        const int iy = static_cast<int>(std::floor(dy));
        const double ax = dx - ix;
        const double ay = dy - iy;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char rgb[3];
                for (int ch = 0; ch < 3; ++ch) {
                    const double a = At(x - ix, y - iy, ch) * (1 - ax) + At(x - ix - 1, y - iy, ch) * ax;
                    const double b = At(x - ix, y - iy - 1, ch) * (1 - ax) + At(x - ix - 1, y - iy - 1, ch) * ax;
                    rgb[ch] = static_cast<unsigned char>(std::lround(a * (1 - ay) + b * ay));
                }
                c.SetRgb(x, y, rgb[0], rgb[1], rgb[2]);
            }
        }
        return c;
    }

private:
    unsigned char mLattice[256 * 256 * 3];
};

// The edges are inclusive: left 400 and right 879 span 480 columns. Figure copies the struct as
// raw bytes, so it must stay four 32-bit ints in this order.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

// The header checks are EXPECT, so a mismatch is reported and the box still reaches the caller's
// own comparison.
Box Decode(const FIG_HEADER* figure)
{
    const auto* p = reinterpret_cast<const unsigned char*>(figure);
    uint16_t head[4];
    std::memcpy(head, p, sizeof head);
    EXPECT_EQ(24, head[0]);
    EXPECT_EQ(1, head[1]);
    EXPECT_EQ(8, head[2]);
    EXPECT_EQ(0, head[3]);
    int32_t b[4];
    std::memcpy(b, p + 8, sizeof b);
    return Box{b[0], b[1], b[2], b[3]};
}

// A figure list with one rectangle.
struct Figure {
    // A test can pass another type to build a figure that must be refused. Eight header bytes and
    // 16 for the box fill the 24 bytes exactly.
    explicit Figure(Box b, uint16_t type = 8)
    {
        const uint16_t head[4] = {24, 1, type, 0};
        std::memcpy(bytes, head, sizeof head);
        std::memcpy(bytes + 8, &b, sizeof b);
    }
    const FIG_HEADER* Address() const { return reinterpret_cast<const FIG_HEADER*>(bytes); }
    alignas(4) unsigned char bytes[24];
};

struct Model {
    std::vector<unsigned char> block;
    int result = 0;
};

// Asks for the size, allocates, then builds. Both calls must get the same picture, figure and
// steps, since the second writes into a buffer sized by the first. A negative size is an error
// code and has to be caught before resize, where it would turn into a huge unsigned length.
Model Register(const Image& image, Box rect, int level = -1, int grid = 8, int factor = 2, int fine = 8)
{
    Model m;
    const Figure figure(rect);
    const int size = zel::fzmodule::SearchModelSize(image.FZImage(), figure.Address(), 0, 0, 0,
                                                    level, grid, factor, fine);
    if (size < 0) {
        m.result = size;
        return m;
    }
    m.block.resize(size);
    m.result = zel::fzmodule::SearchModel(image.FZImage(), figure.Address(), 0, 0, 0, level, grid,
                                          factor, fine, m.block.data());
    return m;
}

struct Found {
    int result;
    double x, y, angle, score;
};

Found Find(const Image& image, const Model& model, Box region, int subPixel = 0, int minScore = 70,
           double offsetX = 0, double offsetY = 0)
{
    // The -99 marks show whether a call wrote its outputs at all: a refusal leaves them, a search
    // without a match writes 0.
    Found f{0, -99, -99, -99, -99};
    const Figure figure(region);
    f.result = zel::fzmodule::Search(image.FZImage(), figure.Address(), subPixel, offsetX, offsetY,
                                     minScore, model.block.data(), &f.x, &f.y, &f.angle, &f.score);
    return f;
}

// The check is EXPECT because ASSERT returns without a value, which a function returning an Image
// does not allow.
Image Convert(const Canvas& c)
{
    Image image;
    EXPECT_TRUE(image.Convert(c.View()));
    return image;
}

class TestSearch : public SearchClass {
public:
    using SearchClass::_Nearest;
    void SubPixel(int on) { mSetting.subPixel = on; }
    void MinScore(int s) { mSetting.minScore = s; }
    bool HasModel() const { return !mModel.empty(); }
};

}  // namespace

TEST(FzSearchImage, ConvertWritesTheHeaderAndThePlanes)
{
    Canvas c(2, 1);
    c.SetRgb(0, 0, 30, 20, 10);
    c.SetRgb(1, 0, 60, 50, 40);
    Image image;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ((Size{0, 0}), image.Size());
    ASSERT_TRUE(image.Convert(c.View()));
    const auto* h = image.FZImage();
    EXPECT_EQ(2, h->type);
    EXPECT_EQ(2, h->width);
    EXPECT_EQ(1, h->height);
    EXPECT_EQ(1, h->one);
    EXPECT_EQ(3, h->planes);
    EXPECT_EQ(6, h->size);
    EXPECT_EQ(-1, h->minusOne);
    EXPECT_EQ(1.0, h->transform[0]);
    EXPECT_EQ(1.0, h->transform[3]);
    // The pixels begin 80 bytes after the header's start, plane by plane: both reds 30 and 60,
    // then the greens, then the blues.
    const auto* data = reinterpret_cast<const unsigned char*>(h) + 80;
    EXPECT_EQ((std::vector<unsigned char>{30, 60, 20, 50, 10, 40}), std::vector<unsigned char>(data, data + 6));
    image.Clear();
    // Clear zeroes pixels but keeps the buffer and its size, so data can still be read here; it
    // must not be used after Release.
    EXPECT_EQ(0, data[0]);
    EXPECT_EQ((Size{2, 1}), image.Size());
    image.Release();
    EXPECT_TRUE(image.IsEmpty());
}

TEST(FzSearchCore, ModelSize)
{
    Canvas c(1280, 960, 0);
    const Image image = Convert(c);
    // A size is 212 + 2 * coarse samples + 6 * fine samples, where 212 is two 104-byte headers and
    // a 4-byte end mark. Sample counts round up: 480 x 360 at steps 16 and 8 gives 30 x 23 coarse
    // and 60 x 45 fine samples, so 212 + 1380 + 16200 = 17792. At level 0 the steps are 2 and 1,
    // which gives the 10 x 10 rectangle 25 and 100 samples.
    const struct {
        Box rect;
        int level, grid, factor, fine;
        int size;
    } cases[] = {
        {{400, 300, 879, 659}, -1, 8, 2, 8, 17792},
        {{0, 0, 9, 9}, 0, 8, 2, 8, 212 + 2 * 25 + 6 * 100},
        {{0, 0, 1279, 959}, -1, 8, 2, 8, 212 + 2 * 80 * 60 + 6 * 160 * 120},
        {{1200, 900, 1280, 959}, -1, 8, 2, 8, -3},   // reaches past the right side
        {{-10, 0, 100, 100}, -1, 8, 2, 8, -3},       // starts left of the picture
        {{2000, 2000, 2100, 2100}, -1, 8, 2, 8, -3}, // wholly outside
        {{10, 10, 5, 20}, -1, 8, 2, 8, -3},          // empty
        {{0, 0, 9, 9}, -1, 0, 2, 8, -3},             // no grid step
        {{0, 0, 9, 9}, -1, INT_MAX, 2, 8, -3},       // steps beyond any picture
        {{0, 0, 9, 9}, INT_MAX, 8, 2, 8, -3},
        {{0, 0, 9, 9}, -2, 8, 2, 8, -3},
    };
    for (const auto& t : cases) {
        const Figure figure(t.rect);
        EXPECT_EQ(t.size, zel::fzmodule::SearchModelSize(image.FZImage(), figure.Address(), 0, 0, 0,
                                                         t.level, t.grid, t.factor, t.fine))
            << t.rect.left << "," << t.rect.top;
    }
    const Figure unknown(Box{0, 0, 9, 9}, 1);  // a type without the region bits
    EXPECT_EQ(-3, zel::fzmodule::SearchModelSize(image.FZImage(), unknown.Address(), 0, 0, 0, -1, 8, 2, 8));
}

TEST(FzSearchCore, ModelBlockLayout)
{
    const Texture texture(7);
    const Canvas c = texture.Picture(200, 150);
    const Image image = Convert(c);
    const Model m = Register(image, Box{20, 30, 99, 89});
    ASSERT_EQ(0, m.result);
    const unsigned char* b = m.block.data();
    EXPECT_STREQ("Search", reinterpret_cast<const char*>(b));
    auto i32 = [](const unsigned char* p) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    EXPECT_EQ(300, i32(b + 16));
    EXPECT_EQ(2, i32(b + 20));
    EXPECT_EQ(100, i32(b + 24));
    EXPECT_GE(i32(b + 40), 1);
    EXPECT_LE(i32(b + 40), 3);
    EXPECT_EQ(20, i32(b + 48));
    EXPECT_EQ(89, i32(b + 60));
    EXPECT_EQ(16, i32(b + 64));
    EXPECT_EQ(8, i32(b + 68));
    // 80 x 60 pixels at the coarse step 16 give 5 x 4 samples, the last row covering only 12
    // pixels. Each takes two bytes, one for the value and one for the mask, so the fine header
    // starts at 104 + 40 = 144.
    const int nc = 5 * 4;
    EXPECT_EQ(nc, i32(b + 88));
    EXPECT_EQ(2 * nc, i32(b + 96));
    const unsigned char* fine = b + 104 + 2 * nc;
    EXPECT_EQ(100, i32(fine + 24));
    EXPECT_EQ(8, i32(fine + 64));
    EXPECT_EQ(1, i32(fine + 68));
    // At the fine step 8 there are 10 x 8 samples of six bytes each. The block ends at 104 + 40 +
    // 104 + 480 + 4 = 732, which agrees with the size formula.
    const int nf = 10 * 8;
    EXPECT_EQ(3 * nf, i32(fine + 88));
    EXPECT_EQ(6 * nf, i32(fine + 96));
    EXPECT_STREQ("END", reinterpret_cast<const char*>(fine + 104 + 6 * nf));
    EXPECT_EQ(m.block.size(), static_cast<size_t>(fine + 104 + 6 * nf + 4 - b));
    // The first fine sample is the rectangle's top-left pixel, red first.
    EXPECT_EQ(c.Pixel(20, 30)[2], fine[104]);
    EXPECT_EQ(c.Pixel(20, 30)[0], fine[106]);
}

TEST(FzSearchCore, FlatModelAndBadRegions)
{
    Canvas flat(300, 200, 90);
    const Image flatImage = Convert(flat);
    EXPECT_EQ(-5, Register(flatImage, Box{10, 10, 109, 109}).result);

    const Texture texture(3);
    const Image image = Convert(texture.Picture(300, 200));
    const Model m = Register(image, Box{50, 40, 149, 119});
    ASSERT_EQ(0, m.result);
    // The region is clipped to the picture and must then hold the 100 x 80 model. 51 x 51 pixels
    // are a valid region but too small, so zeros are written; a region with nothing left after
    // clipping is refused before any output.
    const struct {
        Box region;
        int result;
        double x;
        double score;
    } cases[] = {
        {{400, 300, 500, 400}, -3, -99, -99},  // wholly outside: outputs untouched
        {{-50, -50, -10, -5}, -3, -99, -99},
        {{10, 10, 60, 60}, -1, 0, 0},          // smaller than the model: not found, outputs 0
        {{-100, -100, 1000, 1000}, 0, 0, 100}, // clipped to the picture
    };
    for (const auto& t : cases) {
        const Found f = Find(image, m, t.region);
        EXPECT_EQ(t.result, f.result) << t.region.left;
        EXPECT_EQ(t.x, f.x) << t.region.left;
        EXPECT_EQ(t.score, f.score) << t.region.left;
    }
}

TEST(FzSearchCore, DamagedModelBlockIsRefused)
{
    const Texture texture(5);
    const Image image = Convert(texture.Picture(300, 200));
    const Model good = Register(image, Box{50, 40, 149, 119});
    ASSERT_EQ(0, good.result);
    ASSERT_EQ(0, Find(image, good, Box{0, 0, 299, 199}).result);
    // 100 / 16 rounds up to 7, and 80 / 16 is 5. The fine header therefore starts at 104 + 70 =
    // 174.
    const size_t nc = 7 * 5;
    const size_t fine = 104 + 2 * nc;
    // One byte changes at a time, in a multi-byte number the low one: the coarse count 35 becomes
    // 255, and the fine count 3 * 130 = 390 becomes 256. Starting from a fresh copy each round
    // ties every refusal to a single change.
    const struct {
        size_t offset;
        unsigned char value;
    } damage[] = {
        {0, 'X'},                              // tag
        {16, 0},                               // version
        {88, 0xFF},                            // coarse count
        {96, 3},                               // coarse data size
        {104 + nc, 0},                         // a mask byte: count no longer matches
        {fine + 88, 0},                        // fine count
        {fine + 56, 0},                        // fine rectangle
        {good.block.size() - 4, 'X'},          // end mark
    };
    for (const auto& d : damage) {
        Model bad = good;
        bad.block[d.offset] = d.value;
        const Found f = Find(image, bad, Box{0, 0, 299, 199});
        EXPECT_EQ(-3, f.result) << d.offset;
        EXPECT_EQ(-99, f.x) << d.offset;
    }
    // The coarse model's plane counts from 1: the smallest and largest numbers are refused
    // like any other out of range, without overflowing.
    for (const int32_t plane : {INT32_MIN, INT32_MAX, 0, 4}) {
        Model bad = good;
        std::memcpy(bad.block.data() + 40, &plane, sizeof plane);
        const Found f = Find(image, bad, Box{0, 0, 299, 199});
        EXPECT_EQ(-3, f.result) << plane;
    }
}

// A stored model comes with its length: a block cut anywhere is refused without reading past
// its end, and a step of any size in a damaged header cannot overflow the sample counts.
TEST(FzSearchCore, StoredModelIsReadWithinItsLength)
{
    const Texture texture(5);
    const Image image = Convert(texture.Picture(300, 200));
    const Model good = Register(image, Box{50, 40, 149, 119});
    ASSERT_EQ(0, good.result);
    const Figure figure(Box{0, 0, 299, 199});
    // This overload takes the block's length after the block; Find uses the one without it.
    auto find = [&](const std::vector<unsigned char>& block, size_t length) {
        Found f{0, -99, -99, -99, -99};
        f.result = zel::fzmodule::Search(image.FZImage(), figure.Address(), 0, 0, 0, 70, block.data(),
                                         length, &f.x, &f.y, &f.angle, &f.score);
        return f;
    };
    EXPECT_EQ(0, find(good.block, good.block.size()).result);
    const size_t nc = 7 * 5;
    // The cuts fall at the block's joints: 103 is one byte short of the first header, 104 + nc =
    // 139 lies between the coarse values and their mask, and 277 is one byte short of the second
    // header. Dropping 5 bytes removes the end mark and the last sample byte, dropping 1 only the
    // mark's final byte.
    for (const size_t length : {size_t{0}, size_t{6}, size_t{103}, 104 + nc, 104 + 2 * nc + 103,
                                good.block.size() - 5, good.block.size() - 1}) {
        // Only the bytes up to the length exist: ASan reports a read of the rest.
        const std::vector<unsigned char> cut(good.block.begin(), good.block.begin() + length);
        const Found f = find(cut, length);
        EXPECT_EQ(-3, f.result) << length;
        EXPECT_EQ(-99, f.x) << length;
    }
    for (const int32_t step : {INT32_MAX, INT32_MAX - 1, 1 << 30}) {
        Model bad = good;
        // Offset 64 holds the coarse step, 16 in the good block. Rounding up with (100 + step - 1)
        // / step would overflow 32 bits for INT32_MAX.
        std::memcpy(bad.block.data() + 64, &step, 4);
        EXPECT_EQ(-3, find(bad.block, bad.block.size()).result) << step;
    }
}

TEST(FzSearchCore, FindsAMovedPatternAndAddsTheOffsets)
{
    const Texture texture(11);
    const Image reference = Convert(texture.Picture(320, 240));
    const Model m = Register(reference, Box{100, 80, 219, 169});
    ASSERT_EQ(0, m.result);
    // Every shift keeps the 120 x 90 pattern inside the picture: (-60, -50) puts its top-left
    // corner at (40, 30), and (40, 30) puts its bottom-right corner at (259, 199).
    const struct {
        int dx, dy;
    } shifts[] = {{0, 0}, {5, -3}, {-17, 9}, {40, 30}, {-60, -50}};
    for (const auto& s : shifts) {
        const Image moved = Convert(texture.Picture(320, 240, s.dx, s.dy));
        const Found f = Find(moved, m, Box{0, 0, 319, 239}, 0, 70, 1000, -2000);
        ASSERT_EQ(0, f.result) << s.dx << "," << s.dy;
        // The offsets are added to the displacement, not to a picture coordinate: a shift of (5,
        // -3) gives 1005 and -2003.
        EXPECT_EQ(1000 + s.dx, f.x);
        EXPECT_EQ(-2000 + s.dy, f.y);
        EXPECT_EQ(0, f.angle);
        EXPECT_GT(f.score, 90);
    }
    // A threshold above every possible score still reports the best place.
    const Image moved = Convert(texture.Picture(320, 240, 5, -3));
    for (int minScore : {101, 1000000, INT_MAX}) {
        const Found f = Find(moved, m, Box{0, 0, 319, 239}, 0, minScore);
        EXPECT_EQ(0, f.result) << minScore;
        EXPECT_EQ(5, f.x) << minScore;
        EXPECT_EQ(-3, f.y) << minScore;
    }
}

TEST(FzSearchCore, SubPixelFollowsAHalfPixelShift)
{
    const Texture texture(13);
    const Image reference = Convert(texture.Picture(320, 240));
    const Model m = Register(reference, Box{100, 80, 219, 169});
    ASSERT_EQ(0, m.result);
    const Image moved = Convert(texture.Picture(320, 240, 6.5, -2.5));
    const Found whole = Find(moved, m, Box{0, 0, 319, 239}, 0);
    ASSERT_EQ(0, whole.result);
    EXPECT_EQ(whole.x, std::floor(whole.x));
    // 6.5 is equally far from both neighbours, so either whole number is accepted.
    EXPECT_TRUE(whole.x == 6 || whole.x == 7) << whole.x;
    const Found sub = Find(moved, m, Box{0, 0, 319, 239}, 1);
    ASSERT_EQ(0, sub.result);
    EXPECT_NEAR(6.5, sub.x, 0.25);
    EXPECT_NEAR(-2.5, sub.y, 0.25);
}

TEST(FzSearchCore, LargeWindowsScoreExactly)
{
    // One window of 375,000 coarse and 4.5 million fine samples of bright values: the
    // sums of products run far past 32 bits.
    Canvas c(1500, 1000);
    std::mt19937 random(99);
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1500; ++x) {
            // Values stay in 200 to 255, so a sum of 375,000 products can reach 255 * 255 *
            // 375,000, about 24 billion, where 32 bits end near 4.3 billion. Green runs against
            // the other two channels and stays in the same range, since 455 - v is also 200 to
            // 255.
            const auto v = static_cast<unsigned char>(200 + random() % 56);
            c.SetRgb(x, y, v, static_cast<unsigned char>(455 - v), v);
        }
    }
    const Image image = Convert(c);
    const Model m = Register(image, Box{0, 0, 1499, 999}, 0);
    ASSERT_EQ(0, m.result);
    // The region is as large as the model, which leaves a single position to score.
    const Found f = Find(image, m, Box{0, 0, 1499, 999});
    ASSERT_EQ(0, f.result);
    EXPECT_EQ(0, f.x);
    EXPECT_EQ(0, f.y);
    EXPECT_EQ(100, f.score);
}

TEST(FzSearchFigure, RectangleOfEachLocation)
{
    const Size image{1280, 960};
    const Size model{480, 360};
    // Centred edges halve the free space: (1280 - 480) / 2 = 400. Side positions keep 50 pixels
    // from their border, so Right starts at 1280 - 50 - 480 = 750 and ends at 1229.
    const struct {
        SearchClass::eLocation location;
        Box box;
    } cases[] = {
        {SearchClass::Center, {400, 300, 879, 659}}, {SearchClass::Left, {50, 300, 529, 659}},
        {SearchClass::Right, {750, 300, 1229, 659}}, {SearchClass::Top, {400, 50, 879, 409}},
        {SearchClass::Bottom, {400, 550, 879, 909}},
    };
    for (const auto& t : cases) {
        const SearchClass::_Figure figure(image, model, t.location);
        EXPECT_EQ(t.box, Decode(figure.Address())) << t.location;
    }
    // With 801 free columns the left edge stays at 400 while the right one moves to 880, so the
    // box is 481 columns wide, one more than the model.
    EXPECT_EQ((Box{400, 300, 880, 659}),
              Decode(SearchClass::_Figure(Size{1281, 960}, model, SearchClass::Center).Address()));
    for (auto location : {SearchClass::Center, SearchClass::Left, SearchClass::Bottom}) {
        EXPECT_EQ((Box{0, 0, 1279, 959}), Decode(SearchClass::_Figure(image, Size{0, 0}, location).Address()));
    }
}

TEST(FzSearchFront, RoundsHalvesAwayFromZero)
{
    // Rounding half to even would turn 2.5 into 2, and adding 0.5 before a floor would turn -2.5
    // into -2; these inputs rule out both.
    const struct {
        double in, out;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.5, -1}, {0.49, 0}, {-7.0, -7}};
    for (const auto& t : cases) {
        EXPECT_EQ(t.out, TestSearch::_Nearest(t.in)) << t.in;
    }
}

TEST(FzSearchFront, SamePictureAndMovedPicture)
{
    const Texture texture(21);
    const Canvas first = texture.Picture(1280, 960);
    TestSearch search;
    ASSERT_EQ(0, search.Register(first.View(), SearchClass::Center));
    double x = -1;
    double y = -1;
    double score = -1;
    ASSERT_EQ(0, search.Exec(first.View(), x, y, score));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(100, score);

    const Canvas moved = texture.Picture(1280, 960, 5, -3);
    ASSERT_EQ(0, search.Exec(moved.View(), x, y, score));
    EXPECT_EQ(5, x);
    EXPECT_EQ(-3, y);
    EXPECT_GT(score, 90);

    // The setting changes after Register, so one model serves both modes. Exec still hands out
    // whole numbers with it on, so a shift of 2.5 may come out as 2 or 3.
    search.SubPixel(1);
    const Canvas half = texture.Picture(1280, 960, 2.5, -2.5);
    ASSERT_EQ(0, search.Exec(half.View(), x, y, score));
    EXPECT_EQ(std::round(x), x);
    EXPECT_TRUE(x == 2 || x == 3) << x;
    EXPECT_TRUE(y == -2 || y == -3) << y;
}

TEST(FzSearchFront, NoModelWithoutAFittingPicture)
{
    const Texture texture(4);
    TestSearch search;
    // Unlike the free functions, Exec sets its outputs to 0 when it refuses; starting from 9 makes
    // that visible.
    double x = 9;
    double y = 9;
    double score = 9;
    const Canvas small = texture.Picture(400, 300);  // smaller than 480 x 360
    EXPECT_EQ(-3, search.Exec(small.View(), x, y, score)) << "no model yet";
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, score);

    const Canvas big = texture.Picture(640, 480);
    ASSERT_EQ(0, search.Register(big.View(), SearchClass::Left));
    EXPECT_TRUE(search.HasModel());
    // A failed Register also drops the model of the earlier success; otherwise the next Exec would
    // search for a pattern the caller meant to replace.
    EXPECT_EQ(-3, search.Register(small.View(), SearchClass::Center));
    EXPECT_FALSE(search.HasModel());
    x = y = score = 9;
    EXPECT_EQ(-3, search.Exec(big.View(), x, y, score));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(0, score);

    const Canvas flat(640, 480, 77);
    EXPECT_EQ(-5, search.Register(flat.View(), SearchClass::Center));
    EXPECT_FALSE(search.HasModel());

    // 640 minus INT_MIN does not fit an int, so such sizes must be turned away before a rectangle
    // is computed from them.
    for (Size odd : {Size{INT_MAX, INT_MAX}, Size{-5, -5}, Size{INT_MIN, 10}}) {
        search.ModelSize() = odd;
        EXPECT_EQ(-3, search.Register(big.View(), SearchClass::Right)) << odd.cx;
        EXPECT_FALSE(search.HasModel());
    }

    // The new size takes effect at the next Register, and 200 x 100 fits the small picture. The
    // earlier failures leave the object usable.
    search.ModelSize() = Size{200, 100};
    ASSERT_EQ(0, search.Register(small.View(), SearchClass::Right));
    ASSERT_EQ(0, search.Exec(small.View(), x, y, score));
    EXPECT_EQ(100, score);
}

TEST(FzSearchCore, CallsOnSeveralThreadsShareNothing)
{
    // Each call owns its buffers: searches running at once give the results they give alone.
    const Texture texture(31);
    const Image reference = Convert(texture.Picture(320, 240));
    const Model m = Register(reference, Box{100, 80, 219, 169});
    ASSERT_EQ(0, m.result);
    struct Job {
        int dx, dy;
        Found found{};
    } jobs[] = {{5, -3}, {-12, 7}, {20, 15}, {-30, -20}};
    // All pictures exist before the first thread starts, because push_back may move the elements
    // the threads refer to.
    std::vector<Image> pictures;
    for (const Job& j : jobs) {
        pictures.push_back(Convert(texture.Picture(320, 240, j.dx, j.dy)));
    }
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(jobs); ++i) {
        // i is copied because the loop changes it while threads run. Each thread writes only its
        // own job, and the model and pictures are only read, so no lock is needed.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round) {
                jobs[i].found = Find(pictures[i], m, Box{0, 0, 319, 239});
            }
        });
    }
    // Joining comes before the results are read; destroying a thread that is still joinable would
    // end the program.
    for (auto& t : threads) {
        t.join();
    }
    for (const Job& j : jobs) {
        EXPECT_EQ(0, j.found.result);
        EXPECT_EQ(j.dx, j.found.x);
        EXPECT_EQ(j.dy, j.found.y);
    }
}

}  // namespace search_test
