#pragma once

class QDockWidget;

namespace zel {

class IDocking;

// A dockable frame that hosts one docking window of the main frame and keeps it filling
// the frame. Made by the factory; the main frame docks it, after which Qt's parent chain
// (main frame -> pane -> window) owns the pane and its window. GUI thread only.
class IDockingPane {
public:
    IDockingPane() = default;
    IDockingPane(const IDockingPane&) = delete;
    IDockingPane& operator=(const IDockingPane&) = delete;
    virtual ~IDockingPane() = default;

    // The pane as the dock widget the main frame docks, shows and arranges.
    virtual QDockWidget* QueryInterfaceDockablePane() = 0;
    // Attaches the one window the pane frames; the window then knows its pane. Not null.
    virtual void Child(IDocking* child) = 0;
};

}  // namespace zel
