#pragma once

// Computes previews of an image-processing dialog off the GUI thread. Each request carries
// its own data (pictures are shared read-only handles, filters are copies); a new request
// replaces one that has not started, and a result older than the one shown last is dropped,
// so the newest request wins while a slider is dragged over a large picture and the window
// keeps answering. A request may come in stages (a quick coarse preview, then the exact
// one): each stage's result is shown as it is ready, and the later stages are left out once
// a newer request waits.
//
// Threads: Request, Drop, Finish and the destructor run on the GUI thread; tasks run on the
// job's own worker ("Preview"); results reach the done callback on the GUI thread through a
// queued call to this object, which Qt drops once the object is gone. The destructor ends and
// joins the worker before anything it works on goes.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <QObject>

#include "tools/thread/event.h"
#include "tools/thread/manager.h"

namespace zel::tools::thread {
class worker;
}

namespace zel::application::window::dialog::imaging {

class PreviewJob : public QObject {
    Q_OBJECT

public:
    // What a finished task hands back: it runs on the GUI thread when its request is newer
    // than every one delivered before (empty: nothing to show).
    using Done = std::function<void()>;
    // Runs on the worker; must not touch widgets or anything the GUI thread changes.
    using Task = std::function<Done()>;

    explicit PreviewJob(QObject* parent = nullptr);
    ~PreviewJob() override;

    void Request(Task task);
    void Request(std::vector<Task> stages);
    // Forgets the waiting request and every result not delivered yet (Cancel, OK).
    void Drop();
    // Waits until no request waits or runs, then delivers the newest result at once. False
    // when the time ran out.
    bool Finish(unsigned long ms = 60000);

private:
    void _Run(tools::thread::worker& self);
    // A result's key: its request's generation x kStages + its stage.
    void _Deliver(uint64_t key, const Done& done);
    static constexpr uint64_t kStages = 4;

    tools::thread::manager mManager;
    tools::thread::worker* mWorker = nullptr;
    tools::thread::event mWake{tools::thread::event::eReset::Automatic};

    // Guards the fields below it.
    mutable std::mutex mMutex;
    std::condition_variable mIdle;
    std::vector<Task> mPending;
    uint64_t mPendingGeneration = 0;
    bool mRunning = false;

    // GUI thread only.
    uint64_t mNext = 0;
    uint64_t mShown = 0;  // the key of the result shown last
};

}  // namespace zel::application::window::dialog::imaging
