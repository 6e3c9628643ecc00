#pragma once

// A plain window that carries one toolbar along its top; the docking windows with a toolbar
// derive from it and put their content below (layout() is a vertical box whose first item
// is the toolbar). The window owns its toolbar. GUI thread only.

#include <QPointer>
#include <QWidget>

namespace zel::control::window {

class ToolBar;

class ToolbarWnd : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarWnd(QWidget* parent = nullptr);
    ~ToolbarWnd() override;

    // A new toolbar with the id (its objectName), loaded from the toolbar description of that
    // id, replaces the held one. Its commands go to this window, or with routeToMain to the
    // application's main window.
    void CreateToolBar(unsigned id, bool routeToMain);
    ToolBar* Bar() const { return mToolBar; }

private:
    QPointer<ToolBar> mToolBar;
};

}  // namespace zel::control::window
