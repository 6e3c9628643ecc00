// The render device: whether OpenGL 3.3 core is offered on the display, and a context made
// for a window's surface that draws, reads back and presents.

#include <gtest/gtest.h>

#include <QOpenGLFunctions_3_3_Core>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "measure/d3d10/direct3d.h"
#include "measure/d3d10/texture2d.h"
#include "tests/fakes/TestApplication.h"

namespace {

using zel::d3d10::direct3d;

TEST(GuiGlDevice, TheOffscreenPlatformOffersNoContext)
{
    zel::fakes::TestApplication();
    EXPECT_FALSE(direct3d::Available());
}

// A 64 x 32 native window and a context made for it.
class GlDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        zel::fakes::TestApplication();
        ASSERT_TRUE(direct3d::Available());
        surface = std::make_unique<QWindow>();
        surface->setSurfaceType(QSurface::OpenGLSurface);
        surface->resize(64, 32);
        surface->create();
        ASSERT_TRUE(device.Create(surface.get()));
    }
    void TearDown() override { device.Release(); }

    std::unique_ptr<QWindow> surface;  // made once the application exists
    direct3d device;
};

TEST_F(GlDevice, AContextForAWindowClearsReadsBackAndUploads)
{
    EXPECT_GE(device.MaxTextureSize(), 8192);  // a 7000-pixel picture goes up whole
    device.CreateBlendState();
    device.Resize(64, 32);
    device.Begin();
    const QImage frame = device.ReadBack();
    ASSERT_EQ(QSize(64, 32), frame.size());
    EXPECT_EQ(0xFF000000u, frame.pixel(10, 10));

    zel::tools::direct2d::wic picture;
    picture.Create(16.0f, 8.0f);
    zel::d3d10::texture2d texture;
    EXPECT_TRUE(texture.Upload(device, picture));
    EXPECT_TRUE(texture.Premultiplied());
    EXPECT_FALSE(texture.IsEmpty());
    EXPECT_FALSE(texture.Upload(device, zel::tools::direct2d::wic()));
    texture.Release(device);
    EXPECT_TRUE(texture.IsEmpty());

    // Sent whole, a small picture is one piece at once and has no reduced copy.
    EXPECT_TRUE(texture.Begin(device, picture, true));
    EXPECT_TRUE(texture.Complete());
    EXPECT_EQ(nullptr, texture.Reduced());
    ASSERT_EQ(1u, texture.Pieces().size());
    texture.Release(device);

    device.Present(false);  // a surface not on screen is left alone
    device.Release();
    EXPECT_FALSE(device.IsCreated());
    EXPECT_FALSE(device.Create(nullptr));
}

// A picture wider than the reduced copy may be: the first stage is the reduced copy, then one
// band a step, each band's texture holding a row of its neighbours on either side.
TEST_F(GlDevice, ALargePictureGoesUpReducedThenInBands)
{
    QOpenGLFunctions_3_3_Core* gl = device.Functions();

    using zel::d3d10::texture2d;
    constexpr int kWidth = 2100;
    const int rows = texture2d::BandRows(kWidth);
    const int height = 2 * rows + 10;  // two full bands and a short one
    QImage image(kWidth, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kWidth; ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(x & 0xFF, y & 0xFF, (y >> 8) & 0xFF, 0xFF);
    const zel::tools::direct2d::wic picture = zel::tools::direct2d::wic::FromImage(image);

    texture2d texture;
    ASSERT_TRUE(texture.Begin(device, picture, true));
    EXPECT_FALSE(texture.Complete());
    EXPECT_EQ(4, texture.Factor());  // 2100 / 4 = 525 is the first not above the limit
    ASSERT_NE(nullptr, texture.Reduced());
    {
        // Blocks of 4 x 4; the last block row is short, so the texture reaches past the edge.
        const int reducedHeight = (height + 3) / 4;
        GLint w = 0, h = 0;
        gl->glBindTexture(GL_TEXTURE_2D, texture.Reduced()->id);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(525, w);
        EXPECT_EQ(reducedHeight, h);
        EXPECT_FLOAT_EQ(1.0f, texture.Reduced()->texWidth);
        EXPECT_FLOAT_EQ(float(reducedHeight * 4) / float(height), texture.Reduced()->texHeight);
    }
    ASSERT_EQ(3u, texture.Pieces().size());
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(step == 2, texture.Step(device, 0)) << step;
    ASSERT_TRUE(texture.Complete());

    // Each band's first texel row is the row above the rows it shows.
    const int widths[3] = {kWidth, kWidth, kWidth};
    const int firstRow[3] = {0, rows - 1, 2 * rows - 1};
    const int heights[3] = {rows + 1, rows + 2, 11};
    for (int i = 0; i < 3; ++i) {
        const zel::d3d10::texture2d::piece& p = texture.Pieces()[i];
        EXPECT_FLOAT_EQ(float(i * rows) / float(height), p.top) << i;
        EXPECT_FLOAT_EQ(float(firstRow[i]) / float(height), p.texTop) << i;
        std::vector<uint32_t> texels(size_t(widths[i]) * size_t(heights[i]));
        gl->glBindTexture(GL_TEXTURE_2D, p.id);
        GLint w = 0, h = 0;
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        ASSERT_EQ(widths[i], w) << i;
        ASSERT_EQ(heights[i], h) << i;
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        for (const int row : {0, heights[i] - 1})
            for (const int x : {0, 7, kWidth - 1})
                EXPECT_EQ(reinterpret_cast<const uint32_t*>(image.constScanLine(firstRow[i] + row))[x],
                          texels[size_t(row) * size_t(w) + size_t(x)])
                    << "band " << i << " row " << row << " x " << x;
    }
    texture.Release(device);
    EXPECT_TRUE(texture.IsEmpty());
}

// Texels of a texture's first level as 32-bit pixels of the picture's own form.
QImage Texels(QOpenGLFunctions_3_3_Core* gl, unsigned int id)
{
    GLint w = 0, h = 0;
    gl->glBindTexture(GL_TEXTURE_2D, id);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    QImage texels(w, h, QImage::Format_ARGB32);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.bits());
    return texels;
}

// 4200 x 603 is reduced by 8 for the first frame, so copies of half and a quarter of its sides
// follow with the bands. Its bands end on no multiple of 4 and its last block row is short:
// each copy must still be the picture's block means, row for row.
TEST_F(GlDevice, ALargePictureGetsCopiesOfHalfAndAQuarterOfItsSides)
{
    using zel::d3d10::texture2d;
    constexpr int kWidth = 4200, kHeight = 603;
    ASSERT_NE(0, texture2d::BandRows(kWidth) % 4);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) >> 2) & 0xFF, 0xFF);
    const zel::tools::direct2d::wic picture = zel::tools::direct2d::wic::FromImage(image);

    texture2d texture;
    ASSERT_TRUE(texture.Begin(device, picture, true));
    EXPECT_EQ(8, texture.Factor());
    ASSERT_EQ(2u, texture.Levels().size());
    // Until the picture is complete, every zoom draws the first frame's copy.
    EXPECT_EQ(texture.Reduced(), texture.ShownAt(1.0));
    while (!texture.Step(device, 0)) {
    }

    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    for (int level = 0; level < 2; ++level) {
        const int factor = 2 << level;
        const texture2d::piece& p = texture.Levels()[size_t(level)];
        ASSERT_NE(0u, p.id) << factor;
        const QImage texels = Texels(gl, p.id);
        const QImage expected = texture2d::Reduce(image, factor);
        ASSERT_EQ(expected.size(), texels.size()) << factor;
        EXPECT_FLOAT_EQ(float(expected.height() * factor) / float(kHeight), p.texHeight) << factor;
        EXPECT_FLOAT_EQ(1.0f, p.texWidth) << factor;
        // A quarter is made from the half: its means may round apart by one, and its short
        // last row weighs its rows a little differently.
        const int rows = level == 0 ? expected.height() : expected.height() - 1;
        int differ = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = expected.pixel(x, y), b = texels.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > level || std::abs(qGreen(a) - qGreen(b)) > level ||
                    std::abs(qBlue(a) - qBlue(b)) > level || qAlpha(b) != 0xFF)
                    ++differ;
            }
        EXPECT_EQ(0, differ) << "factor " << factor;
    }

    // The coarsest copy with a texel for each window pixel; full resolution above 1/2.
    const struct {
        double zoom;
        const texture2d::piece* shown;
    } cases[] = {
        {4.0, nullptr}, {1.0, nullptr}, {0.51, nullptr}, {0.5, &texture.Levels()[0]},
        {0.3, &texture.Levels()[0]}, {0.25, &texture.Levels()[1]}, {0.2, &texture.Levels()[1]},
        {0.125, texture.Reduced()}, {0.01, texture.Reduced()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, texture.ShownAt(c.zoom)) << c.zoom;

    texture.Release(device);
    EXPECT_TRUE(texture.IsEmpty());
    EXPECT_TRUE(texture.Levels().empty());
    EXPECT_EQ(nullptr, texture.ShownAt(0.1));
}

// 2100 wide and five bands high at full resolution, the middle three of one size. Each row's
// pixels tell the row, so a band holding another band's rows shows.
struct BandedPicture {
    static constexpr int kWidth = 2100;
    const int rows = zel::d3d10::texture2d::BandRows(kWidth);
    const int height = 5 * rows;
    QImage image;
    zel::tools::direct2d::wic picture;

    BandedPicture() : image(kWidth, height, QImage::Format_RGB32)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kWidth; ++x)
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(y & 0xFF, (y >> 8) & 0xFF, x & 0xFF);
        picture = zel::tools::direct2d::wic::FromImage(image);
    }
    // The picture's rows of band i, as fractions of its height, a little inside the band.
    std::pair<float, float> Rows(int first, int last) const
    {
        return {float(first * rows + 2) / float(height), float((last + 1) * rows - 2) / float(height)};
    }
};

// Which bands a frame shows and, after it, which are on the device: the bands come as frames
// show them, and past a budget of two middle bands the least recently shown go first; what
// one frame shows stays whatever the budget.
TEST_F(GlDevice, ALargePictureKeepsOnTheDeviceOnlyTheBandsRecentlyShown)
{
    using zel::d3d10::texture2d;
    const BandedPicture banded;
    texture2d texture;
    ASSERT_TRUE(texture.Begin(device, banded.picture, true));
    const size_t band = size_t(BandedPicture::kWidth) * size_t(banded.rows + 2) * 4u;
    texture.Budget(2 * band);

    // A fitted view shows the coarsest copy alone and sends nothing: at the largest zoom it
    // serves, a texel a window pixel.
    bool waiting = true;
    std::vector<texture2d::piece> shown =
        texture.Prepare(device, 1.0 / texture.Factor(), 0.0f, 1.0f, 100, &waiting);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(texture.Reduced()->id, shown[0].id);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(0u, texture.ResidentBytes());

    const struct {
        int first, last;              // bands the frame shows
        std::vector<int> up;          // bands on the device after it
    } frames[] = {
        {1, 1, {1}},
        {2, 2, {1, 2}},
        {3, 3, {2, 3}},     // 1 goes; 3 takes its texture
        {2, 2, {2, 3}},
        {1, 1, {1, 2}},     // 3, shown before 2, goes
        {1, 3, {1, 2, 3}},  // one frame's own bands stay past the budget
        {3, 3, {1, 2, 3}},
    };
    QOpenGLFunctions_3_3_Core* gl = device.Functions();
    for (const auto& f : frames) {
        const auto [top, bottom] = banded.Rows(f.first, f.last);
        shown = texture.Prepare(device, 1.0, top, bottom, 100, &waiting);
        EXPECT_FALSE(waiting) << f.first;
        ASSERT_EQ(size_t(f.last - f.first + 1), shown.size()) << f.first;
        std::vector<int> up;
        for (int i = 0; i < 5; ++i)
            if (texture.Pieces()[size_t(i)].id != 0)
                up.push_back(i);
        EXPECT_EQ(f.up, up) << "frame of bands " << f.first << " to " << f.last;
        for (int i = f.first; i <= f.last; ++i) {
            const texture2d::piece& p = shown[size_t(i - f.first)];
            EXPECT_EQ(texture.Pieces()[size_t(i)].id, p.id) << i;
            // The texture holds the band's own rows, one above and one below.
            const QImage texels = Texels(gl, p.id);
            for (const int row : {0, texels.height() - 1})
                EXPECT_EQ(banded.image.pixel(5, i * banded.rows - 1 + row), texels.pixel(5, row) | 0xFF000000u)
                    << "band " << i << " row " << row;
        }
    }
    EXPECT_EQ(3 * band, texture.ResidentBytes());
    texture.Release(device);
    EXPECT_EQ(0u, texture.ResidentBytes());
}

// A frame that shows more new bands than it may send in its time draws the rest from the
// coarsest copy over their rows, and Fill sends them for the next.
TEST_F(GlDevice, ABandNotSentYetIsDrawnFromTheCoarsestCopy)
{
    using zel::d3d10::texture2d;
    const BandedPicture banded;
    texture2d texture;
    ASSERT_TRUE(texture.Begin(device, banded.picture, true));
    bool waiting = false;
    std::vector<texture2d::piece> shown = texture.Prepare(device, 1.0, 0.0f, 1.0f, 0, &waiting);
    EXPECT_TRUE(waiting);
    ASSERT_EQ(5u, shown.size());
    for (int i = 0; i < 5; ++i) {
        const texture2d::piece& band = texture.Pieces()[size_t(i)];
        EXPECT_FLOAT_EQ(band.top, shown[size_t(i)].top) << i;
        EXPECT_FLOAT_EQ(band.bottom, shown[size_t(i)].bottom) << i;
        if (i < texture2d::kLeastBands) {
            EXPECT_EQ(band.id, shown[size_t(i)].id) << i;
        } else {
            EXPECT_EQ(0u, band.id) << i;
            EXPECT_EQ(texture.Reduced()->id, shown[size_t(i)].id) << i;
            EXPECT_FLOAT_EQ(texture.Reduced()->texHeight, shown[size_t(i)].texHeight) << i;
        }
    }
    EXPECT_FALSE(texture.Fill(device, 0));
    shown = texture.Prepare(device, 1.0, 0.0f, 1.0f, 0, &waiting);
    EXPECT_FALSE(waiting);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(texture.Pieces()[size_t(i)].id, shown[size_t(i)].id) << i;
    texture.Release(device);
}

}  // namespace
