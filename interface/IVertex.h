#pragma once

#include "interface/PlatformTypes.h"
#include "tools/direct2d/types.h"

namespace zel {

class IPresenter;

// A quad drawn on a view's render device over a frame rectangle. Declared for the view
// libraries to come; nothing implements or calls it yet.
class IVertex {
public:
    IVertex() = default;
    IVertex(const IVertex&) = delete;
    IVertex& operator=(const IVertex&) = delete;
    virtual ~IVertex() = default;

    virtual bool Create(measure::d3d10::Device* device) = 0;
    virtual void Draw(measure::d3d10::Device* device) = 0;
    virtual IPresenter* QueryInterfacePresenter() { return nullptr; }

    // Zero until an implementation sets it.
    const tools::direct2d::rectf& Frame() const noexcept { return mFrame; }

protected:
    tools::direct2d::rectf mFrame;
};

}  // namespace zel
