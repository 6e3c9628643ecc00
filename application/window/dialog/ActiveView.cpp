/*
 * Reaches the active view and its shape controller through the application instance, looked up
 * anew on each call, so nothing is cached and a missing link yields null or no action.
 */
#include "application/window/dialog/ActiveView.h"

#include "interface/IApplication.h"
#include "interface/ICameraView.h"

namespace zel::application::window::dialog {

ICameraView* ActiveCameraView()
{
    IApplication* application = IApplication::Instance();
    return application ? application->ActiveCameraView() : nullptr;
}

IShapeController* ActiveController()
{
    ICameraView* view = ActiveCameraView();
    return view ? view->ShapeController() : nullptr;
}

void LockToActiveView(bool on)
{
    if (IApplication* application = IApplication::Instance())
        application->Lock(on);
}

}  // namespace zel::application::window::dialog
