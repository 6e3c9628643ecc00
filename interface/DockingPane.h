#pragma once

#include <QDockWidget>
#include <QPointer>

#include "interface/IDockingPane.h"

namespace zel {

class IDocking;

// The dock widget that frames one docking window. Child() makes the window the dock's
// widget, so the dock's layout keeps it filling the client area below the title at every
// resize. The pane does not own its window object through this pointer; the window widget
// is the dock's Qt child. GUI thread only.
class DockingPane : public QDockWidget, public IDockingPane {
    Q_OBJECT

public:
    explicit DockingPane(QWidget* parent = nullptr);
    ~DockingPane() override;

    QDockWidget* QueryInterfaceDockablePane() override { return this; }
    // Ignored for null. A second call with the same window changes nothing.
    void Child(IDocking* child) override;
    IDocking* ChildWindow() const noexcept { return mChildWindow ? mChild : nullptr; }

private:
    friend class IDocking;
    // The window has moved to another pane or is being destroyed: forget it.
    void _Forget(IDocking* child) noexcept;

    IDocking* mChild = nullptr;
    // Guards mChild: becomes null when the window widget is destroyed.
    QPointer<QWidget> mChildWindow;
};

}  // namespace zel
