/*
 * Constructs the application object at load time, then calls InitInstance, in definition order.
 */
#include "imaging/app.h"

namespace zel::imaging {

bool ZelImagingApp::InitInstance()
{
    return true;
}

namespace {
ZelImagingApp theApp;
[[maybe_unused]] const bool theAppStarted = theApp.InitInstance();
}  // namespace

}  // namespace zel::imaging
