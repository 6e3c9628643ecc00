#include "control/window/Wait.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <chrono>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"
#include "tools/thread/event.h"
#include "tools/thread/handoff.h"

namespace zel::control::window {

Wait::Wait(tools::thread::event& cancel, QWidget* parent) : Dialog(341, parent), mCancel(cancel)
{
    setWindowTitle(Lookup(L"処理中"));
    auto* layout = new QVBoxLayout(this);
    mCaption = new QLabel(this);
    mCaption->setObjectName("1070");
    mCaption->setMinimumWidth(280);
    layout->addWidget(mCaption);
    mProgress = new QProgressBar(this);
    mProgress->setObjectName("1061");
    mProgress->setRange(0, 100);
    mProgress->setValue(0);
    layout->addWidget(mProgress);
    mButton = new QPushButton(Lookup(L"キャンセル"), this);
    mButton->setObjectName("1");
    layout->addWidget(mButton, 0, Qt::AlignHCenter);
    connect(mButton, &QPushButton::clicked, this, [this] { mCancel.Set(); });
}

Wait::~Wait()
{
    _Enable();
}

template <class F>
void Wait::_OnGuiThread(F call)
{
    if (QThread::currentThread() == thread()) {
        call(this);
        return;
    }
    // Queued to this object: a call still waiting when the window goes is dropped with it, so
    // the call needs no guard of its own (a weak pointer made here, off the window's thread,
    // would touch the window's shared reference count from this thread).
    tools::thread::PostCall(this, [this, call] { call(this); });
}

void Wait::Create()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    show();
    if (owner) {
        move(owner->frameGeometry().center() - rect().center());
        owner->setEnabled(false);
        mDisabled = owner;
    }
    setEnabled(true);
    raise();
    activateWindow();
}

void Wait::Close()
{
    _OnGuiThread([](Wait* self) { self->_Close(); });
}

void Wait::MaxCount(int n)
{
    // A new range starts anew: its first value shows whenever it comes.
    mMaximum.store(n, std::memory_order_relaxed);
    mReported.store(-1, std::memory_order_relaxed);
    _OnGuiThread([n](Wait* self) { self->mProgress->setRange(0, n); });
}

void Wait::Count(int n)
{
    if (QThread::currentThread() != thread() && !_Reports(n))
        return;
    _OnGuiThread([n](Wait* self) { self->mProgress->setValue(n); });
}

bool Wait::_Reports(int n)
{
    // A worker tells its progress far more often than a bar can show it (a count of twenty
    // thousand particles told it every 32 outlines), and each value the bar takes costs the GUI
    // thread a repaint of it. A value goes on when it moves the bar by a whole percent and
    // kReportMs have passed since the last one, and always when it reaches the end.
    const int max = mMaximum.load(std::memory_order_relaxed);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int last = mReported.load(std::memory_order_relaxed);
    if (last >= 0 && !(max > 0 && n >= max)) {
        const auto percent = [max](int v) { return max > 0 ? int64_t{v} * 100 / max : int64_t{v}; };
        if (percent(n) == percent(last) || now - mReportedAt.load(std::memory_order_relaxed) < kReportMs)
            return false;
    }
    mReported.store(n, std::memory_order_relaxed);
    mReportedAt.store(now, std::memory_order_relaxed);
    return true;
}

void Wait::Caption(const wchar_t* text)
{
    QString copy = ToQString(text);
    _OnGuiThread([copy](Wait* self) { self->mCaption->setText(copy); });
}

void Wait::accept()
{
    mCancel.Set();
}

void Wait::reject()
{
    mCancel.Set();
}

void Wait::closeEvent(QCloseEvent* event)
{
    if (mClosing) {
        Dialog::closeEvent(event);
        return;
    }
    mCancel.Set();
    event->ignore();
}

void Wait::_Close()
{
    if (mClosing)
        return;
    mClosing = true;
    OnDestroy();
    hide();
    _Enable();
    deleteLater();
}

void Wait::_Enable()
{
    if (!mDisabled)
        return;
    QWidget* owner = mDisabled;
    mDisabled = nullptr;
    owner->setEnabled(true);
    owner->raise();
    owner->activateWindow();
}

}  // namespace zel::control::window
