// The orthographic window on a scaled screen (1.25, 1.5, 2 device pixels a window pixel): its
// frames fill the whole back buffer at the screen's resolution, every window point shows the
// picture pixel the view's converter gives for it, and shapes are drawn as sharp as the screen
// is; on either route. And the picture's pixels seen as pixels: sharp squares when magnified,
// smoothly resampled when reduced.

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>

#include "tests/measure/OrthoViewScenes.h"
#include "tests/measure/ScaledScreen.h"

namespace {
// Its own names: the build compiles this file in one unit with the other view tests.
namespace scaled {

using zel::d3d10::window;
using zel::test::SceneWindow;
using zel::tools::graphic::pointd;

bool Near(QRgb a, QRgb b, int tolerance = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The device pixel that shows the middle of window pixel (x, y).
QRgb Shown(const QImage& frame, double x, double y)
{
    const double r = frame.devicePixelRatio();
    return frame.pixel(static_cast<int>((x + 0.5) * r), static_cast<int>((y + 0.5) * r));
}

// The colour of the quadrants' picture at a picture point; 0 off the picture or within a
// pixel of a quadrant's edge, where a window point's colour depends on rounding.
QRgb PictureAt(const pointd& p)
{
    if (p.x < 1.0 || p.y < 1.0 || p.x > 63.0 || p.y > 47.0 || std::abs(p.x - 32.0) < 1.0 || std::abs(p.y - 24.0) < 1.0)
        return 0;
    return p.y < 24.0 ? (p.x < 32.0 ? zel::test::kRed : zel::test::kGreen) : (p.x < 32.0 ? zel::test::kBlue : zel::test::kWhite);
}

// What a window shows against what its converter says it shows: every fourth window point
// of the window's frame. Returns the points that differ, as text.
std::string Disagreements(SceneWindow& w, const QImage& frame)
{
    std::string wrong;
    const zel::ViewConverter view = w.view->Presenter().Converter();
    for (int y = 2; y < 240; y += 4)
        for (int x = 2; x < 320; x += 4) {
            const pointd at = view.WindowToPicture(pointd(x + 0.5, y + 0.5));
            const bool inside = at.x >= 0.0 && at.y >= 0.0 && at.x < 64.0 && at.y < 48.0;
            const bool border = at.x > -1.0 && at.y > -1.0 && at.x < 65.0 && at.y < 49.0;
            if (!inside && border)
                continue;
            const QRgb expected = inside ? PictureAt(at) : zel::test::kBlack;
            if (expected != 0 && !Near(expected, Shown(frame, x, y)) && wrong.size() < 400)
                wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    return wrong;
}

class GlOrthoViewScaled : public ::testing::TestWithParam<const char*> {};

TEST_P(GlOrthoViewScaled, TheFrameFillsTheScreensPixelsAndEachWindowPointShowsItsPixel)
{
    if (!zel::test::OnScaledScreen(GetParam()))
        return;
    const double ratio = std::atof(GetParam());
    SceneWindow gl(window::eRoute::Automatic);
    SceneWindow raster(window::eRoute::Raster);
    ASSERT_TRUE(gl.view->IsOpenGL()) << "no OpenGL 3.3 core context on this display";
    ASSERT_DOUBLE_EQ(ratio, gl.view->devicePixelRatioF()) << "the screen is not scaled";
    const QSize pixels(static_cast<int>(std::lround(320 * ratio)), static_cast<int>(std::lround(240 * ratio)));
    for (const zel::test::Scene& s : zel::test::kScenes) {
        for (SceneWindow* w : {&gl, &raster}) {
            const char* route = w == &gl ? "OpenGL" : "raster";
            const QImage frame = w->Show(s);
            ASSERT_EQ(pixels, frame.size()) << s.name << " " << route;
            EXPECT_DOUBLE_EQ(ratio, frame.devicePixelRatio()) << s.name << " " << route;
            // The bottom-right quadrant reaches the frame's bottom-right corner at fit.
            for (const zel::test::Probe& p : s.probes) {
                if (p.colour != 0) {
                    EXPECT_TRUE(Near(p.colour, Shown(frame, p.x, p.y)))
                        << s.name << " " << route << " at " << p.x << "," << p.y << ": " << std::hex << Shown(frame, p.x, p.y);
                }
            }
            EXPECT_EQ("", Disagreements(*w, frame)) << s.name << " " << route;
        }
    }
    ASSERT_TRUE(gl.view->IsOpenGL()) << "the window fell back to raster";
}

// A half-transparent red rectangle, in window pixels, drawn into the comment layer as the
// shape controller's painter draws: on the layer's picture, which has the screen's pixels.
void HalfRedRectangle(zel::d3d10::orthograph::window& view, const QRect& rect)
{
    zel::d3d10::orthograph::layer& l = view.Presenter().Layer(4);
    std::lock_guard<zel::tools::thread::critical> lock(l.Lock());
    QImage* back = l.Buffers().Back().Image();
    back->fill(Qt::transparent);
    {
        QPainter painter(back);
        painter.fillRect(rect, QColor(255, 0, 0, 128));
    }
    l.Swap();
}

// The rectangle's edge is one device pixel sharp: a layer drawn at window pixels and
// magnified would blend the device pixels on either side of it.
TEST_P(GlOrthoViewScaled, ShapesAreDrawnAtTheScreensResolution)
{
    if (!zel::test::OnScaledScreen(GetParam()))
        return;
    const double ratio = std::atof(GetParam());
    const QRgb blend = qRgb(128, 0, 127);  // half red over blue
    for (window::eRoute route : {window::eRoute::Automatic, window::eRoute::Raster}) {
        SceneWindow w(route);
        HalfRedRectangle(*w.view, QRect(40, 160, 80, 60));
        const QImage frame = w.view->Grab();
        ASSERT_FALSE(frame.isNull());
        const int left = static_cast<int>(std::lround(40 * ratio));
        const int top = static_cast<int>(std::lround(160 * ratio));
        const int middle = static_cast<int>(190 * ratio);
        const char* name = route == window::eRoute::Raster ? "raster" : "OpenGL";
        EXPECT_EQ(zel::test::kBlue, frame.pixel(left - 1, middle)) << name << std::hex << " " << frame.pixel(left - 1, middle);
        EXPECT_TRUE(Near(blend, frame.pixel(left, middle), 3)) << name << std::hex << " " << frame.pixel(left, middle);
        EXPECT_EQ(zel::test::kBlue, frame.pixel(left + 20, top - 1)) << name << std::hex << " " << frame.pixel(left + 20, top - 1);
        EXPECT_TRUE(Near(blend, frame.pixel(left + 20, top), 3)) << name << std::hex << " " << frame.pixel(left + 20, top);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GlOrthoViewScaled, ::testing::ValuesIn(zel::test::kScreenScales),
                         [](const auto& info) { return zel::test::ScaleName(info.param); });

// A picture of single-pixel checks, black and white, w x h.
zel::tools::direct2d::wic Checks(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? zel::test::kBlack : zel::test::kWhite);
    return zel::tools::direct2d::wic::FromImage(image);
}

// Each pixel of the frame black or white, and the runs of one colour along the middle row
// and column `side` pixels long (the runs cut by the frame's edges aside). Empty when so.
std::string NotSquares(const QImage& frame, int side)
{
    std::string wrong;
    int grey = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const int g = qGreen(frame.pixel(x, y));
            if (g != 0 && g != 255)
                ++grey;
        }
    if (grey > 0)
        wrong += std::to_string(grey) + " grey pixels;";
    const auto runs = [&](int n, const std::function<QRgb(int)>& at, const char* line) {
        int start = 0;
        for (int i = 1; i <= n; ++i) {
            if (i < n && at(i) == at(start))
                continue;
            if (start > 0 && i < n && i - start != side)
                wrong += std::string(" ") + line + " run of " + std::to_string(i - start) + " at " + std::to_string(start);
            start = i;
        }
    };
    const int row = frame.height() / 2, column = frame.width() / 2;
    runs(frame.width(), [&](int x) { return frame.pixel(x, row); }, "row");
    runs(frame.height(), [&](int y) { return frame.pixel(column, y); }, "column");
    return wrong;
}

// At 700 % each picture pixel is a square of 7 x 7 window pixels with hard edges, as the user
// places points on pixels; at 80 % the picture is resampled smoothly (the checks give greys).
TEST(GlOrthoViewPixels, MagnifiedEachPixelIsASharpSquareAndReducedItIsSmooth)
{
    for (window::eRoute route : {window::eRoute::Automatic, window::eRoute::Raster}) {
        const char* name = route == window::eRoute::Raster ? "raster" : "OpenGL";
        SceneWindow magnified(route, Checks(64, 48));
        if (route == window::eRoute::Automatic) {
            ASSERT_TRUE(magnified.view->IsOpenGL()) << "no OpenGL 3.3 core context on this display";
        }
        magnified.view->Zoom(7.0);
        const QImage frame = magnified.view->Grab();
        ASSERT_EQ(QSize(320, 240), frame.size()) << name;
        if (qEnvironmentVariableIsSet("ORTHO_SHOT"))
            frame.save(QStringLiteral("/tmp/ortho-700-%1.png").arg(name));
        EXPECT_EQ("", NotSquares(frame, 7)) << name;

        SceneWindow reduced(route, Checks(640, 480));
        reduced.view->Zoom(0.8);
        const QImage smooth = reduced.view->Grab();
        ASSERT_EQ(QSize(320, 240), smooth.size()) << name;
        int grey = 0;
        for (int y = 0; y < smooth.height(); ++y)
            for (int x = 0; x < smooth.width(); ++x) {
                const int g = qGreen(smooth.pixel(x, y));
                grey += g > 32 && g < 224;
            }
        EXPECT_GT(grey, smooth.width() * smooth.height() / 2) << name;
    }
}

// An opaque colour picture of several bands, reduced: every pixel keeps its own colour, on
// either route, at the fit and at half size (a pass that copied texels took some tiles with
// red and blue swapped on the software driver).
TEST(GlOrthoViewPixels, AReducedColourPictureKeepsItsColoursInEveryBand)
{
    // 1600 x 1200: a red, a green and a blue third, two of the view's bands high.
    QImage image(1600, 1200, QImage::Format_ARGB32);
    const auto colourAt = [](double x) { return x < 533.0 ? zel::test::kRed : x < 1066.0 ? zel::test::kGreen : zel::test::kBlue; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colourAt(x));
    for (window::eRoute route : {window::eRoute::Automatic, window::eRoute::Raster}) {
        const char* name = route == window::eRoute::Raster ? "raster" : "OpenGL";
        SceneWindow w(route, zel::tools::direct2d::wic::FromImage(image));
        if (route == window::eRoute::Automatic) {
            ASSERT_TRUE(w.view->IsOpenGL()) << "no OpenGL 3.3 core context on this display";
        }
        for (double zoom : {0.0, 0.3, 0.5, 0.75, 1.0, 2.5}) {
            if (zoom > 0.0)
                w.view->Zoom(zoom);
            else
                w.view->Fit();
            const QImage frame = w.view->Grab();
            const zel::ViewConverter view = w.view->Presenter().Converter();
            std::string wrong;
            for (int y = 1; y < 240; y += 3)
                for (int x = 1; x < 320; x += 3) {
                    const pointd at = view.WindowToPicture(pointd(x + 0.5, y + 0.5));
                    // Inside, and clear of the thirds' edges, where reducing mixes two colours.
                    if (at.x < 8.0 || at.y < 8.0 || at.x > 1592.0 || at.y > 1192.0 || std::abs(at.x - 533.0) < 8.0 ||
                        std::abs(at.x - 1066.0) < 8.0)
                        continue;
                    if (!Near(colourAt(at.x), Shown(frame, x, y), 16) && wrong.size() < 400)
                        wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                }
            EXPECT_EQ("", wrong) << name << " at zoom " << (zoom > 0.0 ? zoom : w.view->Zoom());
        }
    }
}

}  // namespace scaled
}  // namespace
