#pragma once

// The base of every dialog of the program: one font size for all of them and, for a named
// dialog, its position kept in local.xml under "LOCAL/DIALOG/<name>/POS" as "x,y" of the
// window's top-left corner in screen coordinates, restored onto the screen's available area.
// Dialogs are built in code; the template id is kept as the dialog's objectName. GUI thread
// only.

#include <QDialog>

#include "tools/string.h"

namespace zel::control::window {

class Dialog : public QDialog {
    Q_OBJECT

public:
    Dialog(unsigned templateId, QWidget* parent);
    ~Dialog() override;

    // The text cell height in pixels that every dialog opened afterwards takes (its em is
    // three quarters of it); 0 keeps the desktop's font. The main frame sets 20, 18 or 16.
    static void FontSize(int height) { mFontSize = height; }
    static int FontSize() { return mFontSize; }

    // Names the dialog: its position is restored when it opens and saved when it closes.
    void DialogName(const wchar_t* name);
    const tools::string& SettingsKey() const { return mKey; }
    // True when the dialog opened where it was kept from an earlier opening. A kept place is
    // taken only where the dialog's title bar lies whole on a screen there is now: one left on
    // a screen that is gone, or above the top of one, is not taken.
    bool PositionRestored() const { return mRestored; }
    // Puts the dialog inside the top-right corner of `window` (the view of a picture), clear of
    // the middle where the work is; nothing for a window not shown.
    void PlaceBeside(const QWidget* window);
    // How far the dialog may stand beyond the right edge of the screen when restored.
    int& Overhang() { return mOverhang; }

    // Runs once, when the dialog is first shown: restores the position of a named dialog and
    // applies the font size. Derived dialogs call the base first.
    virtual bool OnInitDialog();
    // Runs once, when the dialog is done: saves the position of a named dialog.
    virtual void OnDestroy();

    // Moves `rect` (the window's frame, screen coordinates) onto the available area of its
    // screen: a left or top edge beyond the area comes back to it; otherwise a right edge
    // more than the overhang past the area, or a bottom edge past it, comes back to it;
    // a dialog larger than the area keeps its top-left corner on it. Then moves the window.
    void _Adjust(QRect& rect);
    // Whether the title bar of a window whose frame is `rect` (screen coordinates) lies on a
    // current screen's available area, wide enough there to be taken hold of.
    bool _TitleBarOnScreen(const QRect& rect) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void _SavePosition();

    static int mFontSize;

    tools::string mKey;
    int mOverhang = 0;
    bool mInitialized = false;
    bool mRestored = false;
    bool mDestroyed = false;
};

}  // namespace zel::control::window
