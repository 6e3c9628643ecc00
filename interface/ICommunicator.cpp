/*
 * Delivers events to bus members synchronously, on the caller's thread. The sends by name, to
 * everyone and by interest differ only in the filter they hand to _Walk, which steps through
 * mMember by index; the send to one target bypasses it and calls _Receive directly. Walks in
 * progress are linked through mWalk, so that _Leave can correct their positions when a receiver
 * removes a member.
 */
#include "interface/ICommunicator.h"

#include <mutex>

#include <QDebug>
#include <QString>

namespace zel {

ICommunicator::ICommunicator()
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    mMember += this;
}

ICommunicator::~ICommunicator()
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    // A member still enrolled here has already lost its derived parts; the _Leave below then only
    // keeps a dangling pointer out of mMember.
    if (mMember.Find(this, 0) >= 0)
        qWarning("bus member left only at the end of its destruction: its destructor must call _Leave first");
    _Leave();
}

void ICommunicator::_Leave()
{
    // Taking mSection waits for a walk on another thread, which holds it for its whole length.
    std::lock_guard<tools::thread::critical> lock(mSection);
    const int index = mMember.Find(this, 0);
    if (index < 0)
        return;
    mMember.Remove(index);
    // Removal moves the later members down by one. For a walk at index 3, removing member 1 or 3
    // sets it to 2, and its own increment then lands on 3, where the former member 4 now is;
    // removing member 5 changes nothing.
    for (walk* w = mWalk; w; w = w->mNext)
        if (index <= w->mIndex)
            --w->mIndex;
}

void ICommunicator::_Interest(uint32_t bits)
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    mInfo.mInterest |= bits;
}

template <class Filter>
void ICommunicator::_Walk(tools::container::sptr<IEvent>& event, Filter filter)
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    walk self{0, mWalk};
    mWalk = &self;
    // Unlinks the walk even when a receiver throws; otherwise mWalk would keep pointing into a
    // stack frame that is gone.
    struct pop {
        walk& mSelf;
        ~pop() { mWalk = mSelf.mNext; }
    } guard{self};

    // The size is read anew each round because receivers may add or remove members.
    for (; self.mIndex >= 0 && self.mIndex < mMember.Size(); ++self.mIndex) {
        if (event.IsEmpty())
            break;
        ICommunicator* member = mMember[self.mIndex];
        if (member && filter(member))
            member->_Receive(event);
    }
}

void ICommunicator::Send(IEvent::eEventID id, const wchar_t* name) const
{
    tools::container::sptr<IEvent> event(new IEvent(id));
    Send(event, name);
}

void ICommunicator::Send(tools::container::sptr<IEvent>& event, const wchar_t* name) const
{
    _Walk(event, [name](ICommunicator* member) { return member->Realization(name); });
}

void ICommunicator::Send(tools::container::sptr<IEvent>& event, ICommunicator* target) const
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    if (target && mMember.Find(target, 0) >= 0)
        target->_Receive(event);
}

void ICommunicator::Send(tools::container::sptr<IEvent>& event) const
{
    _Walk(event, [](ICommunicator*) { return true; });
}

bool ICommunicator::Realization(const wchar_t*) const
{
    return false;
}

void ICommunicator::_Receive(tools::container::sptr<IEvent>&) {}

uint32_t ICommunicator::InterestBit(IEvent::eEventID id) noexcept
{
    switch (id) {
    case IEvent::ePresenter:
        return kInterestPresenter;
    case IEvent::eSelectChanged:
        return kInterestSelectChanged;
    case IEvent::eCalibrationLine:
        return kInterestCalibrationLine;
    case IEvent::ePickupColor:
        return kInterestPickupColor;
    default:
        return 0;
    }
}

void ICommunicator::Notify(tools::container::sptr<IEvent>& event)
{
    if (event.IsEmpty())
        return;
    Notify(event, InterestBit(event->ID()));
}

void ICommunicator::Notify(tools::container::sptr<IEvent>& event, uint32_t interest)
{
    // A zero mask matches no member, so the lock and the walk are spared.
    if (interest == 0)
        return;
    _Walk(event, [interest](ICommunicator* member) {
        return (member->mInfo.mInterest & interest) != 0;
    });
}

void ICommunicator::Trace()
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    for (int i = 0; i < mMember.Size(); ++i)
        if (ICommunicator* member = mMember[i])
            qDebug().noquote() << "bus member" << i
                               << QString::fromWCharArray(member->InterfaceName().Safe())
                               << Qt::hex << member->mInfo.mInterest;
}

void ICommunicator::Trace(const wchar_t* name)
{
    std::lock_guard<tools::thread::critical> lock(mSection);
    for (int i = 0; i < mMember.Size(); ++i)
        if (ICommunicator* member = mMember[i]; member && member->Realization(name))
            qDebug().noquote() << "bus member" << i
                               << QString::fromWCharArray(member->InterfaceName().Safe());
}

}  // namespace zel
