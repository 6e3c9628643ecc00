#pragma once

// The modeless grid setting dialog: while it is open the main frame is locked to the active
// view and its shape controller edits the grid. Command 1100 recalculates and shows the grid.
// It deletes itself when it closes. GUI thread only.

#include "control/window/Dialog.h"

namespace zel::application::window::dialog::etc {

class GridSetting : public control::window::Dialog {
    Q_OBJECT

public:
    explicit GridSetting(QWidget* parent);
    ~GridSetting() override;

    bool OnInitDialog() override;
    void OnApply();

protected:
    void done(int result) override;

private:
    // The end of the window: unlock, grid editing off.
    void PostNcDestroy();
    bool mEnded = false;
};

}  // namespace zel::application::window::dialog::etc
