// The conversions of one state of an image window: the sense of its rotation, the way from the
// window to the picture and back, and the presenter's own two steps.

#include <cmath>

#include <gtest/gtest.h>

#include "interface/ViewConverter.h"
#include "tools/graphic/pointd.h"

namespace zel::test {
namespace {

using tools::graphic::pointd;

// A picture of 40 x 20 pixels in a window of 200 x 100, centred, at zoom 1.
ViewConverter::State Centred()
{
    ViewConverter::State s;
    s.viewWidth = 200.0;
    s.viewHeight = 100.0;
    s.pictureWidth = 40.0;
    s.pictureHeight = 20.0;
    s.zoom = 1.0;
    s.origin = pointd(80.0, 40.0);
    s.display = pointd(40.0, 20.0);
    return s;
}

void ExpectNear(const pointd& expected, const pointd& actual, const char* name)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-9) << name;
    EXPECT_NEAR(expected.y, actual.y, 1e-9) << name;
}

// The view turns the other way than the geometry's angles: a positive view rotation brings the
// picture's right edge up (counter-clockwise on screen), a positive pointd rotation brings +x
// down (clockwise on screen).
TEST(ViewConverter, ThePictureTurnsCounterClockwiseAndTheGeometryClockwise)
{
    ViewConverter::State s = Centred();
    s.rotation = 90.0;
    const ViewConverter view(s);
    ExpectNear(pointd(100.0, 30.0), view.PictureToWindow(pointd(40.0, 10.0)), "the right edge's middle");
    ExpectNear(pointd(100.0, 50.0), view.PictureToWindow(pointd(20.0, 10.0)), "the centre");

    pointd p(1.0, 0.0);
    p.Rotation(90.0, pointd(0.0, 0.0));
    ExpectNear(pointd(0.0, 1.0), p, "pointd");
}

TEST(ViewConverter, WindowAndPicturePointsGoThereAndBack)
{
    struct Case {
        const char* name;
        double zoom, rotation;
        bool mirrorHorizontal, mirrorVertical;
        pointd offset;
        pointd picture;  // a picture point
        pointd window;   // where it shows
    } cases[] = {
        {"centred", 1.0, 0.0, false, false, {}, {0.0, 0.0}, {80.0, 40.0}},
        {"zoomed and panned", 2.0, 0.0, false, false, {10.0, -5.0}, {0.0, 0.0}, {70.0, 25.0}},
        {"mirrored left to right", 1.0, 0.0, true, false, {}, {0.0, 10.0}, {120.0, 50.0}},
        {"mirrored top to bottom", 1.0, 0.0, false, true, {}, {20.0, 0.0}, {100.0, 60.0}},
        {"half turned", 1.0, 180.0, false, false, {}, {0.0, 0.0}, {120.0, 60.0}},
    };
    for (const Case& c : cases) {
        ViewConverter::State s = Centred();
        s.zoom = c.zoom;
        s.rotation = c.rotation;
        s.mirrorHorizontal = c.mirrorHorizontal;
        s.mirrorVertical = c.mirrorVertical;
        s.offset = c.offset;
        const ViewConverter view(s);
        ExpectNear(c.window, view.PictureToWindow(c.picture), c.name);
        ExpectNear(c.picture, view.WindowToPicture(c.window), c.name);
    }
}

TEST(ViewConverter, AViewThatShowsNothingConvertsToNoPixel)
{
    ViewConverter::State s = Centred();
    s.zoom = 0.0;
    const ViewConverter view(s);
    ExpectNear(pointd(-1.0, -1.0), view.WindowToPicture(pointd(100.0, 50.0)), "window to picture");
    ExpectNear(pointd(0.0, 0.0), view.ToImage(pointd(30.0, 7.0)), "to image");
}

TEST(ViewConverter, FilePixelsFollowTheReductionOfTheShownPicture)
{
    const ViewConverter view = ViewConverter(Centred()).WithFileScale(2.5);
    ExpectNear(pointd(25.0, 7.5), view.PictureToFile(pointd(10.0, 3.0)), "file");
    ExpectNear(pointd(0.0, 0.0), view.PictureToFile(pointd(0.0, 0.0)), "the corner");
}

// The presenter's steps leave rotation and mirroring out and take the window and display
// points in single precision, as the drawing layers hold them.
TEST(ViewConverter, ThePresentersStepsWorkInSinglePrecision)
{
    ViewConverter::State s = Centred();
    s.zoom = 3.0;
    s.rotation = 90.0;
    s.mirrorHorizontal = true;
    s.offset = pointd(0.25, -0.5);
    s.origin = pointd(80.1, 40.0);
    const ViewConverter view(s);
    const pointd local = view.ToLocal(pointd(100.3, 50.0));
    EXPECT_EQ(double(100.3f) - double(80.1f) - 0.25, local.x);
    EXPECT_EQ(10.5, local.y);
    const pointd image = view.ToImage(pointd(0.1, 6.0));
    EXPECT_EQ(double(0.1f) / 3.0, image.x);
    EXPECT_EQ(2.0, image.y);
}

}  // namespace
}  // namespace zel::test
