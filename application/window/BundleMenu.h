#pragma once

// The language bundle's context menus, as the application windows name them (the loader is
// the controls' own, shared with the image view).

#include "control/custom/BundleMenu.h"

namespace zel::application::window {

using control::custom::LoadBundleMenu;

}  // namespace zel::application::window
