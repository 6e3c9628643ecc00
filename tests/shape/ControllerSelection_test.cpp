// Selection by clicks against the select-condition word, event 702, dragging the selection
// and the cursor the controller shows.

#include "interface/ICommunicator.h"
#include "tests/shape/ControllerFixture.h"

namespace zel::shape::test {
namespace {

// A bus member that wants event 702, as the automatic-count dialog does.
class SelectListener : public ICommunicator {
public:
    SelectListener() { _Interest(kInterestSelectChanged); }
    // A listener lives on a test's stack, so it leaves the bus here, while its own `_Receive`
    // still exists.
    ~SelectListener() override { _Leave(); }
    tools::string InterfaceName() override { return tools::string(L"SelectListener"); }
    int mReceived = 0;

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override
    {
        // The holder may be empty, so it is tested before the event is read; events with another
        // ID are not counted.
        if (!event.IsEmpty() && event->ID() == IEvent::eSelectChanged)
            ++mReceived;
    }
};

// Three lines share x 100 to 150 at y 100, 200 and 300, and a note box stands apart at x 300 to
// 400. The point (600, 100) lies clear of all four and serves as the empty place.
class ControllerSelection : public ControllerWorld {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the controller, and `Measure()` and `Comment()` reach
        // the planes through it.
        ControllerWorld::SetUp();
        mLineA = Put(Measure(), IShape::eMeasureLine, 100, 100, 150, 100);
        mLineB = Put(Measure(), IShape::eMeasureLine, 100, 200, 150, 200);
        // The x-line shares the plane of the two lines but has another type code, which makes a
        // mixed group possible within one plane.
        mXLine = Put(Measure(), IShape::eMeasureXLine, 100, 300, 150, 300);
        mNote = Put(Comment(), IShape::eCommentRectangle, 300, 100, 400, 160);
    }

    // A click on the middle of a shape's first segment (no grip there).
    void ClickOn(PlotShape* s, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // For line A this gives (100 + 150) / 2 + 3 = 128 at y 100, well away from the grips at x
        // 100 and 150. For the note it gives (353, 130), inside the box.
        Click(static_cast<int>((s->Points()[0].x + s->Points()[1].x) / 2 + 3),
              static_cast<int>((s->Points()[0].y + s->Points()[1].y) / 2), keys);
    }
    // Takes the same point as `ClickOn`, but the controller receives only a right press, with no
    // release after it.
    void RightOn(PlotShape* s, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Right(static_cast<int>((s->Points()[0].x + s->Points()[1].x) / 2 + 3),
              static_cast<int>((s->Points()[0].y + s->Points()[1].y) / 2), keys);
    }

    PlotShape* mLineA = nullptr;
    PlotShape* mLineB = nullptr;
    PlotShape* mXLine = nullptr;
    PlotShape* mNote = nullptr;
};

struct ClickCase {
    const char* name;
    int first;          // shapes selected before: 0 A, 1 A and B, 2 A and the x-line
    const char* action; // "empty", "note", "ctrl-note", "ctrl-left-A", "ctrl-right-A"
    // The whole word is compared, so a row fails when any part of it differs.
    uint32_t word;
    std::vector<int> selected;  // 0 A, 1 B, 2 x-line, 3 note
    // Checked only for rows with an action; for "none" the test expects no mode change at all.
    IShape::eType mode;         // what the ribbon was switched to
};

class ControllerClicks : public ControllerSelection, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ControllerClicks, Rule)
{
    const ClickCase& c = GetParam();
    PlotShape* shapes[] = {mLineA, mLineB, mXLine, mNote};
    // Line A is selected in every row; `first` only decides what Ctrl adds to it.
    ClickOn(mLineA);
    if (c.first == 1)
        ClickOn(mLineB, Qt::ControlModifier);
    if (c.first == 2)
        ClickOn(mXLine, Qt::ControlModifier);
    // The selecting clicks are recorded too. Clearing them here leaves only what the action itself
    // causes for the count of `ChangeMode`.
    mApplication.Clear();

    // "none" matches no branch below, so that row checks the word and selection left by the
    // selecting clicks.
    const std::string action = c.action;
    if (action == "empty")
        Click(600, 100);
    else if (action == "note")
        ClickOn(mNote);
    else if (action == "ctrl-note")
        ClickOn(mNote, Qt::ControlModifier);
    else if (action == "ctrl-left-A")
        ClickOn(mLineA, Qt::ControlModifier);
    else if (action == "ctrl-right-A")
        RightOn(mLineA, Qt::ControlModifier);

    EXPECT_EQ(C().Selection().Condition(), c.word);
    std::vector<IShape*> expected;
    for (int i : c.selected)
        expected.push_back(shapes[i]);
    // Vectors compare element by element, so the order of the selected shapes counts as well as
    // which they are.
    EXPECT_EQ(Selected(), expected);
    // An action reports the mode exactly once even if the selection stays as it was, as in the
    // Ctrl click on the note.
    EXPECT_EQ(mApplication.Count("ChangeMode"), action == "none" ? 0 : 1);
    if (action != "none") {
        EXPECT_EQ(mApplication.mMode, c.mode);
    }
}

// Rows with the same word can differ in mode. After a Ctrl left click on A, both rows give 0x122:
// with B left the mode is `eMeasureLine`, with the x-line left it is `eNone`. The two rows with
// 0x124 keep A and B, yet the ignored click on the note reports `eNone` and the right click on A
// reports `eMeasureLine`.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerClicks,
    ::testing::Values(
        ClickCase{"EmptyClickClears", 1, "empty", 1, {}, IShape::eNone},
        ClickCase{"OtherPlaneReplaces", 1, "note", 0x112, {3}, IShape::eCommentRectangle},
        ClickCase{"OtherPlaneWithCtrlIsIgnored", 1, "ctrl-note", 0x124, {0, 1}, IShape::eNone},
        ClickCase{"CtrlLeftDeselects", 1, "ctrl-left-A", 0x122, {1}, IShape::eMeasureLine},
        ClickCase{"CtrlLeftOnMixedTypesKeepsTheGroup", 2, "ctrl-left-A", 0x122, {2}, IShape::eNone},
        ClickCase{"CtrlRightKeeps", 1, "ctrl-right-A", 0x124, {0, 1}, IShape::eMeasureLine},
        ClickCase{"MixedTypesWord", 2, "none", 0x224, {0, 2}, IShape::eNone}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerSelection, EmptyClickInvalidatesTheFormerGroupsLayer)
{
    ClickOn(mNote);
    // Drops the drawing requests of the selecting click, so the counts below belong to the empty
    // click alone.
    mRenderer.Clear();
    Click(600, 100);
    EXPECT_EQ(mRenderer.Count("InvalidateCommentPlane"), 1);
    EXPECT_EQ(mRenderer.Count("InvalidateMeasurePlane"), 0);
    EXPECT_GE(mView.Count("ChangeSelect"), 1);
}

// The first row meets all four conditions and expects one event; each other row takes away just
// one of them and expects none.
struct NotifyCase {
    const char* name;
    bool select_mode;
    bool hit;
    bool same_type;
    bool dialog;
    int events;
};

class ControllerNotify : public ControllerSelection, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(ControllerNotify, Event702)
{
    const NotifyCase& c = GetParam();
    SelectListener listener;
    QDialog* open = reinterpret_cast<QDialog*>(&listener);  // only compared with null
    mApplication.mDialog = c.dialog ? open : nullptr;
    // With the x-line selected first, the later Ctrl click on A joins it and makes a group of two
    // types.
    if (!c.same_type)
        ClickOn(mXLine);
    if (!c.select_mode) {
        // A creation mode with the shape selected: the click grabs it.
        C().Mode(IShape::eCommentLine);
        // Added after the mode switch, because entering a creation mode clears the selection.
        C().Selection().Add(mLineA);
    }
    // The preparing steps may have sent events already; only the last click is to be counted.
    listener.mReceived = 0;
    if (c.hit)
        ClickOn(mLineA, c.same_type ? Qt::NoModifier : Qt::ControlModifier);
    else
        Click(600, 100);
    EXPECT_EQ(listener.mReceived, c.events);
    // The pointer refers to the listener on this stack, which is gone before `TearDown` runs, so
    // the application must not keep it.
    mApplication.mDialog = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, ControllerNotify,
    ::testing::Values(NotifyCase{"AllConditions", true, true, true, true, 1},
                      NotifyCase{"NoDialog", true, true, true, false, 0},
                      NotifyCase{"NothingHit", true, false, true, true, 0},
                      NotifyCase{"MixedTypes", true, true, false, true, 0},
                      NotifyCase{"CreationMode", false, true, true, true, 0}),
    [](const ::testing::TestParamInfo<NotifyCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerSelection, ACreationModeHitsOnlyTheSelectedShapes)
{
    ClickOn(mLineA);
    C().Mode(IShape::eMeasureLine);  // clears the selection
    C().Selection().Add(mLineA);
    // Only the mouse event is updated here; `HitTest` reads the position from it without a
    // controller move.
    mMouse.Move(QPoint(128, 100), Qt::NoModifier);
    EXPECT_EQ(C().HitTest(&mMouse), mLineA);
    mMouse.Move(QPoint(128, 200), Qt::NoModifier);
    EXPECT_EQ(C().HitTest(&mMouse), nullptr);  // B is not selected
    // A click on the selected shape grabs it instead of starting a line; a click elsewhere
    // starts the line.
    ClickOn(mLineA);
    // Still the three measurements from `SetUp`, so the click began no new one.
    EXPECT_EQ(Measure()->List().Size(), 3);
    EXPECT_EQ(Selected(), std::vector<IShape*>{mLineA});
    Click(50, 450);
    EXPECT_EQ(Measure()->List().Size(), 4);
    // A line needs two points and this click gave the first, so the shape stays under
    // construction.
    EXPECT_TRUE(C().IsConstruction());
}

TEST_F(ControllerSelection, SelectShapeForPropertyListsEachOwnerOnce)
{
    class Label : public PlotShape {
    public:
        // The label names line A as its owner. With both selected, the property list would hold A
        // twice if owners were not merged.
        Label(IShape* owner) : PlotShape(IShape::eMeasureLabel), mOwner(owner) { Box(100, 110, 140, 120); }
        IShape* ParentMeasure() override { return mOwner; }
        IShape* mOwner;
    };
    auto* label = new Label(mLineA);
    Measure()->Add(label);
    C().Selection().Add(mLineA);
    C().Selection().Add(label);
    tools::container::array<IShape*> owners;
    C().SelectShapeForProperty(owners);
    ASSERT_EQ(owners.Size(), 1);
    EXPECT_EQ(owners[0], mLineA);
}

TEST_F(ControllerSelection, AShapeDestroyedBehindTheSelectionsBackLeavesNoTracker)
{
    ClickOn(mNote);
    ASSERT_EQ(Selected().size(), 1u);
    // Destroying takes the note out of its plane's set, which deletes it. `mNote` dangles from
    // here on, so the checks ask only the controller.
    mNote->Destroy();  // a path other than Remove
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(C().SelectShapeType(), IShape::eNone);
    EXPECT_TRUE(C().EnablePan());
}

// ---- dragging --------------------------------------------------------------------------

struct MoveCase {
    const char* name;
    float left, right;  // the comment box's x extent (y 100..150)
    int from, to;       // the mouse x of the press and of the move
    float moved;        // the x step the box is given
};

// The window is 800 wide and the last allowed x is 799. A right edge at 789 moved by 20 gets only
// 799 - 789 = 10; a left edge at 3 moved by -5 gets -3 and stops at 0; a box clear of both edges
// gets its full 20.
class ControllerMoves : public ControllerSelection, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ControllerMoves, ClampedToTheWindow)
{
    const MoveCase& c = GetParam();
    PlotShape* box = Put(Comment(), IShape::eCommentRectangle, c.left, 400, c.right, 450);
    // The first click only selects the box; the press that follows starts the drag.
    Click(c.from, 425);
    ASSERT_EQ(Selected(), std::vector<IShape*>{box});
    Down(c.from, 425);
    MoveTo(c.to, 425);
    ASSERT_EQ(box->mMoves.size(), 1u);
    EXPECT_EQ(box->mMoves[0], sizef(c.moved, 0));
    // A comment is given the window size as its bounds, whereas a measurement gets the size of the
    // shown image.
    EXPECT_EQ(box->mBounds, sizef(800, 600));
    EXPECT_TRUE(C().IsDrag());
    Up(c.to, 425);
    EXPECT_FALSE(C().IsDrag());
    EXPECT_EQ(box->mEndMoves, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControllerMoves,
    ::testing::Values(MoveCase{"RightEdgeAtWidthLess11By20", 700, 789, 740, 760, 10},
                      MoveCase{"LeftEdgeAt3ByMinus5", 3, 50, 26, 21, -3},
                      MoveCase{"FreeMove", 200, 300, 250, 270, 20}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerSelection, AVerticalLineInTheSelectionStillBoundsTheMove)
{
    PlotShape* vertical = Put(Comment(), IShape::eCommentLine, 795, 400, 795, 500);
    PlotShape* box = Put(Comment(), IShape::eCommentRectangle, 500, 400, 600, 450);
    Click(795, 450);
    Click(550, 425, Qt::ControlModifier);
    ASSERT_EQ(Selected().size(), 2u);
    Down(550, 425);
    MoveTo(570, 425);
    ASSERT_EQ(vertical->mMoves.size(), 1u);
    // The group is limited by its outermost shape, here a line of zero width. The box alone could
    // take the full 20, but both get the same 4 and keep their distance.
    EXPECT_EQ(vertical->mMoves[0], sizef(4, 0));  // 795 + 4 = width - 1
    EXPECT_EQ(box->mMoves[0], sizef(4, 0));
}

TEST_F(ControllerSelection, MeasurementsProtrudeAndAreBoundedByTheShownImage)
{
    // A protruding shape is not clamped: the step of 1000 arrives whole, though it carries the
    // line far past the window.
    mLineA->mProtrude = true;
    ClickOn(mLineA);
    Down(128, 100);
    MoveTo(1128, 100);
    ASSERT_EQ(mLineA->mMoves.size(), 1u);
    EXPECT_EQ(mLineA->mMoves[0], sizef(1000, 0));
    EXPECT_EQ(mLineA->mBounds, sizef(400, 300));  // image 400 x 300 at zoom 1
}

TEST_F(ControllerSelection, AHeldGripIsPulledBackInsideTheWindow)
{
    PlotShape* line = Put(Comment(), IShape::eCommentLine, 700, 400, 780, 400);
    Click(740, 400);
    Down(780, 400);  // on grip 1
    // The stub's `Transform` moves the point whose index is the held grip, so the rest of the test
    // depends on grip 1 being held.
    ASSERT_EQ(line->Tracker()->Select(), 1);
    MoveTo(830, 400);
    EXPECT_TRUE(C().IsTransform());
    EXPECT_EQ(line->mTransforms, 2);  // the step and the correction
    // The step of 50 takes the grip from 780 to 830, and a correction of -31 brings it back to
    // 799, the last x inside the window.
    EXPECT_EQ(line->Points()[1].x, 799);
    Up(830, 400);
    EXPECT_EQ(line->mEndTransforms, 1);
    EXPECT_EQ(line->mEndMoves, 0);
    EXPECT_FALSE(C().IsTransform());
}

TEST_F(ControllerSelection, AReleaseWithoutMovementEndsNothing)
{
    ClickOn(mLineA);
    Measure()->mCalls.clear();
    // A is selected already, so this click presses and releases on a selected shape without moving
    // it.
    ClickOn(mLineA);
    EXPECT_EQ(mLineA->mEndMoves, 0);
    EXPECT_EQ(mLineA->mEndTransforms, 0);
    EXPECT_EQ(Measure()->Count("Update(measure,renumber)"), 0);

    Down(128, 100);
    MoveTo(140, 110);
    Up(140, 110);
    EXPECT_EQ(mLineA->mEndMoves, 1);
    // The calls are not cleared after the still click, so each total of one covers that click and
    // the drag together.
    EXPECT_EQ(Measure()->Count("Statistics(off)"), 1);
    EXPECT_EQ(Measure()->Count("Statistics(on)"), 1);
    EXPECT_EQ(Measure()->Count("Update(measure,renumber)"), 1);
}

TEST_F(ControllerSelection, TwoShapesEndWithEndMoveEvenWhenOneHeldAGrip)
{
    ClickOn(mLineA);
    ClickOn(mLineB, Qt::ControlModifier);
    // The press lands on a grip, but with two shapes selected the drag moves the whole group, so
    // no shape ends a reshape.
    Down(150, 100);  // grip 1 of A
    MoveTo(160, 110);
    Up(160, 110);
    EXPECT_EQ(mLineA->mEndMoves, 1);
    EXPECT_EQ(mLineB->mEndMoves, 1);
    EXPECT_EQ(mLineA->mEndTransforms, 0);
}

TEST_F(ControllerSelection, MovesWithTheLeftButtonHeldAndNothingSelectedChangeNothing)
{
    Down(600, 100);
    MoveTo(650, 150);
    Up(650, 150);
    EXPECT_TRUE(mLineA->mMoves.empty());
    EXPECT_TRUE(Selected().empty());
}

// ---- right button, cursors -------------------------------------------------------------

TEST_F(ControllerSelection, RightClickMatrix)
{
    RightOn(mNote);
    EXPECT_EQ(Selected(), std::vector<IShape*>{mNote});
    EXPECT_TRUE(C().CheckContextMenuFlag());
    // Reading the flag also resets it, so one right click can open the menu only once.
    EXPECT_FALSE(C().CheckContextMenuFlag());

    RightOn(mNote);  // the flag is set again, then a creation mode is left with no menu
    C().Mode(IShape::eCommentLine);
    Right(600, 100);
    EXPECT_EQ(C().Mode(), IShape::eNone);
    EXPECT_EQ(mApplication.Count("ResetMode"), 1);
    EXPECT_FALSE(C().CheckContextMenuFlag());

    // This raises the flag again and nobody reads it, so the false below shows that it was lowered
    // on the way.
    RightOn(mNote);
    C().Mode(IShape::eCommentPolyline);
    Click(50, 450);
    Right(60, 460);
    EXPECT_FALSE(C().CheckContextMenuFlag());
    EXPECT_EQ(C().Mode(), IShape::eCommentPolyline);  // taking a point back keeps the mode
}

TEST_F(ControllerSelection, CursorTable)
{
    ClickOn(mNote);  // box 300,100 - 400,160
    struct Hover {
        int x, y;
        std::vector<Qt::CursorShape> shown;
    } hovers[] = {
        {300, 100, {Qt::SizeFDiagCursor}},  // grip 0
        {350, 100, {Qt::SizeVerCursor}},    // grip 1
        {400, 130, {Qt::SizeHorCursor}},    // grip 4
        {400, 100, {Qt::SizeBDiagCursor}},  // grip 2
        {350, 130, {Qt::SizeAllCursor}},    // the body
        {128, 200, {Qt::SizeAllCursor}},    // an unselected shape
        {600, 100, {}},                     // nothing: the view's cursor stays
    };
    // The list is emptied before each move, so it holds just the cursors set by that move; an
    // empty list means the controller set none.
    for (const Hover& h : hovers) {
        C().mCursors.clear();
        MoveTo(h.x, h.y);
        EXPECT_EQ(C().mCursors, h.shown) << h.x << "," << h.y;
    }
    C().Mode(IShape::eCommentLine);
    C().mCursors.clear();
    MoveTo(600, 100);
    // The expectation follows the setting: one cursor is set in a creation mode if `Cursor()` is
    // on, otherwise none.
    EXPECT_EQ(C().mCursors.size(), mSetting.Cursor() ? 1u : 0u);
}

TEST_F(ControllerSelection, PanIsAllowedOnlyInSelectModeWithNothingSelected)
{
    EXPECT_TRUE(C().EnablePan());
    ClickOn(mNote);
    EXPECT_FALSE(C().EnablePan());
    // With the selection emptied, the creation mode alone is the reason that panning is refused
    // below.
    C().CancelSelect();
    C().Mode(IShape::eCommentLine);
    EXPECT_FALSE(C().EnablePan());
}

}  // namespace
}  // namespace zel::shape::test
