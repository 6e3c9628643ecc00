// The camera view's mouse input: the status under the cursor at any rotation and mirroring,
// edge snapping, the pointer layer, and what a left drag redraws or pans.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWheelEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "interface/ICalibration.h"
#include "tests/measure/CameraViewWorld.h"

namespace {

using namespace std::chrono_literals;
using zel::IShape;
using zel::test::CameraViewWorld;
using zel::test::WaitFor;

// Sends one mouse event through sendEvent, so the view's handlers have already run when this
// returns. With the default button a move counts as a drag with the left button down; pass
// Qt::NoButton for plain hovering.
void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // These are the buttons still down after the event: none after a release, otherwise the given
    // one. A drag is recognised by them, because a move names no button of its own.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Each pixel's colour tells where it is: red 5 per column, green 8 per row.
QRgb Coded(int x, int y) { return qRgb(x * 5, y * 8, 77); }

TEST(GuiCameraView, StatusNamesThePixelShownUnderTheCursorAtEveryRotationAndMirror)
{
    QTemporaryDir dir;
    const QString path = zel::test::WritePicture(dir.filePath("coded.png"), 40, 30, Coded);
    // The fit zoom is the smaller of 240/40 = 6 and 150/30 = 5, so the picture is 200 wide with a
    // band of 20 at each side.
    CameraViewWorld world(path, 240, 150);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    auto& camera = world.Camera();
    struct Case {
        double rotation;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {{0, false, false}, {90, false, false}, {180, false, false}, {270, false, false},
                          {0, true, false},  {0, false, true},   {90, true, false}};
    // Each point must lie on the picture in all the cases. Turned a quarter, the picture is 30 x
    // 40 at zoom 150/40 = 3.75, which covers only window x 63.75 to 176.25.
    const QPoint points[] = {{80, 20}, {160, 130}, {121, 74}, {100, 101}};
    for (const Case& c : cases) {
        camera.Rotation(c.rotation);
        camera.FlipHorizontal(c.horizontal);
        camera.FlipVertical(c.vertical);
        // Fitting comes after the rotation because a quarter turn swaps width and height, and with
        // them the zoom that fits.
        camera.Fit();
        const QImage frame = camera.Grab();
        ASSERT_FALSE(frame.isNull());
        for (const QPoint& p : points) {
            zel::measure::main::CameraView::Status status;
            ASSERT_TRUE(camera.StatusAt(p, status)) << c.rotation << " " << p.x() << "," << p.y();
            const QRgb shown = frame.pixel(p);
            // The picture is drawn smoothly: the pixel under the cursor or a blend with its
            // neighbour, never a pixel elsewhere.
            const unsigned colour = status.colour;
            // The status keeps red in the lowest byte, then green, then blue, unlike QRgb. The
            // tolerances are one step of the code, 5 for a column and 8 for a row, so a blend with
            // the next pixel passes and a pixel further off fails.
            EXPECT_LE(std::abs(int(colour & 0xFF) - qRed(shown)), 5) << c.rotation << c.horizontal << c.vertical;
            EXPECT_LE(std::abs(int((colour >> 8) & 0xFF) - qGreen(shown)), 8) << c.rotation << c.horizontal << c.vertical;
            // The reported point and the reported colour must agree exactly, as both come from the
            // picture and not from the smoothed frame. The colour is repacked into Qt's order
            // first, and the masks drop the alpha.
            EXPECT_EQ(Coded(status.point[0], status.point[1]) & 0xFFFFFF,
                      qRgb(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16) & 0xFFFFFF);
            // The size is the picture's own, so it stays 40 x 30 even when the view is turned a
            // quarter.
            EXPECT_EQ(40, status.size[0]);
            EXPECT_EQ(30, status.size[1]);
        }
    }
    // The bands beside the fitted, unrotated picture are not on it.
    camera.Rotation(0);
    camera.FlipHorizontal(false);
    camera.FlipVertical(false);
    camera.Fit();
    zel::measure::main::CameraView::Status status;
    EXPECT_FALSE(camera.StatusAt(QPoint(5, 75), status));
    EXPECT_FALSE(camera.StatusAt(QPoint(235, 75), status));
    // The picture begins right after the band of 20, and its last window pixel is 219: (219 - 20)
    // / 5 gives column 39, and 149 / 5 gives row 29.
    EXPECT_TRUE(camera.StatusAt(QPoint(20, 0), status));
    EXPECT_EQ(0, status.point[0]);
    EXPECT_TRUE(camera.StatusAt(QPoint(219, 149), status));
    EXPECT_EQ(39, status.point[0]);
    EXPECT_EQ(29, status.point[1]);
}

// Grey on the left, red from column 20: the saturation changes there.
QRgb Halves(int x, int) { return x < 20 ? qRgb(128, 128, 128) : qRgb(255, 0, 0); }

// Opens the half grey, half red picture with edge detection on, and lets a test click and read
// back the point the controller was given.
class GuiCameraViewSnap : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPath = zel::test::WritePicture(mDir.filePath("halves.png"), 40, 30, Halves);
        mWorld = std::make_unique<CameraViewWorld>(mPath, 200, 150);  // fit zoom 5, no bands
        // A fatal failure here makes the test body be skipped, so no test runs with mController
        // still null.
        ASSERT_TRUE(mWorld->mLoaded);
        mWorld->Settle();
        mController = mWorld->mController;
        mController->mSelection = IShape::eNone;
        mController->mEdgeDetection = true;
        // The range counts picture columns, not window pixels: at zoom 5 it reaches 25 window
        // pixels.
        mController->mEdgeDistance = 5;
        mController->mEdgeThreshold = 20;
        mController->mMode = IShape::eMeasureLine;
    }
    zel::measure::main::CameraView& Camera() { return mWorld->Camera(); }
    // The edge point the controller saw at a click at p.
    zel::tools::direct2d::pointf Click(QPoint p)
    {
        Mouse(Camera(), QEvent::MouseButtonPress, p);
        // Read between press and release, so that the value is the one the press delivered. The
        // release then ends the click, and the next one does not begin inside a drag.
        const auto edge = mController->mLastEdge;
        Mouse(Camera(), QEvent::MouseButtonRelease, p);
        return edge;
    }
    // Declared before mWorld and so destroyed after it: the folder with the picture outlives the
    // view that opened it.
    QTemporaryDir mDir;
    QString mPath;
    std::unique_ptr<CameraViewWorld> mWorld;
    zel::test::RecordingController* mController = nullptr;
};

TEST_F(GuiCameraViewSnap, AClickNearAnEdgeSnapsToItAndOneFarFromItDoesNot)
{
    // Window x 90 is picture column 18; the red begins at column 20, window x 100.
    auto edge = Click(QPoint(90, 75));
    EXPECT_FLOAT_EQ(100.0f, edge.x);
    // The edge is vertical, so only x moves and y stays the cursor's.
    EXPECT_FLOAT_EQ(75.0f, edge.y);
    // Ten columns from the edge: beyond the range of five.
    edge = Click(QPoint(50, 75));
    // A point of (0, 0) is how the controller sees that no edge was found.
    EXPECT_FLOAT_EQ(0.0f, edge.x);
    EXPECT_FLOAT_EQ(0.0f, edge.y);
    // Off the picture's window entirely: no snap, no fault.
    edge = Click(QPoint(-30, 400));
    EXPECT_FLOAT_EQ(0.0f, edge.x);
    EXPECT_FLOAT_EQ(0.0f, edge.y);
}

TEST_F(GuiCameraViewSnap, AMirroredViewSnapsOnThePixelUnderTheCursor)
{
    Camera().FlipHorizontal(true);
    // Mirrored, the red half is on the left: window x 90 shows column 21, red, and the grey
    // begins at column 19 whose right side is at window x 105.
    const auto edge = Click(QPoint(90, 75));
    // The grey ends at picture x 20, but the snap takes the near grey column, 19: mirrored, its
    // left side lies at (40 - 19) * 5 = 105.
    EXPECT_FLOAT_EQ(105.0f, edge.x);
    // The unmirrored reading (column 18, grey) would have snapped to window x 100.
    Camera().FlipHorizontal(false);
}

TEST_F(GuiCameraViewSnap, ANewPictureIsSearchedNotTheOneBefore)
{
    // This click makes the view search the first picture, so anything it kept from that search
    // would show in the second click.
    EXPECT_FLOAT_EQ(100.0f, Click(QPoint(90, 75)).x);
    // The same size, without an edge.
    QImage flat(40, 30, QImage::Format_ARGB32);
    flat.fill(qRgb(128, 128, 128));
    // The image is exchanged inside the same file object and at the same size, so neither of these
    // can tell the view that the picture changed.
    Camera().ImageFile().Image() = zel::tools::direct2d::wic::FromImage(flat);
    EXPECT_FLOAT_EQ(0.0f, Click(QPoint(90, 75)).x);
}

TEST_F(GuiCameraViewSnap, ThePointerLayerIsRedrawnOnlyWhileEdgeDetectionIsOn)
{
    struct Case {
        bool detection;
        IShape::eType mode;
        bool redrawn;
    };
    const Case cases[] = {
        {false, IShape::eMeasureLine, false},
        {true, IShape::eMeasureLine, true},
        {true, IShape::eNone, true},
    };
    for (const Case& c : cases) {
        mController->mEdgeDetection = c.detection;
        mController->mMode = c.mode;
        // Settling before the log is cleared keeps draws caused by the previous case out of this
        // one's count.
        mWorld->Settle();
        mController->Clear();
        // Five moves, at x 40, 44, 48, 52 and 56, with no button held.
        for (int x = 40; x < 60; x += 4)
            Mouse(Camera(), QEvent::MouseMove, QPoint(x, 70), Qt::NoButton);
        if (c.redrawn) {
            EXPECT_TRUE(WaitFor([&] { return mController->Count("Draw(5)") > 0; })) << c.detection << c.mode;
        } else {
            // A draw that must not happen cannot be waited for, so a late one gets 60 ms to
            // appear.
            std::this_thread::sleep_for(60ms);
            EXPECT_EQ(0, mController->Count("Draw(5)")) << c.detection << c.mode;
        }
        // The controller hears of each move whether or not the pointer layer is redrawn.
        EXPECT_EQ(5, mController->Count("MouseMove"));
    }
}

TEST(GuiCameraView, ALeftDragRedrawsTheSelectionsPlaneOrPansTheZoomedPicture)
{
    QTemporaryDir dir;
    const QString path = zel::test::WritePicture(dir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path, 200, 150);
    ASSERT_TRUE(world.mLoaded);
    auto& camera = world.Camera();
    // At zoom 10 the picture is 400 x 300 in a window of 200 x 150, which leaves room to pan.
    camera.Zoom(10.0);
    struct Case {
        IShape::eType selection;
        const char* drawn;  // the plane the drag redraws; null: none
        bool pans;
    };
    const Case cases[] = {
        {IShape::eMeasure, "Draw(1)", false},
        {IShape::eComment, "Draw(4)", false},
        {IShape::eSystem, "Draw(3)", false},
        {IShape::eSystemGrid, "Draw(2)", false},
        {IShape::eNone, "Draw(1)", true},
    };
    for (const Case& c : cases) {
        world.mController->mSelection = c.selection;
        world.Settle();
        world.mController->Clear();
        const auto before = camera.Offset();
        Mouse(camera, QEvent::MouseButtonPress, QPoint(100, 70));
        Mouse(camera, QEvent::MouseMove, QPoint(110, 75));
        Mouse(camera, QEvent::MouseMove, QPoint(120, 80));
        // Taken while the button is still down, as are the checks of the pan below; the release
        // ends both drag and pan.
        const auto after = camera.Offset();
        EXPECT_TRUE(WaitFor([&] { return world.mController->Count(c.drawn) > 0; })) << c.selection;
        // The offset must change exactly in the case that pans: with something selected, the same
        // drag leaves the picture where it is.
        EXPECT_EQ(c.pans, after.x != before.x) << c.selection;
        EXPECT_EQ(c.pans, camera.MouseEvent()->IsPan()) << c.selection;
        Mouse(camera, QEvent::MouseButtonRelease, QPoint(120, 80));
        EXPECT_FALSE(camera.MouseEvent()->IsDragL());
        EXPECT_FALSE(camera.MouseEvent()->IsPan());
    }
}

TEST(GuiCameraView, TheSetUpPlacesTheOverlaysAndDrawsThem)
{
    QTemporaryDir dir;
    const QString path = zel::test::WritePicture(dir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    // A copy of the log, so the iterators below stay valid even if drawing adds further calls.
    const auto calls = world.mLog.Calls();
    const auto initialize = std::find(calls.begin(), calls.end(), "Initialize");
    const auto placed = std::find(calls.begin(), calls.end(), "InitializeSysShapePos");
    ASSERT_NE(calls.end(), placed);
    // This also fails when Initialize was never called, since find then gives the end, which is
    // not before placed.
    EXPECT_LT(initialize, placed);
    // The overlays are drawn after they were placed.
    EXPECT_NE(calls.end(), std::find(placed, calls.end(), "Draw(2)"));
    // The search starts at the placing, so a draw logged only before it does not count.
    EXPECT_NE(calls.end(), std::find(placed, calls.end(), "Draw(3)"));
    EXPECT_EQ(&world.Camera(), world.Camera().MouseEvent()->mWindow);
}

TEST(GuiCameraView, TheWheelZoomsAndRedrawsThePlanesThatFollowTheZoom)
{
    QTemporaryDir dir;
    const QString path = zel::test::WritePicture(dir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    world.mController->Clear();
    auto& camera = world.Camera();
    const double zoom = camera.Zoom();
    const QPointF at(100, 75);
    // One notch of the wheel is 120 in the angle delta; the pixel delta is left empty.
    QWheelEvent wheel(at, camera.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&camera, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_NE(zoom, camera.Zoom());
    EXPECT_EQ(-120, camera.MouseEvent()->mWheel);
    for (const char* layer : {"Draw(1)", "Draw(2)", "Draw(3)"})
        EXPECT_TRUE(WaitFor([&] { return world.mController->Count(layer) > 0; })) << layer;
    // Checked after the three other layers have been drawn, when a redraw of this one would have
    // had its chance too.
    EXPECT_EQ(0, world.mController->Count("Draw(4)"));
}

TEST(GuiCameraView, APictureWithoutTheBlockGetsAnEmptyCalibrationHandedBackAtClose)
{
    QTemporaryDir dir;
    const QString path = zel::test::WritePicture(dir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    zel::ICalibration* calibration = world.Camera().Calibration();
    ASSERT_NE(nullptr, calibration);
    // Comparing whole lists checks the pointer and also that it was registered only once.
    EXPECT_EQ(std::vector<zel::ICalibration*>{calibration}, world.mCalibrations.added);
    EXPECT_TRUE(world.mCalibrations.removed.empty());
    EXPECT_EQ(&world.Camera().ImageFile(), calibration->ImageFile());
    EXPECT_TRUE(calibration->LensName().IsEmpty());
    world.Close();
    // After the close the pointer is only compared, never followed, as the calibration may be gone
    // by then.
    EXPECT_EQ(std::vector<zel::ICalibration*>{calibration}, world.mCalibrations.removed);
}

}  // namespace
