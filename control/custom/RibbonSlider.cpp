/*
 * Runs the ribbon command when the slider's value changes, except while SetRange or SetPos changes
 * it. Both hold mSetting around the Qt call, since valueChanged is emitted inside that call and
 * the handler tests the flag. Wheel turns go to the ribbon when there is one.
 */
#include "control/custom/RibbonSlider.h"

#include <QWheelEvent>

#include "control/custom/RibbonBar.h"

namespace zel::control::custom {

RibbonSlider::RibbonSlider(unsigned id, int width, QWidget* parent) : QSlider(Qt::Horizontal, parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
    setFixedWidth(width);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (!mSetting)
            _Command();
    });
}

RibbonSlider::~RibbonSlider() = default;

void RibbonSlider::SetRange(int lo, int hi)
{
    // A narrower range clamps the value: 80 becomes 50 under 0 to 50, which emits valueChanged.
    mSetting = true;
    setRange(lo, hi);
    mSetting = false;
}

void RibbonSlider::SetPos(int position, bool redraw)
{
    mSetting = true;
    setValue(position);
    mSetting = false;
    if (redraw)
        update();
}

void RibbonSlider::wheelEvent(QWheelEvent* event)
{
    RibbonBar* ribbon = Ribbon();
    if (!ribbon) {
        QSlider::wheelEvent(event);
        return;
    }
    int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // A touchpad ends its scroll with an event that carries no turn at all; it is no step.
    if (delta != 0)
        ribbon->_SliderWheel(this, delta);
    event->accept();
}

}  // namespace zel::control::custom
