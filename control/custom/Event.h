#pragma once

class QWidget;

namespace zel::control::custom {

// The one callback through which the family's controls tell their owner of a change the user
// has committed (a drag ended, the focus left, a click; a burst of wheel steps or spin clicks
// once it has settled). Changes made by the program through the controls' setters are never
// reported. The owner (a dialog or window) derives from Event besides its widget class and
// hands itself to each control's constructor; a control keeps the reference without owning
// it and tells its controls apart by the sender. GUI thread only.
class Event {
public:
    Event() = default;
    // Nothing is copied: the identity of an owner is its address.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    virtual ~Event() = default;

    virtual void OnChangeControlValue(QWidget* sender) = 0;
};

}  // namespace zel::control::custom
