#pragma once

#include <cstdint>

namespace zel {

// An event of the in-process bus, or the mouse state a view hands its shape controller.
// Events live in an sptr<IEvent> for one delivery walk; a receiver that keeps a copy of the
// sptr keeps the event, one that releases the sptr ends the walk.
class IEvent {
public:
    // Event ids. Mouse ids are never sent over the bus.
    enum eEventID : int32_t {
        eNone = 0,
        eLButtonDown = 100,
        eLButtonUp = 101,
        eLButtonDbl = 102,
        eRButtonDown = 103,
        eRButtonUp = 104,
        eMouseMove = 105,
        eMouseHover = 106,
        eMouseWheel = 107,
        ePresenter = 500,        // the visible part of a view's image changed
        eShape = 700,            // declared, never sent
        eSelectChanged = 702,    // a shape controller's selection changed
        eCalibrationLine = 704,  // the manual calibration line changed
        ePickupColor = 706,      // a colour was picked from the image
    };

    explicit IEvent(eEventID id) noexcept : mEventID(id) {}
    IEvent(const IEvent&) = default;
    IEvent& operator=(const IEvent&) = default;
    virtual ~IEvent() = default;

    eEventID ID() const noexcept { return mEventID; }

protected:
    eEventID mEventID;
};

}  // namespace zel
