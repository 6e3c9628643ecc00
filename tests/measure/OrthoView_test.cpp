// The orthographic window's frames: the picture after fit, rotation and mirroring, drawn by
// OpenGL under the X server and composed with QPainter where no context can be made, and the
// two routes giving the same picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/measure/OrthoViewScenes.h"

namespace ortho_view_test {

namespace {

using zel::d3d10::window;
using zel::test::kScenes;
using zel::test::Scene;
using zel::test::SceneWindow;

// Each channel within tolerance: the routes resample the picture each in their own way.
bool Near(QRgb a, QRgb b, int tolerance = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void ExpectScene(const QImage& frame, const Scene& s)
{
    ASSERT_EQ(QSize(320, 240), frame.size()) << s.name;
    for (const zel::test::Probe& p : s.probes) {
        if (p.colour == 0)
            continue;
        EXPECT_TRUE(Near(p.colour, frame.pixel(p.x, p.y)))
            << s.name << " at " << p.x << "," << p.y << ": " << std::hex << frame.pixel(p.x, p.y);
    }
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const QPointF local(at);
    QMouseEvent event(type, local, w->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void Press(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
void Move(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::LeftButton); }
void Release(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }

class GuiOrthoViewRaster : public ::testing::TestWithParam<Scene> {};

TEST_P(GuiOrthoViewRaster, ComposesThePictureWithoutAContext)
{
    SceneWindow w(window::eRoute::Automatic);  // the offscreen platform has no context
    EXPECT_FALSE(w.view->IsOpenGL());
    ExpectScene(w.Show(GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(GuiScenes, GuiOrthoViewRaster, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuiOrthoView, ARasterWindowPaintsItsLastFrame)
{
    SceneWindow w(window::eRoute::Raster);
    ASSERT_FALSE(w.view->Grab().isNull());
    // The frame reaches the widget through the GUI thread's queue.
    QImage painted;
    for (int i = 0; i < 50 && painted.isNull(); ++i) {
        QApplication::processEvents();
        QImage shot = w.view->grab().toImage();
        if (shot.pixel(80, 60) == zel::test::kRed)
            painted = shot;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(painted.isNull());
    EXPECT_EQ(zel::test::kWhite, painted.pixel(240, 180));
}

TEST(GuiOrthoView, DraggingPansAZoomedPictureAndTheWheelZoomsAboutTheCursor)
{
    SceneWindow w(window::eRoute::Raster);
    w.view->Zoom(10.0);  // 640 x 480: 160 of pan either way horizontally
    Press(w.view, QPoint(100, 100));
    // Each step of the drag asks for one frame: a second one would be a frame drawn for
    // nothing, which the next step then waits for.
    const int renders = w.view->Renders();
    Move(w.view, QPoint(130, 90));
    EXPECT_EQ(renders + 1, w.view->Renders());
    Move(w.view, QPoint(130, 90));  // no move, no frame
    EXPECT_EQ(renders + 1, w.view->Renders());
    Release(w.view, QPoint(140, 90));
    EXPECT_EQ(renders + 2, w.view->Renders());
    EXPECT_DOUBLE_EQ(40.0, w.view->Offset().x);
    EXPECT_DOUBLE_EQ(-10.0, w.view->Offset().y);
    // A click without a move does not pan.
    Press(w.view, QPoint(50, 50));
    Release(w.view, QPoint(50, 50));
    EXPECT_DOUBLE_EQ(40.0, w.view->Offset().x);

    // Towards the user zooms in by 0.1, away out.
    QCursor::setPos(w.view->mapToGlobal(QPoint(160, 120)));
    const double zoom = w.view->Zoom();
    w.view->Wheel(-120);
    EXPECT_DOUBLE_EQ(zoom + 0.1, w.view->Zoom());
    w.view->Wheel(120);
    EXPECT_DOUBLE_EQ(zoom, w.view->Zoom());
}

TEST(GuiOrthoView, ResizingAFittedWindowKeepsItFitted)
{
    SceneWindow w(window::eRoute::Raster);
    w.view->resize(640, 240);
    EXPECT_TRUE(w.view->IsFit());
    EXPECT_DOUBLE_EQ(5.0, w.view->Presenter().FitZoom());
    const QImage frame = w.view->Grab();
    ASSERT_EQ(QSize(640, 240), frame.size());
    EXPECT_EQ(zel::test::kRed, frame.pixel(240, 60));   // the picture, 320 wide, centred
    EXPECT_EQ(zel::test::kBlack, frame.pixel(60, 60));
}

class GlOrthoView : public ::testing::TestWithParam<Scene> {};

TEST_P(GlOrthoView, ReadsTheFrameBackAfterFitRotationAndMirroring)
{
    SceneWindow w(window::eRoute::Automatic);
    ASSERT_TRUE(w.view->IsOpenGL()) << "no OpenGL 3.3 core context on this display";
    const QImage frame = w.Show(GetParam());
    ASSERT_TRUE(w.view->IsOpenGL()) << "the window fell back to raster";
    if (qEnvironmentVariableIsSet("ORTHO_SHOT")) frame.save(QStringLiteral("/tmp/ortho-%1.png").arg(GetParam().name));
    ExpectScene(frame, GetParam());
}

TEST_P(GlOrthoView, TheRasterRouteDrawsTheSamePicture)
{
    SceneWindow gl(window::eRoute::Automatic);
    SceneWindow raster(window::eRoute::Raster);
    const QImage a = gl.Show(GetParam());
    const QImage b = raster.Show(GetParam());
    ASSERT_TRUE(gl.view->IsOpenGL());
    ASSERT_EQ(a.size(), b.size());
    // Every pixel but those on a colour edge, where the two resample differently.
    int differ = 0;
    for (int y = 1; y < a.height() - 1; ++y)
        for (int x = 1; x < a.width() - 1; ++x) {
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = b.pixel(x + dx, y + dy) == b.pixel(x, y);
            if (flat && !Near(a.pixel(x, y), b.pixel(x, y)))
                ++differ;
        }
    EXPECT_EQ(0, differ) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(GlScenes, GlOrthoView, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// Files dropped on the picture reach the first widget around it that takes drops, as the
// widget under the cursor is looked for when a drag enters the window.
TEST(GlOrthoViewDrops, ADropOnThePictureGoesToTheWidgetsAroundIt)
{
    SceneWindow w(window::eRoute::Automatic);
    ASSERT_TRUE(w.view->IsOpenGL()) << "no OpenGL 3.3 core context on this display";
    w.parent->setAcceptDrops(true);
    QWidget* target = w.parent->childAt(w.parent->rect().center());
    ASSERT_NE(target, nullptr);
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    EXPECT_EQ(target, w.parent.get()) << (target ? target->metaObject()->className() : "none");
}

// Runs in a process of its own: the refusal it checks lasts for the rest of the process.
TEST(GlOrthoViewShaders, AMissingProgramFallsBackToRasterAndStillDraws)
{
    class NoShaders : public zel::test::TestWindow {
    public:
        ~NoShaders() override { Terminate(); }

    protected:
        QString _ShaderFolder() const override { return QStringLiteral("/nonexistent/"); }
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zel::fakes::TestApplication();
            bool ok = zel::d3d10::direct3d::Available();
            {
                QWidget parent;
                parent.resize(320, 240);
                auto* view = new NoShaders;
                view->ImageFile() = zel::IImageFile(zel::test::Quadrants(), nullptr);
                view->Create(QRect(0, 0, 320, 240), &parent, QStringLiteral("Direct3D"));
                parent.show();
                const QImage frame = view->Grab();
                ok = ok && !view->IsOpenGL() && !frame.isNull() &&
                     frame.pixel(80, 60) == zel::test::kRed && frame.pixel(240, 180) == zel::test::kWhite;
            }
            // Later windows are not offered OpenGL again.
            ok = ok && !zel::d3d10::direct3d::Available();
            std::fflush(stdout);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "images are drawn with QPainter");
}

}  // namespace

namespace {

// Half-transparent red over the picture's blue quadrant, put straight into the comment layer
// (premultiplied, as the shape controller's painter leaves it).
void HalfRedOverBlue(zel::d3d10::orthograph::window& view)
{
    zel::d3d10::orthograph::layer& l = view.Presenter().Layer(4);
    std::lock_guard<zel::tools::thread::critical> lock(l.Lock());
    QImage* back = l.Buffers().Back().Image();
    back->fill(Qt::transparent);
    {
        QPainter painter(back);
        painter.fillRect(QRect(40, 160, 80, 60), QColor(255, 0, 0, 128));
    }
    l.Swap();
}

TEST(GuiOrthoViewLayers, AHalfTransparentShapeKeepsItsColour)
{
    SceneWindow w(window::eRoute::Raster);
    HalfRedOverBlue(*w.view);
    const QImage frame = w.view->Grab();
    EXPECT_TRUE(Near(qRgb(128, 0, 127), frame.pixel(80, 190), 3)) << std::hex << frame.pixel(80, 190);
    EXPECT_EQ(zel::test::kBlue, frame.pixel(20, 190));
}

TEST(GlOrthoViewLayers, AHalfTransparentShapeKeepsItsColour)
{
    SceneWindow w(window::eRoute::Automatic);
    ASSERT_TRUE(w.view->IsOpenGL());
    HalfRedOverBlue(*w.view);
    const QImage frame = w.view->Grab();
    // Premultiplied texels blended as straight colour would give (64, 0, 128).
    EXPECT_TRUE(Near(qRgb(128, 0, 127), frame.pixel(80, 190), 3)) << std::hex << frame.pixel(80, 190);
    EXPECT_EQ(zel::test::kBlue, frame.pixel(20, 190));
}

// Only a wholly opaque picture is drawn without blending; one transparent pixel is enough to
// keep it.
TEST(GuiOrthoViewLayers, APictureIsOpaqueOnlyWhenEveryPixelIs)
{
    using zel::d3d10::orthograph::layer;
    QImage straight(40, 30, QImage::Format_ARGB32);
    straight.fill(qRgba(10, 20, 30, 255));
    EXPECT_TRUE(layer::IsOpaque(zel::tools::direct2d::wic::FromImage(straight)));
    straight.setPixel(39, 29, qRgba(10, 20, 30, 254));
    EXPECT_FALSE(layer::IsOpaque(zel::tools::direct2d::wic::FromImage(straight)));
    QImage rgb(5, 5, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    EXPECT_TRUE(layer::IsOpaque(zel::tools::direct2d::wic::FromImage(rgb.convertToFormat(QImage::Format_ARGB32))));
    EXPECT_FALSE(layer::IsOpaque(zel::tools::direct2d::wic()));
}

// A shape layer is left out of composition only while every pixel is transparent: one pixel
// with any alpha, wherever it lies, keeps it; a straight pixel of colour without alpha shows
// nothing and does not.
TEST(GuiOrthoViewLayers, ALayerIsBlankOnlyWhenEveryPixelIsTransparent)
{
    using zel::d3d10::orthograph::layer;
    const struct {
        QImage::Format format;
        int x, y;
        QRgb pixel;
        bool blank;
    } cases[] = {
        {QImage::Format_ARGB32_Premultiplied, 0, 0, qRgba(0, 0, 0, 1), false},
        {QImage::Format_ARGB32_Premultiplied, 39, 0, qRgba(0, 0, 0, 1), false},
        {QImage::Format_ARGB32_Premultiplied, 0, 29, qRgba(1, 0, 0, 1), false},
        {QImage::Format_ARGB32_Premultiplied, 39, 29, qRgba(0, 0, 0, 255), false},
        {QImage::Format_ARGB32_Premultiplied, 17, 11, qRgba(0, 0, 0, 0), true},
        {QImage::Format_ARGB32, 39, 29, qRgba(200, 100, 50, 0), true},
        {QImage::Format_ARGB32, 39, 29, qRgba(200, 100, 50, 1), false},
    };
    for (const auto& c : cases) {
        QImage picture(40, 30, c.format);
        picture.fill(Qt::transparent);
        reinterpret_cast<QRgb*>(picture.scanLine(c.y))[c.x] = c.pixel;
        EXPECT_EQ(c.blank, layer::IsBlank(zel::tools::direct2d::wic::FromImage(picture)))
            << c.x << "," << c.y << " " << std::hex << c.pixel;
    }
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_FALSE(layer::IsBlank(zel::tools::direct2d::wic::FromImage(opaque)));
    EXPECT_TRUE(layer::IsBlank(zel::tools::direct2d::wic()));
}

// A picture with transparent pixels is still blended: its hidden colour never shows.
TEST(GlOrthoViewLayers, TransparentPixelsOfThePictureShowTheBackground)
{
    QImage picture(320, 240, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 255, 0, 0));
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(160, 0, 160, 240), QColor(255, 0, 0));
    }
    SceneWindow w(window::eRoute::Automatic, zel::tools::direct2d::wic::FromImage(picture));
    ASSERT_TRUE(w.view->IsOpenGL());
    w.view->Fit();
    const QImage frame = w.view->Grab();
    EXPECT_EQ(0, qGreen(frame.pixel(80, 120))) << std::hex << frame.pixel(80, 120);
    EXPECT_TRUE(Near(zel::test::kRed, frame.pixel(240, 120))) << std::hex << frame.pixel(240, 120);
}

}  // namespace

namespace {

TEST(GuiOrthoViewPicture, WritingTheFilesPictureLeavesTheShownOneAlone)
{
    SceneWindow w(window::eRoute::Raster);
    {
        zel::tools::direct2d::wic::lock pixels(w.view->ImageFile().Image(), zel::tools::direct2d::wic::lock::write);
        std::memset(pixels.Bits(), 0xFF, static_cast<size_t>(pixels.Stride()) * pixels.Height());
    }
    const QImage frame = w.view->Grab();
    EXPECT_EQ(zel::test::kRed, frame.pixel(80, 60));
    EXPECT_EQ(zel::test::kBlue, frame.pixel(80, 180));
}

}  // namespace

namespace {

using zel::d3d10::texture2d;

// 2100 wide and two bands and 400 rows high, large enough to go to the device in stages: the
// four quadrant colours, and in the red quadrant four white rows above the first band's edge
// and four black ones below it.
struct LargePicture {
    static constexpr int kWidth = 2100;
    const int edge = texture2d::BandRows(kWidth);
    const int height = 2 * edge + 400;  // the edge in the upper half, whatever a band holds
    zel::tools::direct2d::wic picture;

    LargePicture()
    {
        QImage image(kWidth, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const bool top = y < height / 2, left = x < kWidth / 2;
                row[x] = top ? (left ? zel::test::kRed : zel::test::kGreen) : (left ? zel::test::kBlue : zel::test::kWhite);
            }
            if (y >= edge - 4 && y < edge + 4)
                for (int x = 200; x < 400; ++x)
                    row[x] = y < edge ? zel::test::kWhite : zel::test::kBlack;
        }
        picture = zel::tools::direct2d::wic::FromImage(image);
    }
};

bool WaitUploaded(zel::d3d10::orthograph::window& view)
{
    for (int i = 0; i < 1000 && view.Presenter().Uploading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !view.Presenter().Uploading();
}

struct EdgeCase {
    const char* name;
    bool mirrored;
    double zoom;
    double shift;  // window pixels the first band's edge lies below the window's middle
    struct {
        int row, grey;
    } rows[4];  // window rows about the edge and the grey each shows
};

class GlOrthoViewStaged : public ::testing::TestWithParam<EdgeCase> {};

// The first frame shows the whole picture from its reduced copy; once all of it is on the
// device, the frame shows the rows about the first band's edge as one texture would: magnified
// each window row shows its own picture row (sharp pixels), up to the edge and from it;
// reduced, the window row whose middle lies on the edge blends the rows on either side (a seam
// would show pure white or pure black there).
TEST_P(GlOrthoViewStaged, TheFirstAndTheFinalFrameShowThePicture)
{
    const EdgeCase c = GetParam();
    const LargePicture large;
    SceneWindow w(window::eRoute::Automatic, large.picture);
    ASSERT_TRUE(w.view->IsOpenGL());
    const QImage first = w.view->Grab();
    ExpectScene(first, kScenes[0]);

    ASSERT_TRUE(WaitUploaded(*w.view));
    ASSERT_TRUE(w.view->IsOpenGL());
    w.view->FlipVertical(c.mirrored);
    w.view->Zoom(c.zoom);
    // The band's edge to the window's middle row boundary (and the shift below it), column
    // 300 to its middle.
    const double edgeY = c.mirrored ? large.height - large.edge : large.edge;
    w.view->Presenter().Move((LargePicture::kWidth / 2.0 - 300.0) * c.zoom,
                             (large.height / 2.0 - edgeY) * c.zoom + c.shift);
    const QImage frame = w.view->Grab();
    ASSERT_EQ(QSize(320, 240), frame.size());
    for (const auto& r : c.rows)
        EXPECT_TRUE(Near(qRgb(r.grey, r.grey, r.grey), frame.pixel(160, r.row), 12))
            << "row " << r.row << ": " << std::hex << frame.pixel(160, r.row);
    EXPECT_EQ(zel::test::kRed, frame.pixel(160, c.mirrored ? 180 : 60));
}

// Magnified 4 times, the edge between window rows 119 and 120. At 3/4, the edge at the middle
// of row 120: row 119 samples 1 1/3 rows above it (white rows only), row 120 half the last
// white row and half the first black one, row 122 2 2/3 rows below it.
INSTANTIATE_TEST_SUITE_P(GlEdges, GlOrthoViewStaged, ::testing::Values(
    EdgeCase{"Upright", false, 4.0, 0.0, {{112, 255}, {119, 255}, {120, 0}, {127, 0}}},
    EdgeCase{"Mirrored", true, 4.0, 0.0, {{112, 0}, {119, 0}, {120, 255}, {127, 255}}},
    EdgeCase{"UprightReduced", false, 0.75, 0.5, {{118, 255}, {119, 255}, {120, 128}, {122, 0}}},
    EdgeCase{"MirroredReduced", true, 0.75, 0.5, {{118, 0}, {119, 0}, {120, 128}, {122, 255}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every pixel its own colour (column and row in the low bits, their high bits in blue).
zel::tools::direct2d::wic Numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) | ((y >> 8) << 4));
    }
    return zel::tools::direct2d::wic::FromImage(image);
}

// From a zoom of 1 up, each window pixel is exactly the picture pixel its middle lies on, on
// either side of a band's edge and at a pan by a fraction of a pixel: the opaque picture is
// copied, not resampled.
TEST(GlOrthoViewCopy, EachWindowPixelIsThePicturePixelUnderItsMiddle)
{
    const LargePicture bands;  // for its size: two bands and more
    const zel::tools::direct2d::wic picture = Numbered(LargePicture::kWidth, bands.height);
    const QImage* source = picture.Image();
    SceneWindow w(window::eRoute::Automatic, picture);
    ASSERT_TRUE(w.view->IsOpenGL());
    w.view->Grab();
    ASSERT_TRUE(WaitUploaded(*w.view));
    for (const double zoom : {1.0, 3.0}) {
        w.view->Fit();
        w.view->Zoom(zoom);
        // The first band's edge 0.25 window pixels above the window's middle row boundary.
        w.view->Presenter().Move((LargePicture::kWidth / 2.0 - 300.0) * zoom,
                                 (bands.height / 2.0 - bands.edge) * zoom - 0.25);
        const QImage frame = w.view->Grab();
        ASSERT_TRUE(w.view->IsOpenGL());
        ASSERT_EQ(QSize(320, 240), frame.size());
        const zel::ViewConverter view = w.view->Presenter().Converter();
        int differ = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const zel::tools::graphic::pointd at = view.ToImage(view.ToLocal({x + 0.5, y + 0.5}));
                const int px = static_cast<int>(std::floor(at.x)), py = static_cast<int>(std::floor(at.y));
                if (px < 0 || py < 0 || px >= source->width() || py >= source->height())
                    continue;
                if ((frame.pixel(x, y) & 0xFFFFFF) != (source->pixel(px, py) & 0xFFFFFF) && differ++ < 3)
                    ADD_FAILURE() << zoom << ": window " << x << "," << y << " shows " << std::hex
                                  << frame.pixel(x, y) << " for picture " << std::dec << px << "," << py;
            }
        EXPECT_EQ(0, differ) << zoom;
    }
}

}  // namespace

namespace {

// 4200 x 2000 of black with one white pixel at each corner of a 4 x 4 grid: a sixteenth of the
// picture is white. Large enough for the copies of half and a quarter of its sides.
zel::tools::direct2d::wic Grid()
{
    QImage image(4200, 2000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = x % 4 == 0 && y % 4 == 0 ? zel::test::kWhite : zel::test::kBlack;
    }
    return zel::tools::direct2d::wic::FromImage(image);
}

struct GridCase {
    const char* name;
    double zoom;
    bool minified;  // each window pixel the mean of the pixels it covers, else the grid's points
};

class GlOrthoViewMinified : public ::testing::TestWithParam<GridCase> {};

// Minified, every window pixel shows the grey of the pixels it covers (a sixteenth of white),
// where a sample every few pixels would show white points or black; from a zoom of 1 the
// window shows the picture's own pixels.
TEST_P(GlOrthoViewMinified, AWindowPixelShowsThePixelsItCovers)
{
    const GridCase c = GetParam();
    SceneWindow w(window::eRoute::Automatic, Grid());
    ASSERT_TRUE(w.view->IsOpenGL());
    w.view->Grab();  // the first frame starts the upload
    ASSERT_TRUE(WaitUploaded(*w.view));
    w.view->Zoom(c.zoom);
    const QImage frame = w.view->Grab();
    ASSERT_TRUE(w.view->IsOpenGL());
    ASSERT_EQ(QSize(320, 240), frame.size());
    int darkest = 255, brightest = 0, far = 0;
    for (int y = 20; y < 220; ++y)
        for (int x = 20; x < 300; ++x) {
            const int grey = qGreen(frame.pixel(x, y));
            darkest = std::min(darkest, grey);
            brightest = std::max(brightest, grey);
            if (std::abs(grey - 16) > 3)
                ++far;
        }
    if (c.minified) {
        EXPECT_EQ(0, far) << c.name << ": from " << darkest << " to " << brightest;
    } else {
        EXPECT_EQ(0, darkest) << c.name;
        EXPECT_GE(brightest, 128) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(GlZooms, GlOrthoViewMinified, ::testing::Values(
    GridCase{"Quarter", 0.25, true},
    GridCase{"Fifth", 0.2, true},
    GridCase{"Eighth", 0.125, true},
    GridCase{"Whole", 1.0, false},
    GridCase{"Double", 2.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The device holds of a large picture what its frames show: a fitted view its coarsest copy
// alone, a zoom the bands of the copy that serves it which the window meets (its 240 rows meet
// at most two bands, of the picture at a zoom of 1 or of the half copy at a zoom of 1/2, each
// band holding more rows than that), and each frame shows the detail of its zoom at once.
TEST(GlOrthoViewBands, TheDeviceHoldsOnlyTheBandsTheFramesShow)
{
    SceneWindow w(window::eRoute::Automatic, Grid());
    ASSERT_TRUE(w.view->IsOpenGL());
    w.view->Grab();
    ASSERT_TRUE(WaitUploaded(*w.view));
    const zel::d3d10::orthograph::layer& picture = w.view->Presenter().Layer(0);
    EXPECT_EQ(0u, picture.DeviceBytes());

    ASSERT_GT(texture2d::BandRows(4200), 240);
    const size_t full = 4200u * size_t(texture2d::BandRows(4200) + 2) * 4u;
    const size_t half = 2100u * size_t(texture2d::BandRows(2100) + 2) * 4u;
    const struct {
        double zoom;
        size_t most;  // bytes on the device after the frame, at most
    } steps[] = {{1.0, 2 * full}, {0.5, 2 * full + 2 * half}};
    for (const auto& s : steps) {
        w.view->Zoom(s.zoom);
        const QImage frame = w.view->Grab();
        ASSERT_EQ(QSize(320, 240), frame.size());
        EXPECT_GT(picture.DeviceBytes(), 0u) << s.zoom;
        EXPECT_LE(picture.DeviceBytes(), s.most) << s.zoom;
        EXPECT_FALSE(w.view->Presenter().Uploading()) << s.zoom;
        // At a zoom of 1 the grid's own points; at 1/2 each window pixel the mean of four
        // pixels, one in four rows and columns white: a quarter or none.
        int brightest = 0;
        for (int y = 20; y < 220; ++y)
            for (int x = 20; x < 300; ++x)
                brightest = std::max(brightest, qGreen(frame.pixel(x, y)));
        EXPECT_GE(brightest, s.zoom == 1.0 ? 250 : 60) << s.zoom;
    }
}

}  // namespace

namespace {

// A window closed at moments from at once to well into its first frames (the context being
// made, the shaders built, a large picture sent to the device in bands): the render thread
// ends its frame, deletes what it made in its context and the context, and ends, before the
// window's surface goes. A context deleted while the driver's own threads still drew for it
// brought the process down.
TEST(GlOrthoViewTeardown, ClosingAWindowWhileItsFirstFramesRenderEndsClean)
{
    const zel::tools::direct2d::wic picture = Grid();
    for (int delay : {0, 5, 20, 60, 150, 400}) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(testing::Message() << delay << " ms, run " << run);
            auto w = std::make_unique<SceneWindow>(window::eRoute::Automatic, picture);
            for (int i = 0; i < delay; i += 5) {
                w->view->Render();
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            w->view->Render();
            const bool opengl = w->view->IsOpenGL();
            w.reset();
            EXPECT_TRUE(opengl);
        }
    }
}

}  // namespace

}  // namespace ortho_view_test
