#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "tools/thread/critical.h"
#include "tools/thread/event.h"
#include "tools/thread/manager.h"
#include "tools/thread/worker.h"

using namespace zel::tools::thread;
using namespace std::chrono_literals;

namespace {

// Spins until cond holds or about two seconds pass.
template <class F>
bool Eventually(F cond)
{
    for (int i = 0; i < 2000; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return cond();
}

// A worker body that records the results of its waits.
struct Recorder {
    event a;
    event b;
    std::atomic<int> result{-100};
    std::atomic<int> waits{0};
    unsigned long timeout = Infinite;
    int handles = 0;
    std::string shownName;

    void Once(worker& w)
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        shownName = name;
        int r = 0;
        if (handles == 0)
            r = w.Wait(timeout);
        else if (handles == 1)
            r = w.Wait(a, timeout);
        else
            r = w.Wait(a, b, timeout);
        result = r;
        ++waits;
    }
    void Loop(worker* w)
    {
        while (w->Wait(a, b, Infinite) != worker::WaitEnd)
            ++waits;
    }
};

}  // namespace

TEST(ThreadEvent, ManualAndAutomaticReset)
{
    event manual;   // the system's kind: manual reset, not set
    EXPECT_TRUE(manual.IsManualReset());
    EXPECT_FALSE(manual.IsEnable());
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));   // stays set
    manual.Reset();
    EXPECT_FALSE(manual.IsEnable());

    event automatic(event::eReset::Automatic, event::eState::Set);
    EXPECT_TRUE(automatic.IsEnable());   // asking does not consume
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(10));    // the one wait it released cleared it

    event copy(automatic);
    automatic.Set();
    EXPECT_FALSE(copy.IsEnable());       // independent of its source
    event copySet(automatic);
    EXPECT_TRUE(copySet.IsEnable());
    EXPECT_FALSE(copySet.IsManualReset());
}

TEST(ThreadEvent, WaitAnyPicksLowestAndWakesAcrossThreads)
{
    event a, b;
    event* both[] = {&a, &b};
    EXPECT_EQ(event::WaitAny(both, 5), -1);
    b.Set();
    EXPECT_EQ(event::WaitAny(both, 0), 1);
    a.Set();
    EXPECT_EQ(event::WaitAny(both, 0), 0);
    event* none[] = {&a, nullptr};
    EXPECT_EQ(event::WaitAny(none, 0), -2);

    event late;
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        late.Set();
    });
    EXPECT_TRUE(late.Wait(Infinite));
    setter.join();
}

TEST(ThreadEvent, AutomaticEventReleasesOneWaiterPerSet)
{
    event e(event::eReset::Automatic);
    std::atomic<int> released{0};
    std::thread t1([&] { released += e.Wait(2000) ? 1 : 0; });
    std::thread t2([&] { released += e.Wait(300) ? 1 : 0; });
    std::this_thread::sleep_for(30ms);
    e.Set();
    t1.join();
    t2.join();
    EXPECT_EQ(released.load(), 1);
}

TEST(ThreadWorker, WaitCodes)
{
    struct Case {
        const char* what;
        int handles;
        unsigned long timeout;
        bool setA, setB, end;
        int expected;
    } cases[] = {
        {"time-out", 0, 20, false, false, false, worker::WaitTimeout},
        {"time-out with handles", 2, 20, false, false, false, 258},
        {"end request", 0, Infinite, false, false, true, worker::WaitEnd},
        {"first handle", 1, Infinite, true, false, false, 3},
        {"second handle", 2, Infinite, false, true, false, 4},
        {"both handles: the first", 2, Infinite, true, true, false, 3},
        {"end before handles", 2, Infinite, true, true, true, 0},
    };
    for (const auto& c : cases) {
        manager m;
        Recorder r;
        r.handles = c.handles;
        r.timeout = c.timeout;
        // Signal before the start, so that the order of the results is fixed.
        if (c.setA)
            r.a.Set();
        if (c.setB)
            r.b.Set();
        worker* w = new worker(m, L"wait", false);
        if (c.end)
            w->End();
        if (c.end) {
            // A worker told to end before it began does not begin; wait through it instead.
            EXPECT_FALSE(w->Begin(worker::functionT<Recorder>(&r, &Recorder::Once))) << c.what;
            r.Once(*w);
        } else {
            ASSERT_TRUE(w->Begin(worker::functionT<Recorder>(&r, &Recorder::Once))) << c.what;
        }
        ASSERT_TRUE(Eventually([&] { return r.waits.load() == 1; })) << c.what;
        EXPECT_EQ(r.result.load(), c.expected) << c.what;
    }
}

TEST(ThreadWorker, EndReleasesInfiniteWaitAndManagerJoins)
{
    Recorder r;
    worker* w = nullptr;
    {
        manager m;
        w = new worker(m, L"looping worker", false);
        ASSERT_TRUE(w->Begin(worker::functionT<Recorder>(&r, &Recorder::Loop)));
        ASSERT_TRUE(Eventually([&] { return w->IsStart(); }));
        EXPECT_TRUE(w->IsAlive());
        r.a.Set();
        ASSERT_TRUE(Eventually([&] { return r.waits.load() > 0; }));
        r.a.Reset();
        EXPECT_EQ(m.Find(L"looping worker"), w);
        // Leaving the scope ends and joins the worker blocked in its infinite wait.
    }
    SUCCEED();
}

TEST(ThreadWorker, WaitFailsOnNullHandle)
{
    manager m;
    worker* w = new worker(m, L"null", false);
    event* h[] = {nullptr};
    EXPECT_EQ(w->Wait(h, 0), worker::WaitFailed);
    EXPECT_EQ(w->Wait(h, 0), -1);
}

TEST(ThreadWorker, WorkerThatEndsItself)
{
    struct Self {
        std::atomic<bool> aliveInside{false};
        std::atomic<bool> aliveAfterEnd{true};
        void Run(worker& w)
        {
            aliveInside = w.IsAlive();
            w.End();
            aliveAfterEnd = w.IsAlive();
        }
    } s;
    manager m;
    worker* w = new worker(m, L"Exec", false);
    ASSERT_TRUE(w->Begin(worker::functionT<Self>(&s, &Self::Run)));
    ASSERT_TRUE(Eventually([&] { return w->IsStart() && !w->IsAlive(); }));
    EXPECT_TRUE(s.aliveInside.load());
    EXPECT_FALSE(s.aliveAfterEnd.load());
    EXPECT_TRUE(w->IsStart());   // stays true: callers poll it to see the start
    EXPECT_TRUE(w->IsEnd());
    EXPECT_EQ(w->Wait(Infinite), worker::WaitEnd);   // a wait through an ended worker returns
    EXPECT_FALSE(w->Begin(worker::functionT<Self>(&s, &Self::Run)));

    // A new worker under the same name replaces the ended one.
    worker* again = new worker(m, L"Exec", false);
    EXPECT_EQ(m.Find(L"Exec"), again);
    EXPECT_EQ(m.Count(), 1u);
    ASSERT_TRUE(again->Begin(worker::functionT<Self>(&s, &Self::Run)));
}

TEST(ThreadWorker, ExceptionInBodyEndsOnlyTheWorker)
{
    struct Thrower {
        void Run(worker&) { throw std::runtime_error("boom"); }
    } t;
    manager m;
    worker* w = new worker(m, L"thrower", false);
    ASSERT_TRUE(w->Begin(worker::functionT<Thrower>(&t, &Thrower::Run)));
    ASSERT_TRUE(Eventually([&] { return w->IsStart() && !w->IsAlive(); }));
    EXPECT_TRUE(w->IsEnd());
}

TEST(ThreadWorker, SystemNameIsCutManagerKeepsFullName)
{
    EXPECT_EQ(worker::SystemName(L"tcpserver-disconnect"), "tcpserver-disco");
    EXPECT_EQ(worker::SystemName(L"Render"), "Render");
    // Cut at a character boundary: 7 two-byte characters are 14 bytes, an 8th would be 16.
    EXPECT_EQ(worker::SystemName(L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9").size(), 14u);

    manager m;
    Recorder r;
    r.timeout = 0;
    worker* w = new worker(m, L"tcpserver-disconnect", false);
    ASSERT_TRUE(w->Begin(worker::functionT<Recorder>(&r, &Recorder::Once)));
    ASSERT_TRUE(Eventually([&] { return r.waits.load() == 1; }));
    EXPECT_EQ(r.shownName, "tcpserver-disco");
    EXPECT_EQ(m.Find(L"tcpserver-disconnect"), w);
    EXPECT_EQ(std::wstring(w->Name()), L"tcpserver-disconnect");
    EXPECT_EQ(m.Find(L"tcpserver-disco"), nullptr);
    EXPECT_EQ(m.Find(nullptr), nullptr);
}

TEST(ThreadWorker, WaitThroughAnotherWorkerFromCallerThread)
{
    // The pattern of a synchronous request: the caller waits through the receive worker for
    // the reply event, and the wait also ends when that worker is told to end.
    struct Receiver {
        event reply;
        void Run(worker& w)
        {
            w.Wait(20);
            reply.Set();
            w.Wait(Infinite);
        }
    } rcv;
    manager m;
    worker* w = new worker(m, L"tcp-recv-5", false);
    ASSERT_TRUE(w->Begin(worker::functionT<Receiver>(&rcv, &Receiver::Run)));
    worker* found = m.Find(L"tcp-recv-5");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Wait(rcv.reply, 5000), worker::WaitHandle);
    rcv.reply.Reset();
    std::thread ender([&] {
        std::this_thread::sleep_for(20ms);
        found->End();
    });
    EXPECT_EQ(found->Wait(rcv.reply, 5000), worker::WaitEnd);
    ender.join();
}

TEST(ThreadManager, EndJoinsEveryWorkerIncludingThoseStartedByWorkers)
{
    struct Spawner {
        manager* m = nullptr;
        std::atomic<int> ended{0};
        void Child(worker& w)
        {
            w.Wait(Infinite);
            ++ended;
        }
        void Parent(worker& w)
        {
            worker* c = new worker(*m, L"child", false);
            c->Begin(worker::functionT<Spawner>(this, &Spawner::Child));
            w.Wait(Infinite);
            ++ended;
        }
    } s;
    manager m;
    s.m = &m;
    worker* p = new worker(m, L"parent", false);
    ASSERT_TRUE(p->Begin(worker::functionT<Spawner>(&s, &Spawner::Parent)));
    ASSERT_TRUE(Eventually([&] {
        worker* c = m.Find(L"child");
        return c && c->IsStart();
    }));
    m.End();
    EXPECT_EQ(s.ended.load(), 2);
    EXPECT_EQ(m.Count(), 0u);
    EXPECT_EQ(m.Find(L"parent"), nullptr);
}

TEST(ThreadCritical, ReentrantAndExclusive)
{
    critical c;
    c.Lock();
    c.Lock();   // the holder may take it again
    std::atomic<bool> other{false};
    std::thread t([&] { other = c.TryLock(); if (other) c.Unlock(); });
    t.join();
    EXPECT_FALSE(other.load());
    c.Unlock();
    c.Unlock();
    {
        std::lock_guard lock(c);
        std::thread t2([&] { other = c.TryLock(); if (other) c.Unlock(); });
        t2.join();
        EXPECT_FALSE(other.load());
    }
    EXPECT_TRUE(c.TryLock());
    c.Unlock();
}
