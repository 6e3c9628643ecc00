/*
 * Turns arrow clicks into position changes and a single delayed report. A click runs Step, which
 * limits the new position to the range and hands it to the linked edit, whose _Value moves the
 * spin in turn; with no edit the spin keeps the position itself. Step then restarts a one-shot
 * timer, and its timeout is what calls the owner.
 */
#include "control/custom/Spin.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "control/custom/Edit.h"
#include "control/custom/Event.h"

namespace zel::control::custom {

Spin::Spin(Event& owner, QWidget* parent) : QWidget(parent), mOwner(owner)
{
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    mTimer.setInterval(BurstMs);
    connect(&mTimer, &QTimer::timeout, this, [this] { mOwner.OnChangeControlValue(this); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mUp = new QToolButton(this);
    mDown = new QToolButton(this);
    mUp->setObjectName("up");
    mDown->setObjectName("down");
    for (QToolButton* button : {mUp, mDown}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    mUp->setArrowType(Qt::UpArrow);
    mDown->setArrowType(Qt::DownArrow);
    connect(mUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(mDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

Spin::~Spin() = default;

void Spin::SetRange32(int lo, int hi)
{
    mLo = lo;
    mHi = hi;
}

void Spin::GetRange32(int& lo, int& hi) const
{
    lo = mLo;
    hi = mHi;
}

void Spin::Step(int delta)
{
    // Widened first, so a step from the largest int cannot overflow; min and max let a range given
    // as 100..0 work, since std::clamp needs its bounds in order.
    long long next = static_cast<long long>(mPos) + delta;
    next = std::clamp<long long>(next, std::min(mLo, mHi), std::max(mLo, mHi));
    if (mEdit)
        mEdit->_Value(static_cast<double>(next));  // moves this spin too
    else
        mPos = static_cast<int>(next);
    mTimer.start();
}

QSize Spin::sizeHint() const
{
    return QSize(18, 24);
}

}  // namespace zel::control::custom
