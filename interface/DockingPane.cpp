#include "interface/DockingPane.h"

#include "interface/IDocking.h"

namespace zel {

DockingPane::DockingPane(QWidget* parent) : QDockWidget(parent) {}

DockingPane::~DockingPane()
{
    // Runs before QWidget's destructor deletes the window widget: the window must not try to
    // delete this pane again from its own destructor.
    if (mChild && mChildWindow)
        mChild->_PaneGone(this);
    mChild = nullptr;
}

void DockingPane::Child(IDocking* child)
{
    if (!child)
        return;
    QWidget* window = child->QueryInterfaceWindow();
    if (mChild && mChild != child && mChildWindow) {
        // The earlier window loses its pane; it stays a child of this dock until replaced.
        mChild->_PaneGone(this);
    }
    mChild = child;
    mChildWindow = window;
    if (window && widget() != window)
        setWidget(window);
    child->Parent(this);
}

void DockingPane::_Forget(IDocking* child) noexcept
{
    if (mChild == child) {
        mChild = nullptr;
        mChildWindow = nullptr;
    }
}

IDocking::~IDocking()
{
    IDockingPane* pane = mPane;
    mPane = nullptr;
    if (!pane)
        return;
    if (auto* docking = dynamic_cast<DockingPane*>(pane))
        docking->_Forget(this);
    // Not deleted at once: the window widget may still be the pane's Qt child, and is taken
    // out of it by its own QWidget destructor right after this one.
    if (QDockWidget* dock = pane->QueryInterfaceDockablePane())
        dock->deleteLater();
}

void IDocking::Parent(IDockingPane* pane)
{
    if (pane == mPane)
        return;
    IDockingPane* old = mPane;
    mPane = pane;
    if (!old)
        return;
    if (auto* docking = dynamic_cast<DockingPane*>(old))
        docking->_Forget(this);
    if (QDockWidget* dock = old->QueryInterfaceDockablePane())
        dock->deleteLater();
}

QDockWidget* IDocking::DockablePane() const
{
    return mPane ? mPane->QueryInterfaceDockablePane() : nullptr;
}

void IDocking::_PaneGone(IDockingPane* pane) noexcept
{
    if (mPane == pane)
        mPane = nullptr;
}

}  // namespace zel
