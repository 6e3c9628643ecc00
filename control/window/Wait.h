#pragma once

// The modeless progress window shown while a worker runs. Its button, Esc and the close box
// only set the caller's cancel event: the window stays open and the worker decides when to
// stop, so a worker never talks to a window that is gone. The worker ends it with Close();
// it then enables the window it disabled and deletes itself. Callers allocate it with new
// and never delete it.
//
// Threads: Create runs on the GUI thread. Caption, MaxCount, Count and Close may be called
// from any thread: off the GUI thread they become queued calls that carry copies of their
// data, and Count passes on only the values a user can see (a whole percent further, at most
// every kReportMs, and the end). The caller must not call it after Close, and must join its
// worker before the window's parent goes.

#include <QPointer>

#include <atomic>
#include <cstdint>

#include "control/window/Dialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zel::tools::thread {
class event;
}

namespace zel::control::window {

class Wait : public Dialog {
    Q_OBJECT

public:
    Wait(tools::thread::event& cancel, QWidget* parent);
    ~Wait() override;

    // Shows the window centred on its parent, disables the parent's window and keeps this
    // one enabled and on top.
    void Create();
    void Close();
    void MaxCount(int n);
    void Count(int n);
    void Caption(const wchar_t* text);

    QProgressBar* Progress() const { return mProgress; }
    QLabel* CaptionLabel() const { return mCaption; }
    QPushButton* Button() const { return mButton; }

protected:
    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs `call` on the GUI thread: now when already there, else queued.
    template <class F>
    void _OnGuiThread(F call);
    void _Close();
    void _Enable();
    // Whether a worker's value n goes on to the bar (see Count).
    bool _Reports(int n);

    // The shortest time between two values a worker's Count shows.
    static constexpr int64_t kReportMs = 40;

    tools::thread::event& mCancel;
    QPointer<QWidget> mDisabled;
    QProgressBar* mProgress;
    QLabel* mCaption;
    QPushButton* mButton;
    bool mClosing = false;
    // What workers last told: the range, and the last value shown with its time (ms).
    std::atomic<int> mMaximum{100};
    std::atomic<int> mReported{-1};
    std::atomic<int64_t> mReportedAt{0};
};

}  // namespace zel::control::window
