#pragma once

// The context menus of the language bundle: ":/language/menu/<id>.txt", one item a line as
// "<command id><TAB><text>", "0" for a separator, "#" lines are comments. Each action carries
// its command id as data. GUI thread only.

class QMenu;
class QWidget;

namespace zel::control::custom {

// A new menu owned by parent, or null when the bundle has no such menu.
QMenu* LoadBundleMenu(unsigned id, QWidget* parent);

}  // namespace zel::control::custom
