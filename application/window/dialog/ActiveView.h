#pragma once

// The active image view as the dialogs reach it through the application services; each is
// null (or does nothing) without an application or an active view. GUI thread only.

namespace zel {
class ICameraView;
class IShapeController;
}

namespace zel::application::window::dialog {

ICameraView* ActiveCameraView();
IShapeController* ActiveController();
// Locks the user interface to the active view (every other window disabled), or unlocks it.
void LockToActiveView(bool on);

}  // namespace zel::application::window::dialog
