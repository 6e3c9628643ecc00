#pragma once

#include <QEvent>

namespace zel {

// The request to lock the main window's user interface to the active view, or to unlock it
// (the window message WM_APP+4), posted to the main window by the calibration dialog.
class LockEvent : public QEvent {
public:
    static constexpr int kMessage = 0x8000 + 4;  // WM_APP+4
    static QEvent::Type EventType() noexcept { return static_cast<QEvent::Type>(QEvent::User + kMessage); }

    explicit LockEvent(bool lock) : QEvent(EventType()), mLock(lock) {}
    bool Lock() const noexcept { return mLock; }

private:
    bool mLock;
};

}  // namespace zel
