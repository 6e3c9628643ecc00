#pragma once

#include "control/custom/Edit.h"

namespace zel::control::custom {

class Event;

// An edit that tells its owner of the user's change when the focus leaves it.
class Edit2 : public Edit {
    Q_OBJECT

public:
    // The owner is kept by reference, not owned.
    explicit Edit2(Event& owner, QWidget* parent = nullptr);
    ~Edit2() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    Event& mOwner;
};

}  // namespace zel::control::custom
