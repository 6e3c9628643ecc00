#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "tools/exception.h"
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

TEST(EventThreads, WaitAnyPicksLowestAndWakesAcrossThreads)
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

TEST(EventThreads, AutomaticEventReleasesOneWaiterPerSet)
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

TEST(WorkerThreads, WaitCodes)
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

TEST(WorkerThreads, EndReleasesInfiniteWaitAndManagerJoins)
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

TEST(WorkerThreads, WorkerThatEndsItself)
{
    struct Self {
        std::atomic<bool> aliveInside{false};
        std::atomic<bool> aliveAfterEnd{true};
        std::atomic<bool> ran{false};
        void Run(worker& w)
        {
            aliveInside = w.IsAlive();
            w.End();
            aliveAfterEnd = w.IsAlive();
            ran = true;
        }
    } s;
    manager m;
    worker* w = new worker(m, L"Exec", false);
    ASSERT_TRUE(w->Begin(worker::functionT<Self>(&s, &Self::Run)));
    // The worker is no longer alive from its End on, before its body has noted what it saw.
    ASSERT_TRUE(Eventually([&] { return w->IsStart() && !w->IsAlive() && s.ran.load(); }));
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

namespace {

// The warnings Qt's log receives meanwhile, from any thread.
class WarningLog {
public:
    WarningLog() { sSelf = this; mPrevious = qInstallMessageHandler(&WarningLog::Handle); }
    ~WarningLog()
    {
        qInstallMessageHandler(mPrevious);
        sSelf = nullptr;
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mMutex);
        return mLines;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg)
            return;
        std::lock_guard lock(sSelf->mMutex);
        sSelf->mLines.push_back(text.toStdString());
    }
    static inline WarningLog* sSelf = nullptr;
    QtMessageHandler mPrevious = nullptr;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

}  // namespace

TEST(WorkerThreads, ExceptionInBodyEndsOnlyTheWorkerAndIsLogged)
{
    struct Case {
        std::function<void()> toss;
        const char* logged;
    } cases[] = {
        {[] { throw std::runtime_error("boom"); }, "worker thrower ended by an exception std::runtime_error: boom"},
        {[] { throw zel::tools::exception("file CopyFile"); },
         "worker thrower ended by an exception zel::tools::exception: file CopyFile"},
        {[] { throw 42; }, "worker thrower ended by an exception int: (no text)"},
    };
    for (const Case& c : cases) {
        struct Thrower {
            std::function<void()> toss;
            void Run(worker&) { toss(); }
        } t{c.toss};
        WarningLog log;
        manager m;
        worker* w = new worker(m, L"thrower", false);
        ASSERT_TRUE(w->Begin(worker::functionT<Thrower>(&t, &Thrower::Run)));
        ASSERT_TRUE(Eventually([&] { return w->IsStart() && !w->IsAlive(); }));
        EXPECT_TRUE(w->IsEnd());
        m.End();   // joined: whatever the thread logs is in by now
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.logged});
    }
}

TEST(WorkerThreads, SystemNameIsCutManagerKeepsFullName)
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

TEST(WorkerThreads, WaitThroughAnotherWorkerFromCallerThread)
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

TEST(ManagerThreads, EndJoinsEveryWorkerIncludingThoseStartedByWorkers)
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

// Reap joins the workers that are through and leaves a running one alone (joining it would
// hang here: it waits for an event set only afterwards).
TEST(ManagerThreads, ReapTakesTheFinishedWorkersOnly)
{
    event release;
    std::atomic<int> ran{0};
    manager m;
    worker* quick = new worker(m, L"quick", false);
    worker* slow = new worker(m, L"slow", false);
    worker* idle = new worker(m, L"idle", false);  // never begun: not through either
    ASSERT_TRUE(quick->Begin(worker::function([&](worker&) { ++ran; })));
    ASSERT_TRUE(slow->Begin(worker::function([&](worker& w) {
        w.Wait(release, Infinite);
        ++ran;
    })));
    ASSERT_TRUE(Eventually([&] { return quick->IsEnd() && slow->IsStart(); }));
    EXPECT_EQ(1u, m.Reap());
    EXPECT_EQ(nullptr, m.Find(L"quick"));
    EXPECT_EQ(slow, m.Find(L"slow"));
    EXPECT_TRUE(slow->IsAlive());
    EXPECT_EQ(idle, m.Find(L"idle"));
    release.Set();
    ASSERT_TRUE(Eventually([&] { return slow->IsEnd(); }));
    EXPECT_EQ(1u, m.Reap());
    EXPECT_EQ(0u, m.Reap());
    EXPECT_EQ(1u, m.Count());
    EXPECT_EQ(2, ran.load());
}

// While End runs, a worker registers a successor: under the name of another worker End is
// ending, under its own name, or under a new name. Every worker is ended, joined and deleted
// once (a second delete is a use after free that AddressSanitizer reports).
TEST(ManagerThreads, EachWorkerIsDeletedOnceWhateverRegistersDuringEnd)
{
    struct Case {
        const wchar_t* successor;
    } cases[] = {{L"target"}, {L"maker"}, {L"newcomer"}};
    for (const Case& c : cases) {
        struct Maker {
            manager* m = nullptr;
            const wchar_t* successor = nullptr;
            std::atomic<int> runs{0};
            void Wait(worker& w)
            {
                w.Wait(Infinite);
                ++runs;
            }
            void Make(worker& w)
            {
                w.Wait(Infinite);
                worker* next = new worker(*m, successor, false);
                // Told to end already or not: End's next round ends it.
                next->Begin(worker::functionT<Maker>(this, &Maker::Wait));
                ++runs;
            }
        } s;
        manager m;
        s.m = &m;
        s.successor = c.successor;
        // The maker is registered first, so End joins it (and it registers) before it
        // reaches the target.
        worker* maker = new worker(m, L"maker", false);
        worker* target = new worker(m, L"target", false);
        ASSERT_TRUE(maker->Begin(worker::functionT<Maker>(&s, &Maker::Make)));
        ASSERT_TRUE(target->Begin(worker::functionT<Maker>(&s, &Maker::Wait)));
        ASSERT_TRUE(Eventually([&] { return maker->IsStart() && target->IsStart(); }));
        m.End();
        EXPECT_GE(s.runs.load(), 2);
        EXPECT_EQ(m.Count(), 0u);
        EXPECT_EQ(m.Find(c.successor), nullptr);
    }
}

TEST(CriticalThreads, ReentrantAndExclusive)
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
