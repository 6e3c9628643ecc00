// Copy and paste of a real comment line through the real controller, in one view and into
// another; measurements kept off the clipboard; the grid edit and manual calibration modes on
// the real overlay planes.

#include <atomic>
#include <memory>

#include <QWidget>

#include "interface/ICommunicator.h"
#include "shape/archive/Archive.h"
#include "shape/base/NormalShape.h"
#include "shape/system/Line.h"
#include "tests/shape/WiringWorld.h"

namespace zel::shape::test {
namespace {

using Wiring = WiringWorld;

// The first point of the only selected shape, in view pixels.
pointd FirstPoint(const std::vector<IShape*>& selected)
{
    // (-1, -1) is the answer when the selection is not exactly one shape, when that shape is no
    // NormalShape or when it has no points. Position checks in the tests therefore also check that
    // a single shape is selected.
    if (selected.size() != 1)
        return pointd(-1, -1);
    const auto* shape = dynamic_cast<const base::NormalShape*>(selected[0]);
    return shape && shape->Points().Size() > 0 ? shape->Points()[0] : pointd(-1, -1);
}

TEST_F(Wiring, EachPasteOfACopiedCommentLineLandsTwentyPixelsFurther)
{
    base::Shape* line = DrawLine(IShape::eCommentLine, 100, 100, 200, 150);
    ASSERT_NE(line, nullptr);
    C().SelectAllCommentShape();
    ASSERT_EQ(Selected().size(), 1u);
    // Each paste is measured from this start and not from the paste before it, so the third lies
    // 60 px away. FirstPoint needs a single selected shape, so each paste must also leave its new
    // line as the whole selection.
    const pointd start = FirstPoint(Selected());
    C().Copy();
    ASSERT_TRUE(C().EnablePaste());
    for (int paste = 1; paste <= 3; ++paste) {
        C().Paste();
        EXPECT_EQ(CommentPlane()->List().Size(), 1 + paste);
        const pointd at = FirstPoint(Selected());
        EXPECT_DOUBLE_EQ(at.x, start.x + 20.0 * paste) << paste;
        EXPECT_DOUBLE_EQ(at.y, start.y + 20.0 * paste) << paste;
        EXPECT_NE(Selected()[0], line);
    }
}

TEST_F(Wiring, ACutCommentLinePastesInPlaceThenTwentyPixelsFurther)
{
    ASSERT_NE(DrawLine(IShape::eCommentLine, 100, 100, 200, 150), nullptr);
    C().SelectAllCommentShape();
    // Read before Cut, which empties the selection. With the original gone the first paste takes
    // its place at offset 0, and the second is set off by 20.
    const pointd start = FirstPoint(Selected());
    C().Cut();
    EXPECT_EQ(CommentPlane()->List().Size(), 0);
    EXPECT_TRUE(Selected().empty());
    const double expected[] = {0.0, 20.0};
    for (double offset : expected) {
        C().Paste();
        const pointd at = FirstPoint(Selected());
        EXPECT_DOUBLE_EQ(at.x, start.x + offset);
        EXPECT_DOUBLE_EQ(at.y, start.y + offset);
    }
    EXPECT_EQ(CommentPlane()->List().Size(), 2);
}

TEST_F(Wiring, ACommentLineCopiedInOneViewPastesIntoAnother)
{
    ASSERT_NE(DrawLine(IShape::eCommentLine, 100, 100, 200, 150), nullptr);
    C().SelectAllCommentShape();
    const pointd start = FirstPoint(Selected());
    C().Copy();

    // The view and the renderer are declared before the controller that is given their addresses,
    // so they are destroyed after it.
    fakes::FakeCameraView otherView;
    otherView.mPresenter.mViewSize = pointd(800, 600);
    fakes::FakeShapeRenderer otherRenderer;
    base::Controller other;
    other.Initialize(&otherView, &otherRenderer);
    // The clipboard is a static member of Archive, so the second controller pastes what the first
    // one copied, set off by 20 px as in the line's own view.
    other.Paste();
    const auto* plane = dynamic_cast<const comment::Plane*>(other.Planes()[3]);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->List().Size(), 1);
    EXPECT_EQ(plane->List()[0]->Type(), IShape::eCommentLine);
    tools::container::array<IShape*> selected;
    other.SelectShape(selected);
    ASSERT_EQ(selected.Size(), 1);
    EXPECT_EQ(FirstPoint({selected[0]}).x, start.x + 20.0);
    // The first view's plane is untouched.
    EXPECT_EQ(CommentPlane()->List().Size(), 1);
}

TEST_F(Wiring, ASelectedMeasurementNeverReachesTheClipboard)
{
    ASSERT_NE(DrawLine(IShape::eMeasureLine, 10, 20, 110, 20), nullptr);
    C().SelectAllMeasureShape();
    ASSERT_EQ(Selected().size(), 1u);
    // Copy and Cut must both have no effect: the clipboard stays empty and Cut leaves the
    // measurement in its plane. The checks hold only if the clipboard is empty when the test
    // begins.
    EXPECT_FALSE(C().EnableCopyCut());
    C().Copy();
    EXPECT_TRUE(archive::Archive::mClipboard.IsEmpty());
    C().Cut();
    EXPECT_TRUE(archive::Archive::mClipboard.IsEmpty());
    EXPECT_EQ(MeasurePlane()->List().Size(), 1);
    C().Paste();
    EXPECT_EQ(CommentPlane()->List().Size(), 0);
}

TEST_F(Wiring, GridEditShowsTheGridAloneAndRestoresEveryPlane)
{
    // One plane is hidden and another shown, so a restore that simply showed or hid them all would
    // fail. The array below is in plane order, because the last loop compares it with PlaneAt(i).
    C().ShowCommentPlane(false);
    C().ShowMeasurePlane(true);
    const bool before[4] = {Back()->Visible(), PlaneAt(1)->Visible(), Front()->Visible(),
                            Comment()->Visible()};

    C().GridEditMode(true);
    EXPECT_TRUE(Back()->Visible());
    EXPECT_FALSE(PlaneAt(1)->Visible());
    EXPECT_FALSE(Front()->Visible());
    EXPECT_FALSE(Comment()->Visible());
    EXPECT_FALSE(Overlays(0)->DrawAll());
    EXPECT_EQ(Overlays(0)->EditIndex(), 0);  // the grid
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0]->Type(), IShape::eSystemGrid);

    C().GridEditMode(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PlaneAt(i)->Visible(), before[i]) << i;
    EXPECT_TRUE(Overlays(0)->DrawAll());
    // -1 means that no shape is being edited.
    EXPECT_EQ(Overlays(0)->EditIndex(), -1);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Wiring, AResizedViewMovesTheOverlaysOfBothPlanes)
{
    auto* grid = dynamic_cast<base::NormalShape*>(C().SystemShape(IShape::eSystemGrid));
    auto* scale = dynamic_cast<base::NormalShape*>(C().SystemShape(IShape::eSystemScale));
    ASSERT_TRUE(grid && scale && grid->Points().Size() > 0 && scale->Points().Size() > 0);
    const pointd gridBefore = grid->Points()[0];
    const pointd scaleBefore = scale->Points()[0];
    // The first size after construction moves them by half the view.
    C().ChangeViewSize();
    EXPECT_DOUBLE_EQ(scale->Points()[0].x - scaleBefore.x, 400.0);
    EXPECT_DOUBLE_EQ(scale->Points()[0].y - scaleBefore.y, 300.0);
    EXPECT_DOUBLE_EQ(grid->Points()[0].x - gridBefore.x, 400.0);
    // Then by the change of half the view.
    mView.mPresenter.mViewSize = pointd(1000, 600);
    // Half of the 200 px gained in width is added, 400 + 100 = 500 in all, while the unchanged
    // height adds nothing to y.
    C().ChangeViewSize();
    EXPECT_DOUBLE_EQ(scale->Points()[0].x - scaleBefore.x, 500.0);
    EXPECT_DOUBLE_EQ(scale->Points()[0].y - scaleBefore.y, 300.0);
}

// Counts the calibration-line events, as the manual calibration dialog receives them.
class CalibrationLineListener : public ICommunicator {
public:
    CalibrationLineListener() { _Interest(kInterestCalibrationLine); }
    ~CalibrationLineListener() override { _Leave(); }
    tools::string InterfaceName() override { return tools::string(L"Manual"); }
    std::atomic<int> mCount{0};

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override
    {
        if (!event.IsEmpty() && event->ID() == IEvent::eCalibrationLine)
            ++mCount;
    }
};

TEST_F(Wiring, ManualCalibrationDrawsAHalfWindowLineAndAnnouncesEveryMove)
{
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 600);
    mView.mView = window.get();
    // The widget and the presenter are given the same size, 1000 x 600. The line takes half the
    // width, 500 px, from x = 250 to 750, and lies at half the height, y = 300.
    mView.mPresenter.mViewSize = pointd(1000, 600);
    CalibrationLineListener listener;

    C().ManualCalibMode(true);
    EXPECT_DOUBLE_EQ(C().ManualCalibLineLength(), 500.0);
    auto* line = dynamic_cast<system::Line*>(C().SystemShape(IShape::eSystemLine));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->Visible());
    EXPECT_EQ(line->Points(0).y, 300.0f);
    EXPECT_FALSE(Overlays(2)->DrawAll());
    // EditIndex is a position in this plane's own list, so it is used on the same plane's List.
    EXPECT_EQ(Overlays(2)->List()[Overlays(2)->EditIndex()], line);

    // The selected line dragged by its middle: one event per move step.
    listener.mCount = 0;
    // (500, 300) is the line's middle, away from both ends, so the drag moves the whole line. The
    // MoveTo positions are absolute: 505, 510 and 515 shift it by 15 in all, taking the first end
    // from 250 to 265 and leaving the length at 500.
    Down(500, 300);
    for (int step = 1; step <= 3; ++step) {
        MoveTo(500 + 5 * step, 300);
        EXPECT_EQ(listener.mCount, step);
    }
    Up(515, 300);
    EXPECT_EQ(line->Points(0).x, 265.0f);
    EXPECT_DOUBLE_EQ(C().ManualCalibLineLength(), 500.0);

    C().ManualCalibMode(false);
    EXPECT_FALSE(line->Visible());
    EXPECT_TRUE(Overlays(2)->DrawAll());
    // The view holds a plain pointer to the widget, which window frees when the test returns; the
    // fixture's view outlives it, so the pointer is cleared here.
    mView.mView = nullptr;
}

}  // namespace
}  // namespace zel::shape::test
