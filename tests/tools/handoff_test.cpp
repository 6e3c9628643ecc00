// Work handed from a worker to the GUI thread through Qt's queue. Under ThreadSanitizer these
// suites fail (halt on the first report) if the hand-off is not made visible to the checker:
// the worker writes plain memory that the GUI thread then reads, ordered only by Qt's queue.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/thread/handoff.h"

namespace {

using namespace std::chrono_literals;

// The worker stays alive until the GUI thread has taken what it handed over: joining it first
// would order everything by itself and prove nothing.
class Lingering {
public:
    template <class F>
    explicit Lingering(F work)
        : mThread([this, work] {
              work();
              while (!mRelease.load(std::memory_order_relaxed)) {
                  std::this_thread::sleep_for(1ms);
              }
          })
    {
    }
    ~Lingering() { Join(); }
    void Join()
    {
        mRelease.store(true, std::memory_order_relaxed);
        if (mThread.joinable()) {
            mThread.join();
        }
    }

private:
    std::atomic<bool> mRelease{false};
    std::thread mThread;
};

// Spins the GUI thread's queue until `done` or a few seconds have passed.
template <class Done>
bool ProcessUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

struct Result {
    std::vector<int> values;  // plain memory: no atomics, no locks
    std::string text;
};

class ResultEvent : public QEvent {
public:
    static Type EventType()
    {
        static const int type = registerEventType();
        return static_cast<Type>(type);
    }
    explicit ResultEvent(std::unique_ptr<Result> result) : QEvent(EventType()), mResult(std::move(result)) {}
    std::unique_ptr<Result> mResult;
};

class Receiver : public QObject {
public:
    std::unique_ptr<Result> mGot;

protected:
    bool event(QEvent* event) override
    {
        zel::tools::thread::Received();  // before the event is read at all
        if (event->type() == ResultEvent::EventType()) {
            mGot = std::move(static_cast<ResultEvent*>(event)->mResult);
            return true;
        }
        return QObject::event(event);
    }
};

TEST(HandoffThreads, ACallPostedByAWorkerRunsOnTheGuiThreadAndSeesWhatTheWorkerWrote)
{
    QObject context;
    std::unique_ptr<Result> got;
    std::thread::id ranOn;
    Lingering worker([&context, &got, &ranOn] {
        auto result = std::make_shared<Result>();
        for (int i = 0; i < 1000; ++i) {
            result->values.push_back(i);
        }
        result->text = "made on the worker";
        EXPECT_TRUE(zel::tools::thread::PostCall(&context, [result, &got, &ranOn] {
            ranOn = std::this_thread::get_id();
            got = std::make_unique<Result>(*result);
        }));
    });
    ASSERT_TRUE(ProcessUntil([&] { return got != nullptr; }));
    EXPECT_EQ(std::this_thread::get_id(), ranOn);
    EXPECT_EQ(1000u, got->values.size());
    EXPECT_EQ(999, got->values.back());
    EXPECT_EQ("made on the worker", got->text);
}

TEST(HandoffThreads, ACallWhoseContextWentFirstIsDroppedAndItsDataFreed)
{
    auto context = std::make_unique<QObject>();
    auto held = std::make_shared<Result>();
    std::weak_ptr<Result> watch = held;
    bool ran = false;
    std::thread worker([&] {
        EXPECT_TRUE(zel::tools::thread::PostCall(context.get(), [held, &ran] { ran = held != nullptr; }));
        held.reset();
    });
    worker.join();  // the call must be queued before its context goes
    context.reset();  // the queued call goes with its context
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}

TEST(HandoffThreads, AnEventPostedByAWorkerCarriesItsDataToTheHandler)
{
    Receiver receiver;
    Lingering worker([&receiver] {
        auto result = std::make_unique<Result>();
        result->values.assign(500, 7);
        result->text = "event";
        zel::tools::thread::PostEvent(&receiver, new ResultEvent(std::move(result)));
    });
    ASSERT_TRUE(ProcessUntil([&] { return receiver.mGot != nullptr; }));
    EXPECT_EQ(500u, receiver.mGot->values.size());
    EXPECT_EQ("event", receiver.mGot->text);
}

}  // namespace
