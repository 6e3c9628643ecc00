#pragma once

#include <QFont>

class QDockWidget;
class QWidget;

namespace zel {

class IDockingPane;

// The base of every docking window (file list, folder tree, measure and statistics lists,
// properties, zoom navigator). The window is a QWidget that also derives this interface;
// it sits in a DockingPane, which frames it in the main frame. GUI thread only.
//
// Ownership follows Qt's parent chain: the main frame owns the pane and the pane owns the
// window widget, so closing the main frame deletes each exactly once. The window only
// points at its pane; when the window object is destroyed on its own, it has its pane
// deleted once control is back in the event loop (deleteLater), and when the pane goes first
// it tells the window, which then forgets it.
class IDocking {
public:
    IDocking() = default;
    IDocking(const IDocking&) = delete;
    IDocking& operator=(const IDocking&) = delete;
    virtual ~IDocking();

    // The window itself, the widget the pane shows.
    virtual QWidget* QueryInterfaceWindow() = 0;
    // Makes the window's font (mFont) for a point size and applies it to its controls.
    virtual void FontSize(int size) = 0;

    // Records the pane that frames this window (DockingPane::Child calls it). Attaching the
    // same pane again changes nothing; another pane replaces the old one, which is deleted.
    void Parent(IDockingPane* pane);
    IDockingPane* Pane() const noexcept { return mPane; }
    // The dock widget of the pane, null before a pane is attached.
    QDockWidget* DockablePane() const;

protected:
    QFont mFont;  // the font of the window's controls, set by FontSize

private:
    friend class DockingPane;
    // The pane is being destroyed by Qt: forget it without deleting it.
    void _PaneGone(IDockingPane* pane) noexcept;

    IDockingPane* mPane = nullptr;  // owned by Qt's parent chain, not by this window
};

}  // namespace zel
