#pragma once

#include "interface/PlatformTypes.h"
#include "tools/direct2d/wic.h"

namespace zel {

// A picture uploaded to a view's render device. Declared for the view libraries to come;
// nothing implements or calls it yet.
class ITexture {
public:
    ITexture() = default;
    ITexture(const ITexture&) = delete;
    ITexture& operator=(const ITexture&) = delete;
    virtual ~ITexture() = default;

    virtual bool Create(measure::d3d10::Device* device, const tools::direct2d::wic& picture) = 0;
    virtual void Destroy() = 0;
};

}  // namespace zel
