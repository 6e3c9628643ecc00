#pragma once

#include <cstdint>

#include "interface/IEvent.h"

namespace zel {

class ICameraView;

// Event 700. Declared for the shape libraries; nothing sends it.
class IShapeEvent : public IEvent {
public:
    enum eTarget : int32_t { eTargetNone = 0 };
    enum eRenderType : int32_t { eRenderNone = 0 };

    IShapeEvent(eTarget target, ICameraView* view, eRenderType render) noexcept
        : IEvent(eShape), mTarget(target), mView(view), mRenderType(render) {}
    IShapeEvent(const IShapeEvent&) = default;
    IShapeEvent& operator=(const IShapeEvent&) = default;

    eTarget mTarget;
    ICameraView* mView;  // not owned
    eRenderType mRenderType;
};

}  // namespace zel
