// The end of a drag: it ends with its finishing step also when the last mouse steps repeat
// their point (as Qt sends them on scaled screens), ends nothing when the pointer never left the
// press, and snaps a dragged grip onto the edge the view found, not one step past it.

#include <QCoreApplication>
#include <QElapsedTimer>

#include "control/window/Wait.h"
#include "shape/measure/ACount.h"
#include "tests/shape/ControllerFixture.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

class ControllerDragEnd : public ControllerWorld {
protected:
    void SetUp() override
    {
        ControllerWorld::SetUp();
        mLine = Put(Measure(), IShape::eMeasureLine, 100, 100, 150, 100);
        Click(128, 100);  // selected, no grip held
        Measure()->mCalls.clear();
    }

    // The release with the edge the view found near it, which the controller takes in place
    // of the pointer.
    void UpOnEdge(int x, int y, float edgeX, float edgeY)
    {
        mMouse.LUp(QPoint(x, y), Qt::NoModifier);
        mMouse.mEdge = pointf(edgeX, edgeY);
        C().LButtonUp(&mMouse);
        mMouse.mDragL = false;
    }

    int Ends(const char* call) { return Measure()->Count(call); }

    PlotShape* mLine = nullptr;
};

TEST_F(ControllerDragEnd, AMoveWhoseLastStepRepeatsItsPointStillEnds)
{
    Down(128, 100);
    MoveTo(140, 110);
    MoveTo(140, 110);
    Up(140, 110);
    EXPECT_EQ(mLine->mEndMoves, 1);
    EXPECT_EQ(Ends("Statistics(on)"), 1);
    EXPECT_EQ(Ends("Update(measure,renumber)"), 1);
    EXPECT_FALSE(C().IsDrag());
}

TEST_F(ControllerDragEnd, AReshapeWhoseLastStepsRepeatStillEnds)
{
    Down(150, 100);  // grip 1
    ASSERT_EQ(mLine->Tracker()->Select(), 1);
    MoveTo(160, 100);
    MoveTo(170, 100);
    MoveTo(170, 100);
    MoveTo(170, 100);
    Up(170, 100);
    EXPECT_EQ(mLine->Points()[1].x, 170);
    EXPECT_EQ(mLine->mEndTransforms, 1);
    EXPECT_EQ(Ends("Statistics(on)"), 1);
    EXPECT_EQ(Ends("Update(measure,renumber)"), 1);
    EXPECT_FALSE(C().IsTransform());
}

// Steps that never leave the press position are no drag: nothing ends, nothing recounts.
TEST_F(ControllerDragEnd, StepsThatNeverLeaveThePressEndNothing)
{
    Down(128, 100);
    MoveTo(128, 100);
    MoveTo(128, 100);
    Up(128, 100);
    EXPECT_EQ(mLine->mEndMoves, 0);
    EXPECT_EQ(mLine->mEndTransforms, 0);
    EXPECT_EQ(Ends("Update(measure,renumber)"), 0);
    // The next press starts afresh: a drag before it does not count for it.
    Down(128, 100);
    MoveTo(130, 100);
    Up(130, 100);
    EXPECT_EQ(mLine->mEndMoves, 1);
    Down(130, 100);
    Up(130, 100);
    EXPECT_EQ(mLine->mEndMoves, 1);
}

struct SnapCase {
    const char* name;
    std::vector<int> moves;  // the x of each step, from the grip at 150
    float edge;              // where the view found the edge
};

class ControllerEdgeSnap : public ControllerDragEnd, public ::testing::WithParamInterface<SnapCase> {};

// The grip stands where the last step left it; the snap takes it from there onto the edge.
TEST_P(ControllerEdgeSnap, TheGripLandsOnTheEdge)
{
    const SnapCase& c = GetParam();
    mSetting.Edge() = true;
    Down(150, 100);
    ASSERT_EQ(mLine->Tracker()->Select(), 1);
    for (int x : c.moves)
        MoveTo(x, 100);
    UpOnEdge(c.moves.back(), 100, c.edge, 100);
    EXPECT_EQ(mLine->Points()[1].x, c.edge);
    EXPECT_EQ(mLine->mEndTransforms, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ControllerEdgeSnap,
                         ::testing::Values(SnapCase{"Ahead", {155, 157}, 160},
                                           SnapCase{"Behind", {160, 170}, 168},
                                           SnapCase{"LastStepRepeated", {155, 157, 157}, 160}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box drawn with one drag ends with the end of that drag, which for a count starts it.
TEST_F(ControllerDragEnd, ABoxDrawnByADragWhoseLastStepRepeatsEndsItsDrag)
{
    C().Mode(IShape::eCommentRectangle);
    Down(300, 300);
    MoveTo(340, 330);
    MoveTo(360, 350);
    MoveTo(360, 350);
    Up(360, 350);
    ASSERT_EQ(Comment()->List().Size(), 1);
    auto* box = static_cast<PlotShape*>(Comment()->List()[0]);
    EXPECT_EQ(box->mEnded, 1);
    EXPECT_EQ(box->mEndMoves, 1);
}

// ---- a count rectangle, counted ------------------------------------------------------------

class GuiControllerDragEndThreads : public ControllerWorld {};

TEST_F(GuiControllerDragEndThreads, ACountRectangleWhoseLastStepRepeatsCounts)
{
    mSetting.AutoCountAreaMin() = 10;
    mSetting.AutoCountAreaMaxRatio() = 0.5f;
    tools::direct2d::wic picture = Picture(400, 300, kBlack);
    Box(picture, 120, 120, 10, 10, kWhite);
    Box(picture, 160, 130, 12, 8, kWhite);
    mView.mImage = picture;
    C().Mode(IShape::eMeasureACount);
    Down(100, 100);
    MoveTo(150, 140);
    MoveTo(200, 170);
    MoveTo(200, 170);
    Up(200, 170);
    ASSERT_EQ(Measure()->List().Size(), 1);
    auto* count = dynamic_cast<measure::ACount*>(Measure()->List()[0]);
    ASSERT_NE(count, nullptr);
    if (count->Progress())
        count->Progress()->hide();
    QElapsedTimer clock;
    clock.start();
    while (count->IsCounting() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(count->IsCounting());
    EXPECT_EQ(count->Children().Size(), 2);
    EXPECT_EQ(count->TotalArea(), 100 + 96);
}

}  // namespace
}  // namespace zel::shape::test
