#pragma once

// The types of our own layer that stand in the interfaces' signatures where a desktop
// framework type stood: widgets for windows and views, dialogs, item views for list
// controls, the main program's document, the image view's render device and the ribbon's
// buttons. The interface library only passes pointers to them; each is defined by the
// library that owns it.

class QWidget;              // any window or view
class QDialog;              // a dialog
class QAbstractItemView;    // the list control of a docking list window

namespace zel::measure::main {
class Document;  // one open image document of the main program
}

namespace zel::measure::d3d10 {
class Device;  // the image view's render device (OpenGL context and its resources)
}

namespace zel::control::custom {
class RibbonButton;  // a ribbon button with a drop-down menu
class ShellTree;
class ShellList;
class FolderTree;
class FileList;
}  // namespace zel::control::custom
