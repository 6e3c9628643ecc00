#pragma once

// A toolbar whose buttons are command ids. The state of each button comes from the update
// handlers of the window that carries the toolbar (its owner; with route-to-main the
// application's main window, which routes on by itself): a command that window does not
// handle shows disabled. A click runs the command on the same window. The state is asked for
// when the bar is shown and every CommandUpdateMs while it is visible. GUI thread only.

#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace zel::control::window {

class ToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit ToolBar(bool routeToMain, QWidget* parent = nullptr);
    ~ToolBar() override;

    bool RouteToMain() const { return mRouteToMain; }
    // The window that handles the commands; without one, the parent.
    void SetOwner(QWidget* owner) { mOwner = owner; }
    QWidget* Owner() const;

    // A button for the command at index (-1 appends).
    QAction* InsertButton(unsigned commandId, const QIcon& icon, const QString& text, int index = -1);
    void InsertSeparator(int index = -1);
    QAction* Button(unsigned commandId) const;
    // Buttons from the language bundle's toolbar description ":/language/toolbar/<id>.txt":
    // one button a line, "command id<TAB>icon-theme name<TAB>text"; "0" is a separator and a
    // line starting with "#" a comment. False when there is no such description.
    bool LoadToolBar(unsigned resource);

    // Sets every button's state from `target` (replaced by the owner unless route-to-main).
    virtual void OnUpdateCmdUI(QWidget* target, bool disableIfNoHandler);
    // The bar is not offered in the main window's list of bars.
    bool AllowShowOnList() const { return false; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* _Target() const;

    bool mRouteToMain;
    QPointer<QWidget> mOwner;
    QTimer mUpdate;
};

}  // namespace zel::control::window
