// The controller's planes after set-up, its process-wide creation mode and the creation of
// shapes by scripted mouse sequences.

#include <sstream>

#include <QCoreApplication>
#include <QWidget>

#include "tests/shape/ControllerFixture.h"

namespace zel::shape::test {
namespace {

using ControllerPlanes = ControllerWorld;

TEST_F(ControllerPlanes, InitializeMakesFourPlanesWithTheOverlaysInOrder)
{
    // The order is fixed: 0 is the back system plane, 1 the measurements, 2 the front system plane
    // and 3 the comments. The index-based checks in these tests rely on it.
    ASSERT_EQ(C().Planes().Size(), 4);
    EXPECT_EQ(Back()->Type(), base::Plane::eSystem);
    EXPECT_EQ(PlaneAt(1)->Type(), base::Plane::eMeasure);
    EXPECT_EQ(Front()->Type(), base::Plane::eSystem);
    EXPECT_EQ(Comment()->Type(), base::Plane::eComment);
    EXPECT_EQ(C().MeasurePlane(), PlaneAt(1));

    ASSERT_EQ(Back()->List().Size(), 1);
    EXPECT_EQ(Back()->List()[0]->Type(), IShape::eSystemGrid);
    const IShape::eType front[] = {IShape::eSystemScale,     IShape::eSystemScaleInfo,
                                   IShape::eSystemCalibrationInfo, IShape::eSystemImageInfo,
                                   IShape::eSystemCalendar,  IShape::eSystemLine,
                                   IShape::eSystemRectangle};
    // Stops the test on a wrong count, because the loop below indexes seven entries.
    ASSERT_EQ(Front()->List().Size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Front()->List()[i]->Type(), front[i]) << i;
    EXPECT_EQ(C().SystemShape(IShape::eSystemGrid), Back()->List()[0]);
    EXPECT_EQ(C().SystemShape(IShape::eSystemCalendar), Front()->List()[4]);
    // The lookup covers overlays only; another type gives null.
    EXPECT_EQ(C().SystemShape(IShape::eCommentLine), nullptr);
}

TEST_F(ControllerPlanes, OverlayTypesTheFactoryDoesNotMakeAreSkipped)
{
    // A null creator makes the factory produce nothing for this type. The fixture's controller
    // already has its overlays, so a second one is initialised to see the effect.
    base::InstallShapeCreator(IShape::eSystemScale, nullptr);
    base::Controller other;
    other.Initialize(&mView, &mRenderer);
    // Seven overlays less one: the gap is closed, with no null entry in the list.
    EXPECT_EQ(other.Planes()[2]->List().Size(), 6);
    EXPECT_EQ(other.SystemShape(IShape::eSystemScale), nullptr);
}

TEST_F(ControllerPlanes, TheCreationModeIsSharedAndResetOnlyWhenTheLastControllerGoes)
{
    auto second = std::make_unique<base::Controller>();
    second->Initialize(&mView, &mRenderer);
    // Set through one controller and read through the other, since both use the same mode.
    C().Mode(IShape::eCommentLine);
    EXPECT_EQ(second->Mode(), IShape::eCommentLine);
    // One controller is left, so the mode has to survive.
    second.reset();
    EXPECT_EQ(C().Mode(), IShape::eCommentLine);
    mController.reset();
    // A new controller is needed to read the mode, as the last one that used it is gone.
    base::Controller last;
    EXPECT_EQ(last.Mode(), IShape::eNone);
}

TEST_F(ControllerPlanes, ModeWhileHalfPlottedDiscardsTheShapeAndItsTracker)
{
    // The half-plotted measurement selects itself when plotted, so a tracker exists for it.
    base::InstallShapeCreator(IShape::eMeasureLine, [](IShape::eType t, const ability::IPlot::Param& p) {
        // The usual fixture shape, with selection on plotting switched on.
        auto* shape = static_cast<PlotShape*>(MakePlotShape(t, p));
        shape->mSelectOnPlot = true;
        return static_cast<base::Shape*>(shape);
    });
    // Hidden first, so that the later switch to a comment mode can be seen to show the plane
    // again.
    C().ShowCommentPlane(false);
    C().Mode(IShape::eMeasureLine);
    Click(10, 10);
    ASSERT_TRUE(C().IsConstruction());
    ASSERT_EQ(Measure()->List().Size(), 1);
    ASSERT_EQ(Selected().size(), 1u);
    Measure()->mCalls.clear();

    // Changing the mode ends the creation by dropping the unfinished shape. The selection has to
    // be emptied too, or its tracker would refer to a shape that no longer exists.
    C().Mode(IShape::eCommentRectangle);
    EXPECT_FALSE(C().IsConstruction());
    EXPECT_EQ(Measure()->List().Size(), 0);
    // The measurement plane lost an entry, so the remaining numbers are worked out again.
    EXPECT_EQ(Measure()->Count("Update(measure,renumber)"), 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(C().SelectShapeType(), IShape::eNone);
    EXPECT_TRUE(C().ShowCommentPlane());
    // Nothing refers to the discarded shape any more.
    MoveTo(40, 40);
    // The click starts a rectangle of its own; one shape in the comment plane means that nothing
    // was plotted into the old measurement.
    Click(50, 50);
    EXPECT_EQ(Comment()->List().Size(), 1);
}

// One step of a scripted mouse sequence: D down, U up, M move, B double-click, R right down.
struct CreationCase {
    // Becomes part of the test's name, so it must be unique and consist of letters and digits.
    const char* name;
    IShape::eType type;
    // Steps are separated by blanks, each a letter followed by x,y, as in "D10,10 U10,10".
    const char* script;
    bool constructing;          // a shape is still under construction at the end
    int shapes;                 // shapes in the creation plane at the end
    std::vector<pointd> points; // the points of the first shape, when there is one
    bool selected;              // the shape is the selection at the end
};

class ControllerCreation : public ControllerWorld,
                           public ::testing::WithParamInterface<CreationCase> {
protected:
    // Plays the script from left to right. Each step goes straight to the controller through the
    // fixture's mouse helpers, so the state carries over from one to the next.
    void Run(const char* script)
    {
        std::istringstream in(script);
        std::string step;
        while (in >> step) {
            int x = 0, y = 0;
            char comma = 0;
            // Skips the letter and reads "50,40" as 50, the comma, then 40.
            std::istringstream(step.substr(1)) >> x >> comma >> y;
            switch (step[0]) {
            case 'D': Down(x, y); break;
            case 'U': Up(x, y); break;
            case 'M': MoveTo(x, y); break;
            case 'B': Double(x, y); break;
            case 'R': Right(x, y); break;
            // Leaves Run only; the calling test goes on to its own checks with the failure
            // recorded.
            default: FAIL() << step;
            }
        }
    }
};

TEST_P(ControllerCreation, Sequence)
{
    const CreationCase& c = GetParam();
    C().Mode(c.type);
    Run(c.script);
    // The two helpers return different pointer types, so one side is cast to the common base.
    base::Plane* plane = IShape::IsComment(c.type) ? Comment() : static_cast<base::Plane*>(Measure());
    EXPECT_EQ(C().IsConstruction(), c.constructing);
    ASSERT_EQ(plane->List().Size(), c.shapes);
    EXPECT_EQ(C().Mode(), c.type);  // creation leaves the mode armed
    // A discarded or refused shape leaves no points to compare.
    if (c.shapes == 0)
        return;
    auto* shape = static_cast<PlotShape*>(plane->List()[0]);
    ASSERT_EQ(shape->Points().Size(), static_cast<int>(c.points.size()));
    for (size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_EQ(shape->Points()[static_cast<int>(i)].x, c.points[i].x) << i;
        EXPECT_EQ(shape->Points()[static_cast<int>(i)].y, c.points[i].y) << i;
    }
    const std::vector<IShape*> selected = Selected();
    EXPECT_EQ(selected.size() == 1 && selected[0] == shape, c.selected);
}

// During creation the last point floats with the mouse. One click gives (10,10) twice: the fixed
// point and the floating one. A double-click drops the floating point, so a polyline of three
// clicks goes from four points to three, and a polygon left with two is discarded. A right click
// takes back the last fixed point instead: (10,10), (50,50), (90,20) plus floating (100,100)
// becomes (10,10), (50,50), (100,100). With a single fixed point the shape goes altogether.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerCreation,
    ::testing::Values(
        CreationCase{"CommentLine", IShape::eCommentLine, "D10,10 U10,10 M30,30 D50,50 U50,50", false, 1,
                     {{10, 10}, {50, 50}}, true},
        CreationCase{"MeasureLineEndsAfterTwoPoints", IShape::eMeasureLine,
                     "D10,10 U10,10 M30,30 D50,40 U50,40", false, 1, {{10, 10}, {50, 40}}, true},
        CreationCase{"RectangleHeldDragPlotsNothingUntilRelease", IShape::eCommentRectangle,
                     "D10,10 M30,30 U60,40", false, 1, {{10, 10}, {60, 40}}, true},
        CreationCase{"PolylineEndedByDoubleClick", IShape::eCommentPolyline,
                     "D10,10 U10,10 M50,50 D50,50 U50,50 M90,20 D90,20 U90,20 B90,20 U90,20", false, 1,
                     {{10, 10}, {50, 50}, {90, 20}}, true},
        CreationCase{"PolylineOfOneClickAndADoubleClickHasTwoPoints", IShape::eCommentPolyline,
                     "D10,10 U10,10 D10,10 U10,10 B10,10 U10,10", false, 1, {{10, 10}, {10, 10}}, true},
        CreationCase{"PolygonTooShortIsDiscarded", IShape::eCommentPolygon,
                     "D10,10 U10,10 D10,10 U10,10 B10,10 U10,10", false, 0, {}, false},
        CreationCase{"DoubleClickDoesNotEndALimitedLine", IShape::eMeasureLine, "D10,10 U10,10 B30,30", true, 1,
                     {{10, 10}, {10, 10}}, false},
        CreationCase{"RightClickTakesTheOnlyPointBack", IShape::eMeasureLine, "D10,10 U10,10 M40,40 R40,40",
                     false, 0, {}, false},
        CreationCase{"RightClickKeepsAPolylineOfThreePoints", IShape::eCommentPolyline,
                     "D10,10 U10,10 D50,50 U50,50 D90,20 U90,20 M100,100 R100,100", true, 1,
                     {{10, 10}, {50, 50}, {100, 100}}, false},
        CreationCase{"AutoAreaOutsideTheShownImageIsRefused", IShape::eMeasureAutoArea, "D500,500 U500,500",
                     false, 0, {}, false},
        CreationCase{"LineOutsideTheShownImageStarts", IShape::eMeasureLine, "D500,500 U500,500", true, 1,
                     {{500, 500}, {500, 500}}, false}),
    [](const ::testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerPlanes, RightClickTakingTheLastPointBackRenumbersTheMeasurements)
{
    C().Mode(IShape::eMeasureLine);
    Click(10, 10);
    Measure()->mCalls.clear();
    // The line has one fixed point, so this removes it from the plane and the numbering has to be
    // redone. The click is used up by that and does not reset the mode as well.
    Right(20, 20);
    EXPECT_EQ(Measure()->Count("Update(measure,renumber)"), 1);
    EXPECT_EQ(mApplication.Count("ResetMode"), 0);
}

TEST_F(ControllerPlanes, ImageBasedModesAreRefusedOnARotatedViewAndHiddenPlanesCreateNothing)
{
    // Rotation rules out modes that work on the image itself, such as the automatic area. A plain
    // line needs only view points and can still be started.
    mView.mPresenter.mRotation = 90.0;
    C().Mode(IShape::eMeasureAutoArea);
    Click(10, 10);
    EXPECT_EQ(Measure()->List().Size(), 0);
    C().Mode(IShape::eMeasureLine);
    Click(10, 10);
    EXPECT_EQ(Measure()->List().Size(), 1);

    C().Mode(IShape::eMeasureLine);  // the half-plotted line goes
    // The mode stays armed, but a click must not create a shape that could not be seen.
    C().ShowMeasurePlane(false);
    Click(10, 10);
    EXPECT_EQ(Measure()->List().Size(), 0);
    EXPECT_FALSE(C().IsConstruction());
}

TEST_F(ControllerPlanes, EndingAMeasurementSwitchesStatisticsOnAndRenumbers)
{
    C().Mode(IShape::eMeasureLine);
    Click(10, 10);
    // Forgets the calls of the first click, so that only those made by finishing the line remain.
    Measure()->mCalls.clear();
    Click(40, 40);
    EXPECT_FALSE(C().IsConstruction());
    // Compared as a whole: statistics are switched on first, then the numbering is updated, and
    // nothing else is called.
    EXPECT_EQ(Measure()->mCalls, (std::vector<std::string>{"Statistics(on)", "Update(measure,renumber)"}));
}

// Posted text-dialog requests are recorded with the serial they carry.
class RequestWindow : public QWidget {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == CommentDialogEvent::EventType()) {
            // The type check above makes the cast valid. The number is copied because Qt deletes a
            // posted event once it has been delivered.
            mSerials.push_back(static_cast<CommentDialogEvent*>(e)->Shape());
            return true;
        }
        // Other events keep their normal handling.
        return QWidget::event(e);
    }
    std::vector<uint64_t> mSerials;
};

TEST_F(ControllerPlanes, FinishingATextBoxPostsItsDialogRequestByNumberNotByAddress)
{
    RequestWindow window;
    mView.mView = &window;
    C().Mode(IShape::eCommentText);
    Down(10, 10);
    // The release finishes the text box, which is what posts the request.
    Up(80, 40);
    // Posted events wait in the queue; this delivers them now, without a running event loop.
    QCoreApplication::sendPostedEvents(&window);
    ASSERT_EQ(window.mSerials.size(), 1u);
    ASSERT_EQ(Comment()->List().Size(), 1);
    IShape* text = Comment()->List()[0];
    // The number is turned back into a shape at the time of handling, not when the request was
    // posted.
    EXPECT_EQ(C().PostedShape(window.mSerials[0]), text);

    // A double-click on it in select mode asks again; once it is deleted the request finds
    // nothing.
    C().Mode(IShape::eNone);
    // The point lies inside the box from (10, 10) to (80, 40), so the double-click meets the text.
    Double(40, 25);
    QCoreApplication::sendPostedEvents(&window);
    ASSERT_EQ(window.mSerials.size(), 2u);
    // The number belongs to the shape and stays the same for each request.
    EXPECT_EQ(window.mSerials[1], window.mSerials[0]);
    C().SelectAllCommentShape();
    C().Remove();
    // An address could by now belong to a newer shape; a number that matches no shape simply gives
    // null.
    EXPECT_EQ(C().PostedShape(window.mSerials[0]), nullptr);
    // The window is destroyed before the fixture, so its address is taken out of the view first.
    mView.mView = nullptr;
}

TEST_F(ControllerPlanes, DoubleClickOnEmptySpaceShowsTheProperties)
{
    // No shape lies here and no creation mode is armed, so the double-click falls through to the
    // properties.
    Double(300, 300);
    EXPECT_EQ(mApplication.Count("ShowProperties(true)"), 1);
}

}  // namespace
}  // namespace zel::shape::test
