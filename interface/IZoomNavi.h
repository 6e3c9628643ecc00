#pragma once

#include "interface/IDocking.h"

namespace zel {

// The zoom navigator docking window; implemented by the application windows. GUI thread.
class IZoomNavi : public IDocking {
public:
    virtual void Update() = 0;
};

}  // namespace zel
