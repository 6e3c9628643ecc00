#include "control/custom/Edit2.h"

#include <QFocusEvent>

#include "control/custom/Event.h"

namespace zel::control::custom {

Edit2::Edit2(Event& owner, QWidget* parent) : Edit(parent), mOwner(owner) {}

Edit2::~Edit2() = default;

void Edit2::focusOutEvent(QFocusEvent* event)
{
    Edit::focusOutEvent(event);
    // A context menu opening over the edit takes no focus from the user's point of view.
    if (event->reason() != Qt::PopupFocusReason)
        mOwner.OnChangeControlValue(this);
}

}  // namespace zel::control::custom
