#pragma once

namespace zel::imaging {

// The library's application object: one static instance, made when the library is loaded.
// It holds no state; the kernels need no start-up.
class ZelImagingApp {
public:
    bool InitInstance();
};

}  // namespace zel::imaging
