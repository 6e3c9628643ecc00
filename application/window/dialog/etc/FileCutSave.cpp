/*
 * Holds the view in cut-out mode while the user marks a region, then either passes a save command
 * to the parent or drops the mode. OnInitDialog takes the lock and PostNcDestroy gives it back
 * once, whichever of OK, Cancel or destruction comes first.
 */
#include "application/window/dialog/etc/FileCutSave.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "application/window/dialog/ActiveView.h"
#include "application/window/dialog/DialogButtons.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/QtText.h"
#include "interface/IShapeController.h"

namespace zel::application::window::dialog::etc {

FileCutSave::FileCutSave(QWidget* parent) : Dialog(343, parent)
{
    DialogName(L"CUTSAVE");
    setWindowTitle(control::Lookup(L"切り出し保存"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(control::Lookup(L"保存する範囲を画像上で指定してください。"), this));
    layout->addWidget(OkCancelButtons(this));
}

// Covers a dialog destroyed without OK or Cancel; after either of them mEnded is set and this does
// nothing.
FileCutSave::~FileCutSave()
{
    PostNcDestroy();
}

void FileCutSave::_Lock(bool on)
{
    LockToActiveView(on);
}

IShapeController* FileCutSave::_Controller()
{
    return ActiveController();
}

bool FileCutSave::OnInitDialog()
{
    Dialog::OnInitDialog();
    _Lock(true);
    if (IShapeController* controller = _Controller())
        controller->FileCutSaveMode(true);
    return true;
}

void FileCutSave::OnOK()
{
    // The image view saves the cut-out region; the mode stays on for that command.
    QPointer<QWidget> target(parentWidget());
    // Queued, so the command runs from the event loop after this function has released the lock.
    // The lambda holds the guarded pointer and not this dialog, which may be gone by then.
    if (target)
        QMetaObject::invokeMethod(
            target.data(),
            [target] {
                if (auto* commands = dynamic_cast<control::custom::CommandTarget*>(target.data()))
                    commands->OnCommand(ID_FILE_SAVE_AS);
            },
            Qt::QueuedConnection);
    // The qualified call is essential: the virtual done() would lead back into OnOK without end.
    Dialog::done(QDialog::Accepted);
    PostNcDestroy();
    close();
}

void FileCutSave::OnCancel()
{
    if (IShapeController* controller = _Controller())
        controller->FileCutSaveMode(false);
    Dialog::done(QDialog::Rejected);
    PostNcDestroy();
    close();
}

// Routes a direct done() call through the same two endings as the buttons.
void FileCutSave::done(int result)
{
    if (result == QDialog::Accepted)
        OnOK();
    else
        OnCancel();
}

void FileCutSave::PostNcDestroy()
{
    if (mEnded)
        return;
    mEnded = true;
    _Lock(false);
}

}  // namespace zel::application::window::dialog::etc
