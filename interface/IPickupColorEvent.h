#pragma once

#include <cstdint>

#include "interface/IEvent.h"

namespace zel {

// Event 706: a colour the user picked from the image, as 0xAARRGGBB. The automatic count
// sends it with kind ePicked.
class IPickupColorEvent : public IEvent {
public:
    enum eType : int32_t { eNone = 0, ePicked = 1 };

    IPickupColorEvent(eType type, uint32_t color) noexcept
        : IEvent(ePickupColor), mType(type), mColor(color) {}
    IPickupColorEvent(const IPickupColorEvent&) = default;
    IPickupColorEvent& operator=(const IPickupColorEvent&) = default;

    eType mType;
    uint32_t mColor;  // 0xAARRGGBB
};

}  // namespace zel
