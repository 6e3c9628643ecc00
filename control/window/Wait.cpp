#include "control/window/Wait.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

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
    _OnGuiThread([n](Wait* self) { self->mProgress->setRange(0, n); });
}

void Wait::Count(int n)
{
    _OnGuiThread([n](Wait* self) { self->mProgress->setValue(n); });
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
