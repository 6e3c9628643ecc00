#pragma once

#include <cstdint>

#include "interface/IEvent.h"
#include "interface/container/set.h"
#include "interface/container/sptr.h"
#include "tools/string.h"
#include "tools/thread/critical.h"

namespace zel {

// A member of the process-wide event bus. Constructing a member enrols it in mMember, in
// order of construction; destroying it takes it out. A member sets its interest bits in its
// own constructor (_Interest) and receives events through _Receive.
//
// Lifetime rule for every class that derives from the bus: its destructor calls _Leave()
// first thing, before anything of its own goes. No member receives once its most-derived
// destructor has begun: a walk on another thread that is delivering to it finishes before
// _Leave returns, and no later walk reaches it. Leaving only in this base's destructor would
// be too late: by then the derived parts are gone while another thread may still call their
// _Receive. The call is harmless twice, so every class of a chain makes it, whichever ends up
// most derived.
//
// Threads: mSection guards mMember and is held for every enrolment, removal and whole
// delivery walk, so receivers run on the sender's thread under the bus lock. The lock is
// re-entrant: a receiver may send further events and create or destroy members. A member
// that leaves during a walk does not make the walk skip the member after it; a member that
// joins during a walk is offered the event when the walk reaches the end of the set.
// Lock order: mSection is taken before any lock a receiver takes.
class ICommunicator {
public:
    // The member's flags: interest bits in the first word, the second word is unused.
    struct Infomation {
        uint32_t mInterest = 0;
        uint32_t mReserved = 0;
    };

    // Interest bits: which members a broadcast of an event reaches.
    static constexpr uint32_t kInterestPresenter = 0x20;           // event 500
    static constexpr uint32_t kInterestSelectChanged = 0x2000;     // event 702
    static constexpr uint32_t kInterestCalibrationLine = 0x8000;   // event 704
    static constexpr uint32_t kInterestPickupColor = 0x20000;      // event 706

    ICommunicator();
    // A copy has the same flags but is not a member.
    ICommunicator(const ICommunicator& other) noexcept : mInfo(other.mInfo) {}
    ICommunicator& operator=(const ICommunicator& other) noexcept
    {
        mInfo = other.mInfo;
        return *this;
    }
    virtual ~ICommunicator();

    // Makes IEvent(id) and offers it to every member that realises name.
    virtual void Send(IEvent::eEventID id, const wchar_t* name) const;
    // Offers the event to every member that realises name.
    virtual void Send(tools::container::sptr<IEvent>& event, const wchar_t* name) const;
    // Hands the event to target once, when target is a member, even if the event is empty.
    virtual void Send(tools::container::sptr<IEvent>& event, ICommunicator* target) const;
    // Offers the event to every member.
    virtual void Send(tools::container::sptr<IEvent>& event) const;
    virtual tools::string InterfaceName() = 0;
    // Whether this member implements the interface called name.
    virtual bool Realization(const wchar_t* name) const;

    const Infomation& Info() const noexcept { return mInfo; }

    // The interest bit of a broadcast event id, 0 for ids that are not broadcast.
    static uint32_t InterestBit(IEvent::eEventID id) noexcept;
    // The interest walk of the broadcast events (500, 702, 704, 706): offers the event to
    // every member whose interest bits hold the event's bit, in member order, until a
    // receiver empties the event. An event of any other id reaches nobody. Senders of these
    // events use it rather than walking mMember themselves, so that members leaving during
    // the walk are accounted for.
    static void Notify(tools::container::sptr<IEvent>& event);
    // The same walk for an explicit interest bit.
    static void Notify(tools::container::sptr<IEvent>& event, uint32_t interest);

    // Diagnosis: lists the members (that realise name) on the debug output.
    static void Trace();
    static void Trace(const wchar_t* name);

    // Every live member in order of construction; a set in reference mode that never
    // deletes a member. Guarded by mSection.
    static tools::container::set<ICommunicator> mMember;
    static tools::thread::critical mSection;

protected:
    // Called for every event offered to this member, on the sender's thread, under
    // mSection. Empty the sptr (Release) to end the walk; keep a copy to keep the event.
    virtual void _Receive(tools::container::sptr<IEvent>& event);

    // Takes this member off the bus (see the lifetime rule above); nothing once it has left.
    void _Leave();

    tools::string _InterfaceName() const { return tools::string(L"ICommunicator"); }
    // Under mSection: a walk on another thread may be reading the bits of a member that is
    // still being constructed.
    void _Interest(uint32_t bits);

    Infomation mInfo;

private:
    // One delivery walk in progress on the thread that holds mSection; nested walks of
    // re-entrant sends form a stack. Removal moves their positions back.
    struct walk {
        int mIndex;
        walk* mNext;
    };
    template <class Filter>
    static void _Walk(tools::container::sptr<IEvent>& event, Filter filter);

    static walk* mWalk;
};

}  // namespace zel
