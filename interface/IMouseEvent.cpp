/*
 * Turns the mouse events of a view into the fields that the view and its controller read. Each
 * handler first runs _Mouse for the common part and then adjusts what its own event needs, mainly
 * mPrevious, on which Drag() depends. The forms without modifiers fetch the keyboard state and
 * pass on to the full forms.
 */
#include "interface/IMouseEvent.h"

#include <QGuiApplication>
#include <QPoint>

namespace zel {

namespace {

tools::direct2d::pointf ToPoint(const QPoint& pt)
{
    return tools::direct2d::pointf(static_cast<float>(pt.x()), static_cast<float>(pt.y()));
}

Qt::KeyboardModifiers Keys()
{
    return QGuiApplication::keyboardModifiers();
}

}  // namespace

void IMouseEvent::_Mouse(eEventID id, const QPoint& pt, Qt::KeyboardModifiers keys)
{
    mEventID = id;
    mCurrent = ToPoint(pt);
    mControl = keys.testFlag(Qt::ControlModifier);
    mShift = keys.testFlag(Qt::ShiftModifier);
    mEdge = tools::direct2d::pointf();
}

void IMouseEvent::LDown(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eLButtonDown, pt, keys);
    // With both points equal, Drag() is zero until the first Move after the press.
    mPrevious = mDownL = mCurrent;
    mDragL = true;
}

void IMouseEvent::LUp(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eLButtonUp, pt, keys);
    // Ends panning but leaves mDragL set, since the button-up still has to be handled.
    mPan = false;
}

void IMouseEvent::LDbl(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eLButtonDbl, pt, keys);
    mPrevious = mCurrent;
}

void IMouseEvent::RDown(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eRButtonDown, pt, keys);
    mPrevious = mDownR = mCurrent;
    mDragR = true;
}

void IMouseEvent::RUp(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eRButtonUp, pt, keys);
}

void IMouseEvent::Move(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    // Saved before _Mouse overwrites mCurrent. Going from (10, 10) to (14, 9) then makes Drag()
    // return (4, -1).
    const tools::direct2d::pointf old = mCurrent;
    _Mouse(eMouseMove, pt, keys);
    mPrevious = old;
}

void IMouseEvent::Hover(const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eMouseHover, pt, keys);
}

void IMouseEvent::Wheel(short delta, const QPoint& pt, Qt::KeyboardModifiers keys)
{
    _Mouse(eMouseWheel, pt, keys);
    // Stays until the next wheel event, so it has meaning only while mEventID is eMouseWheel.
    mWheel = delta;
}

void IMouseEvent::LDown(const QPoint& pt) { LDown(pt, Keys()); }
void IMouseEvent::LUp(const QPoint& pt) { LUp(pt, Keys()); }
void IMouseEvent::LDbl(const QPoint& pt) { LDbl(pt, Keys()); }
void IMouseEvent::RDown(const QPoint& pt) { RDown(pt, Keys()); }
void IMouseEvent::RUp(const QPoint& pt) { RUp(pt, Keys()); }
void IMouseEvent::Move(const QPoint& pt) { Move(pt, Keys()); }
void IMouseEvent::Hover(const QPoint& pt) { Hover(pt, Keys()); }
void IMouseEvent::Wheel(short delta, const QPoint& pt) { Wheel(delta, pt, Keys()); }

}  // namespace zel
