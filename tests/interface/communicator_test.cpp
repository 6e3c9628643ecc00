#include "interface/ICommunicator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "interface/IPickupColorEvent.h"
#include "interface/IPresenterEvent.h"
#include "tests/fakes/FakeCameraView.h"
#include "tools/thread/event.h"

namespace {

using zel::ICommunicator;
using zel::IEvent;
using EventPtr = zel::tools::container::sptr<IEvent>;

// A bus member that writes what it receives into a shared log and may act on it.
class Member : public ICommunicator {
public:
    Member(std::vector<std::string>& log, std::string name, uint32_t interest = 0)
        : mLog(log), mName(std::move(name))
    {
        _Interest(interest);
    }
    ~Member() override { _Leave(); }

    zel::tools::string InterfaceName() override
    {
        return zel::tools::string(std::wstring(mName.begin(), mName.end()));
    }
    bool Realization(const wchar_t* name) const override
    {
        return name && std::wstring(name) == std::wstring(mName.begin(), mName.end());
    }

    std::function<void(EventPtr&)> mOnReceive;

protected:
    void _Receive(EventPtr& event) override
    {
        mLog.push_back(mName + ":" + (event.IsEmpty() ? std::string("empty")
                                                      : std::to_string(event->ID())));
        if (mOnReceive)
            mOnReceive(event);
    }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

EventPtr Make(IEvent::eEventID id)
{
    return EventPtr(new IEvent(id));
}

class Bus : public testing::Test {
protected:
    void SetUp() override { mBefore = ICommunicator::mMember.Size(); }
    void TearDown() override { EXPECT_EQ(ICommunicator::mMember.Size(), mBefore); }

    int mBefore = 0;
    std::vector<std::string> mLog;
};

TEST_F(Bus, MembersEnrolInOrderAndLeave)
{
    EXPECT_TRUE(ICommunicator::mMember.Reference());
    {
        Member a(mLog, "a");
        Member b(mLog, "b");
        ASSERT_EQ(ICommunicator::mMember.Size(), mBefore + 2);
        EXPECT_EQ(ICommunicator::mMember[mBefore], &a);
        EXPECT_EQ(ICommunicator::mMember[mBefore + 1], &b);
        Member copy(a);  // a copy is not enrolled
        EXPECT_EQ(ICommunicator::mMember.Size(), mBefore + 2);
        EXPECT_EQ(copy.Info().mInterest, a.Info().mInterest);
    }
    EXPECT_EQ(ICommunicator::mMember.Size(), mBefore);
}

struct InterestCase {
    IEvent::eEventID id;
    const char* expected;  // receivers in member order
};

// Each broadcast id reaches exactly the members that carry its bit; other ids reach nobody.
TEST_F(Bus, InterestWalkReachesOnlyMembersWithTheBit)
{
    Member presenter(mLog, "p", 0x20);
    Member select(mLog, "s", 0x2000);
    Member calib(mLog, "c", 0x8000);
    Member colour(mLog, "k", 0x20000);
    Member none(mLog, "n", 0);
    Member both(mLog, "pc", 0x20 | 0x8000);
    const InterestCase cases[] = {
        {IEvent::ePresenter, "p:500 pc:500 "},
        {IEvent::eSelectChanged, "s:702 "},
        {IEvent::eCalibrationLine, "c:704 pc:704 "},
        {IEvent::ePickupColor, "k:706 "},
        {IEvent::eShape, ""},
        {IEvent::eLButtonDown, ""},
    };
    for (const InterestCase& c : cases) {
        mLog.clear();
        EventPtr event = Make(c.id);
        ICommunicator::Notify(event);
        std::string got;
        for (const auto& line : mLog)
            got += line + " ";
        EXPECT_EQ(got, c.expected) << "event " << c.id;
        EXPECT_FALSE(event.IsEmpty());
    }
    EXPECT_EQ(ICommunicator::InterestBit(IEvent::ePresenter), 0x20u);
    EXPECT_EQ(ICommunicator::InterestBit(IEvent::eSelectChanged), 0x2000u);
    EXPECT_EQ(ICommunicator::InterestBit(IEvent::eCalibrationLine), 0x8000u);
    EXPECT_EQ(ICommunicator::InterestBit(IEvent::ePickupColor), 0x20000u);
}

TEST_F(Bus, ReceiverThatEmptiesTheEventStopsTheWalk)
{
    Member first(mLog, "a", 0x20);
    Member taker(mLog, "b", 0x20);
    Member after(mLog, "c", 0x20);
    taker.mOnReceive = [](EventPtr& event) { event.Release(); };
    EventPtr event(new zel::IPresenterEvent(zel::tools::direct2d::rectf(1, 2, 3, 4)));
    ICommunicator::Notify(event);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:500", "b:500"}));
    EXPECT_TRUE(event.IsEmpty());
}

TEST_F(Bus, ReceiverMayKeepTheEvent)
{
    EventPtr kept;
    Member keeper(mLog, "a", 0x20000);
    keeper.mOnReceive = [&kept](EventPtr& event) { kept = event; };
    {
        EventPtr event(new zel::IPickupColorEvent(zel::IPickupColorEvent::ePicked, 0xff102030u));
        ICommunicator::Notify(event);
    }
    ASSERT_FALSE(kept.IsEmpty());
    auto* colour = static_cast<zel::IPickupColorEvent*>(kept.Get());
    EXPECT_EQ(colour->ID(), IEvent::ePickupColor);
    EXPECT_EQ(colour->mType, zel::IPickupColorEvent::ePicked);
    EXPECT_EQ(colour->mColor, 0xff102030u);
}

TEST_F(Bus, SendByNameIsCaseSensitiveAndOffersTheSender)
{
    Member view(mLog, "ICameraView");
    Member other(mLog, "Properties");
    view.Send(IEvent::ePresenter, L"ICameraView");
    EXPECT_EQ(mLog, (std::vector<std::string>{"ICameraView:500"}));
    mLog.clear();
    other.Send(IEvent::ePresenter, L"icameraview");
    other.Send(IEvent::ePresenter, L"Nobody");
    EXPECT_TRUE(mLog.empty());

    EventPtr event = Make(IEvent::eSelectChanged);
    view.Send(event);  // every member, the sender included
    EXPECT_EQ(mLog, (std::vector<std::string>{"ICameraView:702", "Properties:702"}));
}

TEST_F(Bus, SendToTargetOnlyWhenItIsAMember)
{
    Member sender(mLog, "a");
    Member target(mLog, "b");
    EventPtr empty;
    sender.Send(empty, &target);  // delivered even when empty
    EXPECT_EQ(mLog, (std::vector<std::string>{"b:empty"}));

    mLog.clear();
    Member* gone = new Member(mLog, "c");
    Member stranger(*gone);  // a copy is not a member
    delete gone;
    EventPtr event = Make(IEvent::ePresenter);
    sender.Send(event, &stranger);
    sender.Send(event, static_cast<ICommunicator*>(nullptr));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(Bus, ReceiverMaySendAgainOnTheSameThread)
{
    Member presenter(mLog, "view", 0x20);
    Member dialog(mLog, "dialog", 0x2000);
    presenter.mOnReceive = [](EventPtr& event) {
        if (event->ID() != IEvent::ePresenter)
            return;
        EventPtr nested = Make(IEvent::eSelectChanged);
        ICommunicator::Notify(nested);
    };
    EventPtr event = Make(IEvent::ePresenter);
    ICommunicator::Notify(event);
    EXPECT_EQ(mLog, (std::vector<std::string>{"view:500", "dialog:702"}));
}

// A member that leaves during a walk, before, at or after the walk's position.
TEST_F(Bus, LeavingDuringAWalkSkipsNobody)
{
    struct Case {
        const char* leaver;  // who is deleted while "b" receives
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a", {"a:500", "b:500", "c:500", "d:500"}},  // before the position
        {"b", {"a:500", "b:500", "c:500", "d:500"}},  // the receiver itself
        {"c", {"a:500", "b:500", "d:500"}},           // after: it has gone, so it is not offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaver);
        mLog.clear();
        std::vector<Member*> members;
        for (const char* name : {"a", "b", "c", "d"})
            members.push_back(new Member(mLog, name, 0x20));
        const int leaver = c.leaver[0] - 'a';
        members[1]->mOnReceive = [&members, leaver](EventPtr&) {
            // Nothing of this closure is touched after the delete: it may be its own.
            Member* victim = members[leaver];
            members[leaver] = nullptr;
            delete victim;
        };
        EventPtr event = Make(IEvent::ePresenter);
        ICommunicator::Notify(event);
        EXPECT_EQ(mLog, c.expected);
        for (Member* m : members)
            delete m;
    }
}

TEST_F(Bus, LeavingInsideANestedWalkKeepsBothPositions)
{
    std::vector<Member*> members;
    for (const char* name : {"a", "b", "c", "d"})
        members.push_back(new Member(mLog, name, 0x20 | 0x2000));
    // "c" on 702 deletes "a": both the nested 702 walk and the outer 500 walk move back.
    members[2]->mOnReceive = [&members](EventPtr& event) {
        if (event->ID() == IEvent::eSelectChanged && members[0]) {
            delete members[0];
            members[0] = nullptr;
        }
    };
    members[1]->mOnReceive = [](EventPtr& event) {
        if (event->ID() == IEvent::ePresenter) {
            EventPtr nested = Make(IEvent::eSelectChanged);
            ICommunicator::Notify(nested);
        }
    };
    EventPtr event = Make(IEvent::ePresenter);
    ICommunicator::Notify(event);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:500", "b:500", "a:702", "b:702", "c:702",
                                              "d:702", "c:500", "d:500"}));
    for (Member* m : members)
        delete m;
}

TEST_F(Bus, MemberJoiningDuringAWalkIsOfferedAtTheEnd)
{
    Member a(mLog, "a", 0x20);
    Member* late = nullptr;
    a.mOnReceive = [this, &late](EventPtr&) {
        if (!late)
            late = new Member(mLog, "late", 0x20);
    };
    Member b(mLog, "b", 0x20);
    EventPtr event = Make(IEvent::ePresenter);
    ICommunicator::Notify(event);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:500", "b:500", "late:500"}));
    delete late;
}

// Two threads broadcast at once: every event reaches every member, and no two receivers ever
// run at the same time.
class CommunicatorThreads : public Bus {};

TEST_F(CommunicatorThreads, TwoThreadsSendingAtOnceAreSerialised)
{
    std::vector<std::string> unused;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> received{0};
    std::vector<Member*> members;
    for (int i = 0; i < 3; ++i) {
        auto* m = new Member(unused, "m", 0x20);
        m->mOnReceive = [&](EventPtr&) {
            if (inside.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            std::this_thread::yield();
            received.fetch_add(1);
            inside.fetch_sub(1);
        };
        members.push_back(m);
    }
    // The log vector is shared, so the members write to it only under the bus lock: fine.
    constexpr int kEach = 500;
    auto send = [] {
        for (int i = 0; i < kEach; ++i) {
            EventPtr event = Make(IEvent::ePresenter);
            ICommunicator::Notify(event);
        }
    };
    std::thread t1(send);
    std::thread t2(send);
    t1.join();
    t2.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(received.load(), 2 * kEach * 3);
    for (Member* m : members)
        delete m;
}

// A member whose destruction is held open after its first step until another thread has
// broadcast once: a broadcast in that gap must not reach it, since whatever the derived class
// owns may already be half gone.
class DyingMember : public ICommunicator {
public:
    DyingMember() { _Interest(kInterestPresenter); }
    ~DyingMember() override
    {
        _Leave();
        mDying = true;
        mDestructionBegun.Set();
        mBroadcastDone.Wait(zel::tools::thread::Infinite);
    }
    zel::tools::string InterfaceName() override { return zel::tools::string(L"DyingMember"); }

    zel::tools::thread::event mDestructionBegun;
    zel::tools::thread::event mBroadcastDone;
    std::atomic<int> mReceivedWhileDying{0};

protected:
    void _Receive(EventPtr&) override
    {
        if (mDying)
            ++mReceivedWhileDying;
    }

private:
    std::atomic<bool> mDying{false};
};

TEST_F(CommunicatorThreads, NoMemberReceivesOnceItsDestructorHasBegun)
{
    auto* member = new DyingMember;
    std::atomic<int> receivedWhileDying{-1};
    std::thread sender([&] {
        member->mDestructionBegun.Wait(zel::tools::thread::Infinite);
        EventPtr event = Make(IEvent::ePresenter);
        ICommunicator::Notify(event);
        receivedWhileDying = member->mReceivedWhileDying.load();
        member->mBroadcastDone.Set();
    });
    delete member;
    sender.join();
    EXPECT_EQ(receivedWhileDying.load(), 0);
}

// The camera view and its fake go while another thread keeps broadcasting to them. Leaving
// late races with the broadcast on the object being destroyed (ThreadSanitizer reports it; an
// event reaching the fake's freed record is a use after free for AddressSanitizer).
TEST_F(CommunicatorThreads, CameraViewsGoWhileAnotherThreadBroadcasts)
{
    std::atomic<bool> stop{false};
    std::atomic<int> broadcasts{0};
    std::thread sender([&] {
        while (!stop) {
            EventPtr event = Make(IEvent::ePresenter);
            ICommunicator::Notify(event);
            ++broadcasts;
        }
    });
    for (int round = 0; round < 200; ++round) {
        std::vector<zel::fakes::FakeCameraView*> views;
        for (int i = 0; i < 4; ++i)
            views.push_back(new zel::fakes::FakeCameraView);
        // Let at least one broadcast reach them before they go.
        const int seen = broadcasts.load();
        while (broadcasts.load() < seen + 2)
            std::this_thread::yield();
        for (auto* view : views)
            delete view;
    }
    stop = true;
    sender.join();
    SUCCEED();
}

}  // namespace
