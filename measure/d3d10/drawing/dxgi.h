#pragma once

// OpenGL image view: the QPainter painter that draws one layer's picture.

#include "interface/IPainter.h"

namespace zel::d3d10::drawing {

// A painter on one drawing target (a picture of a double-buffered texture): what the shape
// controller draws a layer with. Shares the target's pixels; the frame is the given size from
// the top-left corner, which may differ from the picture's own size.
// Threads: the thread that holds the owning layer's lock.
class dxgi : public IPainter {
public:
    dxgi(tools::direct2d::wic& target, float width, float height);
    ~dxgi() override;
};

}  // namespace zel::d3d10::drawing
