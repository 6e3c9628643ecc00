#pragma once

#include "interface/IEvent.h"
#include "tools/direct2d/types.h"

namespace zel {

// Event 500: the part of the image a view now shows, in image pixels (left, top, right,
// bottom). Sent by a view's presenter when zoom, pan or rotation change and on activation.
class IPresenterEvent : public IEvent {
public:
    explicit IPresenterEvent(const tools::direct2d::rectf& rect) noexcept
        : IEvent(ePresenter), mRect(rect) {}
    IPresenterEvent(const IPresenterEvent&) = default;
    IPresenterEvent& operator=(const IPresenterEvent&) = default;

    const tools::direct2d::rectf& Rect() const noexcept { return mRect; }

    tools::direct2d::rectf mRect;
};

}  // namespace zel
