#pragma once

// The modeless cut-and-save dialog: while it is open the main frame is locked to the active
// view and its controller shows the cut-out frame. OK asks the parent window to save the
// cut-out region (ID_FILE_SAVE_AS) and leaves the mode on for that command; Cancel ends the
// mode. It deletes itself when it closes. GUI thread only.

#include "control/custom/CommandIds.h"
#include "control/window/Dialog.h"

namespace zel {
class IShapeController;
}

namespace zel::application::window::dialog::etc {

class FileCutSave : public control::window::Dialog {
    Q_OBJECT

public:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    static constexpr unsigned ID_FILE_SAVE_AS = control::command::kCmdFileSaveAs;

    explicit FileCutSave(QWidget* parent);
    ~FileCutSave() override;

    bool OnInitDialog() override;
    void OnOK();
    void OnCancel();

protected:
    void done(int result) override;

private:
    void PostNcDestroy();
    static void _Lock(bool on);
    static IShapeController* _Controller();
    bool mEnded = false;
};

}  // namespace zel::application::window::dialog::etc
