#pragma once

#include <cstdint>

#include <Qt>

#include "interface/IEvent.h"
#include "tools/direct2d/types.h"

class QPoint;
class QWidget;

namespace zel {

// The pointer state of one image view. The view owns one for its whole life, updates it from
// every Qt mouse event of its window and hands it to its shape controller; it is never sent
// over the bus. View and controller read and write the fields directly. GUI thread only.
//
// Coordinates: window pixels of the view's image window, stored as floats.
//
// The drag flags span a whole press: LDown/RDown set them and no update clears them; the view
// clears mDragL (mDragR) after the controller has handled the button-up, so during that
// handling the flag still tells which button was held. Every update clears mEdge, so an edge
// point never outlives the message it was found for.
class IMouseEvent : public IEvent {
public:
    IMouseEvent() noexcept : IEvent(eNone) {}
    IMouseEvent(const IMouseEvent&) = default;
    IMouseEvent& operator=(const IMouseEvent&) = default;

    // Each update takes the window position and the keyboard modifiers of the Qt event; the
    // forms without modifiers read the application's current keyboard state.
    void LDown(const QPoint& pt, Qt::KeyboardModifiers keys);
    void LUp(const QPoint& pt, Qt::KeyboardModifiers keys);
    void LDbl(const QPoint& pt, Qt::KeyboardModifiers keys);
    void RDown(const QPoint& pt, Qt::KeyboardModifiers keys);
    void RUp(const QPoint& pt, Qt::KeyboardModifiers keys);
    void Move(const QPoint& pt, Qt::KeyboardModifiers keys);
    void Hover(const QPoint& pt, Qt::KeyboardModifiers keys);
    void Wheel(short delta, const QPoint& pt, Qt::KeyboardModifiers keys);

    void LDown(const QPoint& pt);
    void LUp(const QPoint& pt);
    void LDbl(const QPoint& pt);
    void RDown(const QPoint& pt);
    void RUp(const QPoint& pt);
    void Move(const QPoint& pt);
    void Hover(const QPoint& pt);
    void Wheel(short delta, const QPoint& pt);

    bool IsDrag() const noexcept { return mDragL || mDragR; }
    bool IsDragL() const noexcept { return mDragL; }
    bool IsDragR() const noexcept { return mDragR; }
    bool IsPan() const noexcept { return mPan; }
    // The movement of the last Move: mCurrent - mPrevious.
    tools::direct2d::sizef Drag() const noexcept
    {
        return tools::direct2d::sizef(mCurrent.x - mPrevious.x, mCurrent.y - mPrevious.y);
    }

    tools::direct2d::pointf mCurrent;   // the position of the last update
    tools::direct2d::pointf mPrevious;  // the position before the last move
    tools::direct2d::pointf mDownL;     // where the left button last went down
    tools::direct2d::pointf mDownR;     // where the right button last went down
    tools::direct2d::pointf mEdge;      // where edge detection moved the pointer; (0, 0) none
    bool mDragL = false;
    bool mDragR = false;
    bool mControl = false;  // Ctrl was down at the last update
    bool mShift = false;    // Shift was down at the last update
    int16_t mWheel = 0;     // the delta of the last wheel event
    bool mPan = false;      // the view is panning the image
    QWidget* mWindow = nullptr;  // the view's image window; not owned

protected:
    // The common part of every update: id, mCurrent, keys, mEdge cleared.
    void _Mouse(eEventID id, const QPoint& pt, Qt::KeyboardModifiers keys);
};

}  // namespace zel
