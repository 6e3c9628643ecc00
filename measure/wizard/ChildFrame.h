#pragma once

// The frame of one document inside the main frame's tabbed document area. While a print
// preview is shown for the frame, the print commands act on the preview: printing prints
// from it (the preview closes, then the view prints), the preview command closes it. GUI
// thread only.

#include <QMdiSubWindow>
#include <QPointer>

#include "control/custom/CommandIds.h"

namespace zel::control::custom {
struct CommandState;
}

namespace zel::measure::wizard {

class ChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    static constexpr unsigned kFilePrint = control::command::kCmdFilePrint;
    static constexpr unsigned kFilePrintDirect = control::command::kCmdFilePrintDirect;
    static constexpr unsigned kFilePrintPreview = control::command::kCmdFilePrintPreview;
    // The preview's own commands, posted to the frame.
    static constexpr unsigned kPreviewPrint = control::command::kCmdPreviewPrint;
    static constexpr unsigned kPreviewClose = control::command::kCmdPreviewClose;

    explicit ChildFrame(QWidget* parent = nullptr);
    ~ChildFrame() override;

    // The print preview shown for this frame (not owned: it goes when it closes), or null.
    void SetPrintPreview(QWidget* preview);
    QWidget* PrintPreview() const { return mPreview.data(); }
    bool IsPrintPreview() const;

    // The print commands while the preview is shown: print and direct print post the
    // preview's print, the preview command posts its close. False, and nothing done,
    // outside the preview or for another command.
    bool ForwardPrintCommand(unsigned id);
    // The preview command's state: checked while the preview is shown. False for another id.
    bool UpdatePrintCommand(unsigned id, control::custom::CommandState& state) const;
    // The preview's commands: close closes it; print closes it and prints.
    bool OnPreviewCommand(unsigned id);

protected:
    // Printing asked for from the preview, once it has closed.
    virtual void _PreviewPrint() {}

private:
    QPointer<QWidget> mPreview;
};

}  // namespace zel::measure::wizard
