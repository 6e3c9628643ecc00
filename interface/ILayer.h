#pragma once

#include "interface/IPainter.h"

namespace zel {

// A painter that its owner composes when visible and can erase as a whole. Visibility only
// tells the owner whether to compose it; drawing into a hidden layer works as usual.
// Threads: as IPainter; the owner's lock guards it.
class ILayer : public IPainter {
public:
    ILayer() = default;
    ILayer(const ILayer&) = default;
    ILayer& operator=(const ILayer&) = default;
    ~ILayer() override;

    void Visible(bool visible) { mVisible = visible; }
    bool Visible() const { return mVisible; }

    // Begin(true) then End(): the whole layer becomes transparent.
    virtual void Erase();

protected:
    bool mVisible = true;
};

}  // namespace zel
