#pragma once

// Opens a gate from the GUI thread's own turns, for tests that a worker's wait does not hold
// the GUI thread.

#include <QObject>
#include <QTimer>

#include "tools/thread/event.h"

namespace zel::test {

// Counts the turns of a 1 ms timer on the GUI thread and sets the event at the third: work
// that waits on the event goes on only while the GUI thread keeps running its events.
class TickGate {
public:
    explicit TickGate(tools::thread::event& gate)
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this, &gate] {
            if (++mTicks == 3)
                gate.Set();
        });
        mTimer.start();
    }
    void Stop() { mTimer.stop(); }

    // The turns so far.
    int mTicks = 0;

private:
    QTimer mTimer;
};

}  // namespace zel::test
