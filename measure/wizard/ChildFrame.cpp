/*
 * Links a document's window to its print preview and, while that is visible, turns the general
 * print commands into preview commands. ForwardPrintCommand queues the translated command;
 * OnPreviewCommand carries it out, closing the preview before the _PreviewPrint hook runs. The
 * link is a QPointer, so it turns null when the preview is deleted elsewhere.
 */
#include "measure/wizard/ChildFrame.h"

#include <QTimer>

#include "control/custom/CommandTarget.h"

namespace zel::measure::wizard {

ChildFrame::ChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // A closed frame goes with its view and its document.
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildFrame::~ChildFrame()
{
    // A preview left open goes with the frame it previews.
    delete mPreview.data();
}

void ChildFrame::SetPrintPreview(QWidget* preview)
{
    // Setting the same preview again must not close it.
    if (mPreview && mPreview != preview)
        mPreview->close();
    mPreview = preview;
}

bool ChildFrame::IsPrintPreview() const { return mPreview && mPreview->isVisible(); }

bool ChildFrame::ForwardPrintCommand(unsigned id)
{
    if (!IsPrintPreview())
        return false;
    unsigned posted = 0;
    switch (id) {
    case kFilePrint:
    case kFilePrintDirect:
        posted = kPreviewPrint;
        break;
    case kFilePrintPreview:
        posted = kPreviewClose;
        break;
    default:
        return false;
    }
    // Runs from the event loop after the caller has returned; with this as context, the call is
    // dropped if the frame is deleted first.
    QTimer::singleShot(0, this, [this, posted] { OnPreviewCommand(posted); });
    return true;
}

bool ChildFrame::UpdatePrintCommand(unsigned id, control::custom::CommandState& state) const
{
    if (id != kFilePrintPreview)
        return false;
    state.checked = IsPrintPreview();
    return true;
}

bool ChildFrame::OnPreviewCommand(unsigned id)
{
    if (id != kPreviewPrint && id != kPreviewClose)
        return false;
    // The preview may have gone since the command was queued: the command still counts as handled,
    // but nothing prints.
    if (!mPreview)
        return true;
    mPreview->close();
    mPreview = nullptr;
    if (id == kPreviewPrint)
        _PreviewPrint();
    return true;
}

}  // namespace zel::measure::wizard
