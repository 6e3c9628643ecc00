/*
 * Drives one mouse event object with button, move, hover and wheel calls and checks the state each
 * call leaves behind. Presses set the current and previous points alike, moves shift the old
 * current point into the previous one, and the other calls change only the current point. Drag
 * flags outlast the button-up until the owner clears them, so the order of calls matters. The
 * sequence tests feed tables of steps through RunSteps, which keeps the same object from first
 * step to last.
 */
#include "interface/IMouseEvent.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

namespace {

using zel::IEvent;
using zel::IMouseEvent;
using zel::tools::direct2d::pointf;
using zel::tools::direct2d::sizef;

// Passed explicitly because a call without modifiers reads the application's keyboard state
// instead.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

TEST(MouseEvent, FreshEventIsIdle)
{
    IMouseEvent mouse;
    EXPECT_EQ(mouse.ID(), IEvent::eNone);
    EXPECT_FALSE(mouse.IsDrag());
    EXPECT_FALSE(mouse.IsPan());
    EXPECT_EQ(mouse.Drag(), sizef(0, 0));
    EXPECT_EQ(mouse.mCurrent, pointf());
    EXPECT_EQ(mouse.mEdge, pointf());
    EXPECT_EQ(mouse.mWheel, 0);
    EXPECT_EQ(mouse.mWindow, nullptr);
}

// One step of a sequence and the state expected after it.
struct Step {
    std::function<void(IMouseEvent&)> update;
    IEvent::eEventID id;
    pointf current;
    pointf previous;
    bool dragL;
    bool dragR;
};

// State builds up over the steps, so each expected value depends on the steps before it, and a new
// step in the middle can change those that follow.
void RunSteps(const std::vector<Step>& steps)
{
    IMouseEvent mouse;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        mouse.mEdge = pointf(99, 99);  // as if edge detection had moved the last point
        s.update(mouse);
        EXPECT_EQ(mouse.ID(), s.id);
        EXPECT_EQ(mouse.mCurrent, s.current);
        EXPECT_EQ(mouse.mPrevious, s.previous);
        EXPECT_EQ(mouse.IsDragL(), s.dragL);
        EXPECT_EQ(mouse.IsDragR(), s.dragR);
        EXPECT_EQ(mouse.mEdge, pointf()) << "every update clears the edge point";
    }
}

// The previous point stays at (10, 20) through hover, button-up and wheel, since none of them
// shifts it. The left drag flag is still set after LUp.
TEST(MouseEvent, LeftDragSequence)
{
    RunSteps({
        {[](IMouseEvent& m) { m.Move(QPoint(3, 4), kNone); }, IEvent::eMouseMove, {3, 4}, {0, 0}, false, false},
        {[](IMouseEvent& m) { m.LDown(QPoint(10, 20), kNone); }, IEvent::eLButtonDown, {10, 20}, {10, 20}, true, false},
        {[](IMouseEvent& m) { m.Move(QPoint(15, 20), kNone); }, IEvent::eMouseMove, {15, 20}, {10, 20}, true, false},
        {[](IMouseEvent& m) { m.Hover(QPoint(16, 21), kNone); }, IEvent::eMouseHover, {16, 21}, {10, 20}, true, false},
        {[](IMouseEvent& m) { m.LUp(QPoint(17, 22), kNone); }, IEvent::eLButtonUp, {17, 22}, {10, 20}, true, false},
        {[](IMouseEvent& m) { m.Wheel(-120, QPoint(18, 23), kNone); }, IEvent::eMouseWheel, {18, 23}, {10, 20}, true, false},
    });
}

// A double click sets both points like a press but does not start a left drag. The right flag
// stays set to the end because nothing here clears it.
TEST(MouseEvent, RightButtonAndDoubleClickSequence)
{
    RunSteps({
        {[](IMouseEvent& m) { m.RDown(QPoint(5, 6), kNone); }, IEvent::eRButtonDown, {5, 6}, {5, 6}, false, true},
        {[](IMouseEvent& m) { m.Move(QPoint(8, 6), kNone); }, IEvent::eMouseMove, {8, 6}, {5, 6}, false, true},
        {[](IMouseEvent& m) { m.RUp(QPoint(9, 7), kNone); }, IEvent::eRButtonUp, {9, 7}, {5, 6}, false, true},
        {[](IMouseEvent& m) { m.LDbl(QPoint(1, 2), kNone); }, IEvent::eLButtonDbl, {1, 2}, {1, 2}, false, true},
    });
}

// Drag() is current minus previous, so it covers the last move alone: from (15, 20) to (15, 27)
// gives (0, 7), not the (5, 7) since the press.
TEST(MouseEvent, DragIsTheLastMoveAndFlagsWaitForTheOwner)
{
    IMouseEvent mouse;
    mouse.LDown(QPoint(10, 20), kNone);
    mouse.Move(QPoint(15, 20), kNone);
    EXPECT_EQ(mouse.Drag(), sizef(5, 0));
    EXPECT_TRUE(mouse.IsDragL());
    mouse.Move(QPoint(15, 27), kNone);
    EXPECT_EQ(mouse.Drag(), sizef(0, 7));

    mouse.mPan = true;  // the view started panning
    mouse.LUp(QPoint(15, 27), kNone);
    EXPECT_TRUE(mouse.IsDragL());  // still set while the controller handles the button-up
    // Unlike the drag flag, panning is ended by the button-up itself.
    EXPECT_FALSE(mouse.IsPan());
    mouse.mDragL = false;  // what the owner does afterwards
    EXPECT_FALSE(mouse.IsDrag());
}

// Each event replaces the modifier flags instead of adding to them: Control from the press is gone
// after a move with Shift and Alt.
TEST(MouseEvent, ModifiersAndWheel)
{
    IMouseEvent mouse;
    mouse.LDown(QPoint(1, 1), Qt::ControlModifier);
    EXPECT_TRUE(mouse.mControl);
    EXPECT_FALSE(mouse.mShift);
    mouse.Move(QPoint(2, 1), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(mouse.mControl);
    EXPECT_TRUE(mouse.mShift);
    mouse.Wheel(240, QPoint(3, 1), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(mouse.mControl);
    EXPECT_TRUE(mouse.mShift);
    EXPECT_EQ(mouse.mWheel, 240);
    // The press point is kept through later moves and wheel turns.
    EXPECT_EQ(mouse.mDownL, pointf(1, 1));
    // Without modifiers given, the application's keyboard state is read (none here).
    mouse.Move(QPoint(4, 1));
    EXPECT_FALSE(mouse.mControl);
    EXPECT_FALSE(mouse.mShift);
}

}  // namespace
