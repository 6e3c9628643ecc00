#include "control/custom/Slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "control/custom/Edit.h"
#include "control/custom/Event.h"

namespace zel::control::custom {

Slider::Slider(Event& owner, QWidget* parent) : QSlider(Qt::Horizontal, parent), mOwner(owner)
{
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    mTimer.setInterval(BurstMs);
    connect(&mTimer, &QTimer::timeout, this, [this] { _SendEvent(); });
    // Every move by the user, whether dragged, clicked, keyed or wheeled; the program's own
    // moves go through _SetPos and are not seen here.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int position) {
        if (mSetting)
            return;
        mMoved = true;
        if (mEdit)
            mEdit->_Value(position);
    });
}

Slider::~Slider() = default;

void Slider::_SetPos(int position)
{
    mSetting = true;
    setValue(position);
    mSetting = false;
}

void Slider::_SetRange(int lo, int hi)
{
    mSetting = true;
    setRange(lo, hi);
    mSetting = false;
}

void Slider::_SendEvent()
{
    mTimer.stop();
    mMoved = false;
    mOwner.OnChangeControlValue(this);
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (mMoved)
        _SendEvent();
}

void Slider::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && mMoved)
        _SendEvent();
}

void Slider::wheelEvent(QWheelEvent* event)
{
    // Qt already moves a slider toward its maximum when the wheel turns away from the user.
    QSlider::wheelEvent(event);
    if (mMoved)
        mTimer.start();
}

}  // namespace zel::control::custom
