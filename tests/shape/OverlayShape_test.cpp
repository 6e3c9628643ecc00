/*
 * Drives the grid, the scale bar with its text and the two information boxes, and checks the
 * pixels, texts and defaults they end up with. The tests set the fixture's view, picture, zoom and
 * calibration first and then let the shapes be placed, because placing reads those values. Options
 * are changed through Property(), and Recalc carries them into the static defaults that later
 * shapes start from. A tracker made for a shape selects it and tells Transform which grip is held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/ShapeFactory.h"
#include "shape/base/Tracker.h"
#include "shape/system/Rectangle.h"
#include "tests/shape/OverlayFixtures.h"
#include "tests/shape/shape_fixtures.h"

namespace {

using zel::IShape;
using zel::IUnit;
using zel::shape::ability::Parameter;
using zel::shape::archive::Archive;
using zel::shape::base::Shape;
using zel::shape::base::Tracker;
using zel::tools::direct2d::sizef;
using zel::tools::graphic::pointd;
namespace system = zel::shape::system;

class OverlayPlane : public zel::shape::test::OverlayWorld {};

TEST_F(OverlayPlane, EveryOverlayCodeMakesItsClassHiddenOrShownByItsDefault)
{
    const IShape::eType codes[] = {IShape::eSystemGrid,      IShape::eSystemScale,    IShape::eSystemScaleInfo,
                                   IShape::eSystemCalibrationInfo, IShape::eSystemImageInfo, IShape::eSystemCalendar,
                                   IShape::eSystemLine,      IShape::eSystemRectangle};
    for (IShape::eType code : codes) {
        std::unique_ptr<Shape> s(zel::shape::base::ShapeFactory(code));
        ASSERT_TRUE(s) << std::hex << code;
        EXPECT_EQ(s->Type(), code);
        // The scale text has no default of its own: it shows while the bar does.
        if (code != IShape::eSystemScaleInfo) {
            EXPECT_FALSE(s->IsVisible()) << std::hex << code;
        }
        EXPECT_EQ(s->QueryInterfaceIPlot(), nullptr);
        EXPECT_EQ(s->QueryInterfaceIDestroy(), nullptr);
        EXPECT_NE(s->QueryInterfaceIMove(), nullptr);
        // Three of the eight codes can be reshaped by grips; the other five can only be moved, so
        // they must answer null here.
        const bool transforms = code == IShape::eSystemScale || code == IShape::eSystemLine ||
                                code == IShape::eSystemRectangle;
        EXPECT_EQ(s->QueryInterfaceITransform() != nullptr, transforms) << std::hex << code;
    }
    system::Grid::mDefVisible = true;
    EXPECT_TRUE(system::Grid().IsVisible());
}

TEST_F(OverlayPlane, FirstViewSizeChangeMovesByHalfTheViewThenByTheChange)
{
    // The box is built 100 by 30 px with its corner at (300, 300). The first size adds half of
    // itself, (400, 300), giving (700, 600); the change of (100, -100) then adds (50, -50).
    auto* box = new system::CalibrationInfo;
    mPlane.Add(box);
    mPlane.ChangeViewSize(sizef(800, 600));
    EXPECT_EQ(box->Points()[0], pointd(700, 600));
    mPlane.ChangeViewSize(sizef(900, 500));
    EXPECT_EQ(box->Points()[0], pointd(750, 550));
    EXPECT_EQ(box->Points()[1], pointd(850, 580));
}

TEST_F(OverlayPlane, InitializeLinksTheScaleAndPlacesEverything)
{
    auto* grid = new system::Grid;
    mPlane.Add(grid);
    EXPECT_EQ(mPlane.Find(IShape::eSystemScale), nullptr);
    mPlane.Initialize();  // no scale bar: nothing to link, the grid is still placed
    EXPECT_EQ(grid->Points()[0], pointd(400, 300));

    system::Plane front(&mView);
    auto* scale = new system::Scale;
    auto* text = new system::ScaleInfo;
    front.Add(scale);
    front.Add(text);
    scale->Visible(true);
    front.Initialize();
    EXPECT_EQ(front.Find(IShape::eSystemScaleInfo), text);
    EXPECT_STREQ(text->Text().Safe(), L"100 μm");  // 5 divisions of 20 μm: linked and measured
    EXPECT_EQ(text->HitTest(text->Points()[0]), text);
}

TEST_F(OverlayPlane, EditModeDrawsTheEditedShapeAloneEvenHidden)
{
    auto* a = new zel::shape::test::StubShape(IShape::eSystemGrid);
    auto* b = new zel::shape::test::StubShape(IShape::eSystemScale);
    mPlane.Add(a);
    mPlane.Add(b);
    a->Visible() = false;
    mPlane.DrawAll() = false;
    // With DrawAll off the edit index alone picks the shape and its Visible flag is ignored. With
    // DrawAll on the flag decides and the index no longer counts, so a stays at 1 while b rises to
    // 1.
    mPlane.EditIndex() = 0;
    mPlane.Render(nullptr);
    EXPECT_EQ(a->mRendered, 1);
    EXPECT_EQ(b->mRendered, 0);
    EXPECT_TRUE(mPlane.Shows());  // the hidden shape it edits: the view must draw the layer
    mPlane.DrawAll() = true;
    mPlane.Render(nullptr);
    EXPECT_EQ(a->mRendered, 1);
    EXPECT_EQ(b->mRendered, 1);
    EXPECT_TRUE(mPlane.Shows());
    b->Visible() = false;
    EXPECT_FALSE(mPlane.Shows());  // every shape hidden: Render draws none
}

// ---- grid

class OverlayGrid : public zel::shape::test::OverlayWorld {
protected:
    // The statics are set before the constructor runs because a new grid takes its option from
    // them. InitializePosition then puts the origin at the view's centre, (400, 300) for 800 by
    // 600, on which the offset tests build.
    system::Grid* Make(int style, double pitch, IUnit::eType unit)
    {
        system::Grid::mDefStyle = style;
        system::Grid::mDefPitch = pitch;
        system::Grid::mDefUnit = unit;
        auto* g = new system::Grid;
        mPlane.Add(g);
        g->InitializePosition();
        return g;
    }
};

TEST_F(OverlayGrid, PitchFollowsZoomAndCalibrationButNotInPixels)
{
    struct Case {
        int style;
        double pitch;
        IUnit::eType unit;
        double resolution;  // μm per image pixel
        double zoom;
        double pixels;
    } cases[] = {
        {1, 50.0, IUnit::um, 0.5, 1.0, 100.0},
        {1, 50.0, IUnit::um, 0.5, 0.25, 25.0},
        {0, 0.05, IUnit::mm, 0.5, 1.0, 100.0},   // another unit than the calibration's
        {0, 30.0, IUnit::pix, 0.5, 4.0, 30.0},   // view pixels whatever the zoom
        {0, 0.4, IUnit::um, 0.5, 8.0, 0.0},      // finer than an image pixel
        {2, 0.4, IUnit::um, 0.5, 8.0, 0.0},
        {3, 0.4, IUnit::um, 0.5, 8.0, 6.4},      // the axes alone are still drawn
        {0, 1.0, IUnit::um, 0.5, 0.1, 0.0},      // 0.2 view px: more lines than pixels
        {0, 50.0, IUnit::um, 0.0, 1.0, 0.0},     // no resolution
    };
    // The pitch in view pixels is length / resolution x zoom: 50 / 0.5 x 0.25 = 25. It becomes 0
    // when it is under one image pixel (0.4 / 0.5 = 0.8), except in style 3, and when it is under
    // one view pixel (1 / 0.5 x 0.1 = 0.2).
    for (const Case& c : cases) {
        Resolution(c.resolution, IUnit::um);
        Zoom(c.zoom);
        system::Grid* g = Make(c.style, c.pitch, c.unit);
        EXPECT_NEAR(g->PitchPixels(), c.pixels, 1e-9) << c.style << " " << c.pitch << " " << c.zoom;
        // The new zoom reaches the grid through the parameter. Doubling it must double a drawn
        // pitch, 6.4 becoming 12.8, and leave a pitch given in pixels alone; rows that give 0 have
        // nothing to double.
        g->ChangeScale(Parameter{&mCalibration, c.zoom * 2.0, pointd()});
        if (c.unit == IUnit::pix) {
            EXPECT_NEAR(g->PitchPixels(), c.pixels, 1e-9);
        } else if (c.pixels >= 1.0) {
            EXPECT_NEAR(g->PitchPixels(), c.pixels * 2.0, 1e-9);
        }
    }
}

TEST_F(OverlayGrid, CountAndOffsets)
{
    system::Grid* lines = Make(0, 50.0, IUnit::um);
    // The offset is the origin modulo the pitch, the place of the first line. 400 and 300 divide
    // evenly by 100, so it is (0, 0).
    EXPECT_EQ(lines->Offset(), pointd(0, 0));
    EXPECT_EQ(lines->Count(), 8);  // the larger of 800 / 100 and 600 / 100

    // 230 and 330 leave 30 over a pitch of 100. From the first line at 30 there are 770 px to the
    // right edge, room for 7 whole pitches.
    lines->Move(Drag(-170, 30));   // origin (230, 330)
    EXPECT_EQ(lines->Offset(), pointd(30, 30));
    EXPECT_EQ(lines->Count(), 7);

    system::Grid* circles = Make(2, 50.0, IUnit::um);
    // Circles are counted out to the farthest corner, not along a side: hypot(700, 300) = 761.6,
    // which is cut to 7 pitches.
    circles->Move(Drag(-300, 0));  // origin (100, 300): the far corner is on the right
    EXPECT_EQ(circles->Count(), static_cast<int>(std::hypot(700.0, 300.0) / 100.0));
}

TEST_F(OverlayGrid, ViewSizeChangeCountsOverTheNewView)
{
    system::Grid* g = Make(0, 50.0, IUnit::um);
    // The view is widened before the grid is told, because the count uses the view's size: 1600 /
    // 100 = 16. A shape is handed the shift itself, (1600 - 800) / 2 = 400, whereas the plane is
    // handed the whole new size and works out the shift.
    View(1600, 600);
    g->ChangeViewSize(sizef(400, 0));
    EXPECT_EQ(g->Points()[0], pointd(800, 300));
    EXPECT_EQ(g->Count(), 16);
}

TEST_F(OverlayGrid, SelectableOnlyInEditModeAndSavedWithItsOptions)
{
    system::Grid* g = Make(1, 50.0, IUnit::um);
    EXPECT_EQ(g->HitTest(pointd(3, 3)), nullptr);
    static_cast<zel::IGridOption*>(g->Property())->mSelectable = true;
    EXPECT_EQ(g->HitTest(pointd(3, 3)), g);

    auto& option = *static_cast<zel::IGridOption*>(g->Property());
    option.mStyle = 2;
    option.mDistance = 20.0;
    option.mUnit = IUnit::pix;
    g->Move(Drag(10, 10));
    g->Recalc();  // the defaults take the option; the origin returns to the centre
    EXPECT_EQ(system::Grid::mDefStyle, 2);
    EXPECT_EQ(system::Grid::mDefPitch, 20.0);
    EXPECT_EQ(g->Points()[0], pointd(400, 300));

    Archive a;
    g->Save(a);
    a.EndLine();
    system::Plane other(&mView);
    other.Load(a, nullptr);
    ASSERT_EQ(other.List().Size(), 1);
    auto& copy = static_cast<system::Grid&>(*other.List()[0]);
    EXPECT_EQ(copy.Style(), 2);
    EXPECT_EQ(copy.Points()[0], pointd(400, 300));
}

// ---- scale bar and its text

TEST(OverlayScaleLength, RoundLengthTakesTheNearestOfTheSeries)
{
    // The switch comes at the midpoint between neighbours, and the midpoint itself goes up: 7.5
    // between 5 and 10, 15 between 10 and 20. Tiny and zero lengths get the smallest entry, 1e-6;
    // a length past 1e7 gives 0, meaning that no entry fits.
    const struct {
        double x, nice;
    } cases[] = {{18.5, 20}, {7.5, 10}, {7.49, 5}, {15.0, 20}, {14.99, 10}, {1.0, 1.0},
                 {1e-9, 1e-6}, {0.0, 1e-6}, {3e6, 2e6}, {1e7, 1e7}, {1.0001e7, 0.0}, {2e8, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(system::Scale::_RoundLength(c.x), c.nice) << c.x;
}

TEST(OverlayScaleLength, TextIsTheWholeBarAsANumber)
{
    // Each value is one division and is multiplied by the count before printing: 0.5 mm x 3 = 1.5
    // mm, and 50 μm = 1.9685 mil, x 5 = 9.84. The last row, 5e9 nm x 10, is beyond a 32-bit
    // integer and must still show all its digits.
    IUnit units;
    const struct {
        double value;
        int divisions;
        IUnit::eType unit;
        const wchar_t* text;
    } cases[] = {
        {0.5, 3, IUnit::mm, L"1.500 mm"},
        {2.0, 3, IUnit::um, L"6 μm"},
        {20.0, 5, IUnit::um, L"100 μm"},
        {units.Convert(IUnit::um, 50.0, IUnit::mil), 5, IUnit::mil, L"9.84 mil"},
        {units.Convert(IUnit::um, 5e6, IUnit::nm), 10, IUnit::nm, L"50000000000 nm"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(system::ScaleInfo::LengthText(c.value, c.divisions, c.unit).Safe(), c.text) << c.value;
}

class OverlayScale : public zel::shape::test::OverlayWorld {
protected:
    // View, Resolution and Picture have to be called before this, since Initialize links the text
    // to the bar and places the shapes from those values.
    void Build()
    {
        mScale = new system::Scale;
        mText = new system::ScaleInfo;
        mBox = new system::CalibrationInfo;
        mPlane.Add(mScale);
        mPlane.Add(mText);
        mPlane.Add(mBox);
        mScale->Visible(true);
        mPlane.Initialize();
    }
    // The shape's old tracker is cleared before the new one is made, and Transform then acts on
    // the grip selected here. The vector owns the trackers and keeps them alive while the test
    // body runs. Grip -1 selects the shape without holding a grip.
    Tracker* Hold(Shape* s, int grip)
    {
        s->ClearTracker();
        mTrackers.emplace_back(s->_MakeTracker());
        mTrackers.back()->Select(grip);
        return mTrackers.back().get();
    }

    system::Scale* mScale = nullptr;
    system::ScaleInfo* mText = nullptr;
    system::CalibrationInfo* mBox = nullptr;
    std::vector<std::unique_ptr<Tracker>> mTrackers;
};

TEST_F(OverlayScale, PlacedAtTheBottomRightOfThePicture)
{
    View(1000, 700);
    Resolution(0.37, IUnit::um);
    Build();
    // A division is the round length nearest to what 50 px show: 50 x 0.37 = 18.5 μm becomes 20
    // μm, or 54.05 px. Five of them, 270.3 px, run left from the anchor at 880 to about 609.7.
    EXPECT_EQ(mScale->Divisions(), 5);
    EXPECT_NEAR(mScale->DivisionPixels(), 20.0 / 0.37, 1e-9);
    EXPECT_DOUBLE_EQ(mScale->Length(), 20.0);
    const auto& p = mScale->Points();
    EXPECT_EQ(p[3], pointd(880, 600));  // the picture's right edge at 900, its bottom at 650
    EXPECT_NEAR(p[0].x, 880 - 5 * 20.0 / 0.37, 1e-9);
    EXPECT_TRUE(mScale->IsAxisAligned());
    EXPECT_STREQ(mText->Text().Safe(), L"100 μm");
    EXPECT_EQ(mText->Points()[0].y, 610);
    EXPECT_EQ(mText->Points()[1].x, 840);
    EXPECT_EQ(mBox->Points()[0], pointd(120, 70));  // 20 px inside the picture's top-left corner
    EXPECT_EQ(mScale->HitTest(pointd(860, 600)), mScale);
    EXPECT_EQ(mScale->HitTest(pointd(860, 570)), nullptr);
}

// Whatever the picture's shape, the bar, its text and the calibration box stand on the
// picture, the box clear of the bar's ticks and of the text.
TEST_F(OverlayScale, TheBarItsTextAndTheBoxLieInsideThePicture)
{
    struct Case {
        double viewW, viewH, pictureW, pictureH, zoom;
    };
    for (const Case c : {Case{1000, 700, 800, 600, 1.0}, {1000, 700, 1200, 300, 0.8}, {800, 600, 800, 600, 1.0},
                         {900, 700, 2000, 1500, 1.0}, {1200, 900, 400, 1200, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << c.pictureW << "x" << c.pictureH << " at " << c.zoom << " in "
                                          << c.viewW << "x" << c.viewH);
        View(c.viewW, c.viewH);
        Picture(c.pictureW, c.pictureH);
        Zoom(c.zoom);
        // The defaults are static and outlive a plane, so they are put back to give each case the
        // same start.
        ResetDefaults();
        system::Plane plane(&mView);
        auto* scale = new system::Scale;
        auto* text = new system::ScaleInfo;
        auto* box = new system::CalibrationInfo;
        plane.Add(scale);
        plane.Add(text);
        plane.Add(box);
        scale->Visible(true);
        plane.Initialize();
        const double w = c.pictureW * c.zoom, h = c.pictureH * c.zoom;
        // The visible part of the picture is centred, then cut to the view. 1200 x 300 at 0.8 is
        // 960 x 240 and spans (20, 230) to (980, 470) in 1000 x 700; a width of 2000 in 900 spans
        // -550 to 1450 and is cut to 0 and 900.
        const double left = std::max(0.0, (c.viewW - w) / 2), right = std::min(c.viewW, (c.viewW + w) / 2);
        const double top = std::max(0.0, (c.viewH - h) / 2), bottom = std::min(c.viewH, (c.viewH + h) / 2);
        const auto inside = [&](const pointd& q) { return left <= q.x && q.x <= right && top <= q.y && q.y <= bottom; };
        for (int i = 0; i < scale->Points().Size(); ++i)
            EXPECT_TRUE(inside(scale->Points()[i])) << scale->Points()[i].x << "," << scale->Points()[i].y;
        for (int i = 0; i < text->Points().Size(); ++i)
            EXPECT_TRUE(inside(text->Points()[i])) << "text " << text->Points()[i].x << "," << text->Points()[i].y;
        const double bar = scale->Points()[3].y;
        // y grows downwards, so the box must end more than 15 px above the bar, and the text must
        // begin below it.
        EXPECT_LT(box->Points()[1].y, bar - 15.0) << "the box over the ticks";
        EXPECT_GT(text->Points()[0].y, bar);
    }
}

TEST_F(OverlayScale, TenDivisionsFromAPictureEdgeAt1440)
{
    View(1600, 900);
    // The picture's right edge is at (1600 + 1280) / 2 = 1440, which gives ten divisions. In a
    // view 2 px narrower it is at 1439 and gives five.
    Picture(1280, 900);
    Build();
    EXPECT_EQ(mScale->Divisions(), 10);
    View(1600 - 2, 900);
    mScale->InitializePosition();
    EXPECT_EQ(mScale->Divisions(), 5);
}

TEST_F(OverlayScale, ZoomRescalesTheBarAboutItsAnchor)
{
    Build();
    const pointd anchor = mScale->Points()[3];
    // The new division is 10 / 0.5 x 2 = 40 px. Point 3, the anchor, stays and the far end goes to
    // 5 x 40 px from it; the bar renews its linked text itself, with no call on the text here.
    mScale->ChangeScale(Parameter{&mCalibration, 2.0, pointd()});  // 50 px show 12.5 μm: 10 μm
    EXPECT_NEAR(mScale->DivisionPixels(), 40.0, 1e-9);
    EXPECT_EQ(mScale->Points()[3], anchor);
    EXPECT_NEAR(mScale->Points()[0].x, anchor.x - 5 * 40.0, 1e-9);
    EXPECT_STREQ(mText->Text().Safe(), L"50 μm");
    // Beyond the series nothing of the bar changes.
    Resolution(1e9, IUnit::um);
    // 50 px would now show 5e10 μm, where _RoundLength gives 0, so the bar keeps its 40 px instead
    // of shrinking to nothing.
    mScale->ChangeScale(Parameter{&mCalibration, 1.0, pointd()});
    EXPECT_NEAR(mScale->DivisionPixels(), 40.0, 1e-9);
}

TEST_F(OverlayScale, EndGripsAddAndTakeWholeDivisionsNeverUnderThree)
{
    Build();
    ASSERT_EQ(mScale->Divisions(), 5);
    const double px = mScale->DivisionPixels();
    const pointd anchor = mScale->Points()[3];
    Hold(mScale, 0);
    // The shift is zero: Transform goes by the pointer's position, Drag's third value. 5.5
    // divisions from the anchor make the bar 6 long, and 6 x 20 = 120 μm.
    mScale->Transform(Drag(0, 0, pointd(anchor.x - 5.5 * px, anchor.y)));
    EXPECT_EQ(mScale->Divisions(), 6);
    EXPECT_NEAR(mScale->Points()[0].x, anchor.x - 6 * px, 1e-9);
    EXPECT_STREQ(mText->Text().Safe(), L"120 μm");
    // The pointer asks for less than the minimum. Going from 6 to 3 needs three calls at one
    // division each, so the rest show that the count stops at 3.
    for (int i = 0; i < 6; ++i)
        mScale->Transform(Drag(0, 0, pointd(anchor.x - 0.5 * px, anchor.y)));
    EXPECT_EQ(mScale->Divisions(), 3);
    EXPECT_NEAR(mScale->Points()[0].x, anchor.x - 3 * px, 1e-9);
    EXPECT_EQ(system::Scale::mDefDivisions, 3);

    // The anchor's grip moves the anchor end outwards.
    Hold(mScale, 3);
    const pointd far = mScale->Points()[0];
    // Now the far end is the fixed one. 3.5 divisions from it give 4, so the anchor end lies one
    // division further right than before.
    mScale->Transform(Drag(0, 0, pointd(far.x + 3.5 * px, far.y)));
    EXPECT_EQ(mScale->Divisions(), 4);
    EXPECT_EQ(mScale->Points()[0], far);
    EXPECT_NEAR(mScale->Points()[3].x, anchor.x + px, 1e-9);
}

TEST_F(OverlayScale, MiddleGripsTurnTheBar)
{
    Build();
    Hold(mScale, 1);
    const pointd anchor = mScale->Points()[3];
    const double length = anchor.x - mScale->Points()[0].x;
    // A middle grip keeps the anchor and the length and changes only the direction. fabs compares
    // the distance alone, whichever side of the anchor the far end is on.
    mScale->Transform(Drag(0, 0, pointd(anchor.x, anchor.y - 100)));  // straight up from the anchor
    EXPECT_EQ(mScale->Points()[3], anchor);
    EXPECT_NEAR(mScale->Points()[0].x, anchor.x, 1e-6);
    EXPECT_NEAR(std::fabs(mScale->Points()[0].y - anchor.y), length, 1e-6);
    EXPECT_TRUE(mScale->IsAxisAligned());
}

TEST_F(OverlayScale, TextFollowsTheBarUnlessSelectedAndHidesWithIt)
{
    Build();
    const pointd before = mText->Points()[0];
    mScale->Move(Drag(-30, -40));
    EXPECT_EQ(mText->Points()[0], pointd(before.x - 30, before.y - 40));
    Hold(mText, -1);
    mScale->Move(Drag(-30, 0));
    EXPECT_EQ(mText->Points()[0], pointd(before.x - 30, before.y - 40));

    mScale->Visible(false);
    EXPECT_EQ(mText->HitTest(mText->Points()[0]), nullptr);
}

TEST_F(OverlayScale, TextKeptInsideThePictureWhenMovedUnselected)
{
    Build();
    // The text holds no tracker here, and its move is limited to the picture: the left edge stops
    // at 0 and the bottom at 599, the last row of 600.
    mText->Move(Drag(-5000, 5000));
    EXPECT_EQ(mText->Points()[0].x, 0);
    EXPECT_EQ(mText->Points()[1].y, 599);
}

// ---- calibration and image information boxes

class OverlayInfo : public zel::shape::test::OverlayWorld {};

TEST_F(OverlayInfo, CalibrationBoxShowsLensFieldOfViewAndResolution)
{
    auto* box = new system::CalibrationInfo;
    mPlane.Add(box);
    const struct {
        double zoom, viewWidth;
        const wchar_t* fov;
    } cases[] = {
        {0.5, 800, L"400.00 μm"},  // the picture (800 px at zoom 0.5) is narrower: all its 400 μm
        {4.0, 800, L"100.00 μm"},  // zoomed in: the window's width
    };
    // The field of view is the smaller of picture and window in image pixels, times the
    // resolution: min(800, 800 / 0.5) x 0.5 = 400 μm, then min(800, 800 / 4) x 0.5 = 100 μm. With
    // no lens set the first value is one space, not an empty text.
    for (const auto& c : cases) {
        Zoom(c.zoom);
        View(c.viewWidth, 600);
        box->_UpdateText(&mPlane);
        EXPECT_STREQ(box->Values()[0].Safe(), L" ");
        EXPECT_STREQ(box->Values()[1].Safe(), c.fov) << c.zoom;
        EXPECT_STREQ(box->Values()[2].Safe(), L"0.50 μm");
    }
    zel::ICalibration::IInfo info = mCalibration.Info();
    mCalibration.Setup(L"Lens", L"Adapter", L"x10", info, 1, 0);
    box->_UpdateText(&mPlane);
    EXPECT_STREQ(box->Values()[0].Safe(), L"Lens : Adapter : x10");
}

TEST_F(OverlayInfo, DecimalsAreHeldWithinZeroToNine)
{
    const struct {
        int decimals;
        const wchar_t* text;
    } cases[] = {{3, L"1.235 μm"}, {0, L"1 μm"}, {-4, L"1 μm"}, {40, L"1.234560000 μm"}};
    for (const auto& c : cases)
        EXPECT_STREQ(system::CalibrationInfo::FormatValue(1.23456, c.decimals, L"μm").Safe(), c.text) << c.decimals;

    auto* box = new system::CalibrationInfo;
    mPlane.Add(box);
    // The option can hold a number out of range until Recalc, which brings it to 9 in both the box
    // and the static default.
    static_cast<zel::ICalibInfoOption*>(box->Property())->mDecimal = 1000;
    box->Recalc();
    EXPECT_EQ(box->Decimals(), 9);
    EXPECT_EQ(system::CalibrationInfo::mDefDecimal, 9);
}

TEST_F(OverlayInfo, ImageInfoTakesTheFileNameAndMetadataOfItsView)
{
    auto* info = new system::ImageInfo;
    mPlane.Add(info);
    mView.mTitle = L"sample.jpg";
    info->InitializePosition();
    EXPECT_STREQ(info->Values()[0].Safe(), L"sample.jpg");
}

TEST_F(OverlayInfo, ImageInfoShowsOnlyFlaggedRows)
{
    auto* info = new system::ImageInfo;
    mPlane.Add(info);
    auto& option = *static_cast<zel::IImageInfoOption*>(info->Property());
    option.FileName(L"sample.jpg");
    EXPECT_STREQ(info->Values()[0].Safe(), L"sample.jpg");
    for (int row = 1; row < system::ImageInfo::kRows; ++row)
        EXPECT_EQ(info->Values()[row].Length(), 0) << row;  // no metadata
    // Clearing the flag through the returned reference empties the row at once; Recalc then
    // carries it into the static default.
    option.ShowFlg(zel::IImageInfoOption::eFileName) = false;
    EXPECT_EQ(info->Values()[0].Length(), 0);
    info->Recalc();
    EXPECT_FALSE(system::ImageInfo::mDefShow[0]);
}

}  // namespace
