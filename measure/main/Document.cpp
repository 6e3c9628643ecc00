/*
 * Keeps an open picture's path, view pointer and changed flag, and leaves the saving to the camera
 * view, looked up afresh through the view on each use. A change of the flag goes out as a signal,
 * from which the child frame rebuilds its title. On closing, the child frame first asks
 * SaveModified, and sends the after-close event from its destructor once the view is deleted.
 */
#include "measure/main/Document.h"

#include <QFileInfo>

#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IOutputList.h"
#include "interface/IShapeController.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

namespace {

// The framework's question before a changed document closes; %1 is the document's title.
constexpr const wchar_t* kAskToSave = L"%1 への変更を保存しますか?";
constexpr unsigned kAskToSaveHelp = 61699;

}  // namespace

Document::Document(const QString& path) : mPath(path) {}
Document::~Document() = default;

const QString& Document::Path() const { return mPath; }
QString Document::Title() const { return QFileInfo(mPath).fileName(); }
// For "/scans/a.tif" this gives "a.tif", and "a.tif*" once changed.
QString Document::ShownTitle() const { return mModified ? Title() + u'*' : Title(); }

QWidget* Document::View() const { return mView; }
void Document::SetView(QWidget* view) { mView = view; }

ICameraView* Document::CameraView() const
{
    // The cast gives null for a null pointer too, so this also holds before SetView and after the
    // view's deletion.
    auto* view = qobject_cast<ImageView*>(mView);
    return view ? view->CameraView() : nullptr;
}

bool Document::IsModified() const { return mModified; }
void Document::SetModified(bool modified)
{
    if (mModified == modified)
        return;
    // Stored before the signal, because the connected frame reads ShownTitle() while handling it.
    mModified = modified;
    emit ModifiedChanged(modified);
}

void Document::OnDocumentEvent(eDocumentEvent event, MainFrame* frame)
{
    switch (event) {
    case eAfterNewDocument:
    case eAfterOpenDocument:
        if (IApplication* application = IApplication::Instance()) {
            if (IOutputList* list = application->StatisticsList())
                list->AddDocument(this);
            if (IOutputList* list = application->MeasureList())
                list->AddDocument(this);
        }
        if (frame)
            frame->AddDocument(this);
        break;
    case eAfterCloseDocument:
        if (frame)
            frame->RemoveDocument(this);
        break;
    }
}

bool Document::SaveModified()
{
    ICameraView* camera = CameraView();
    IShapeController* controller = camera ? camera->ShapeController() : nullptr;
    // The flag alone does not decide: with mModified false, a controller that has something to
    // remove still brings up the question.
    if (!IsModified() && !(controller && controller->EnableRemoveAll()))
        return true;

    IEnvironment* environment = IEnvironment::Instance();
    // Without an environment the message key itself serves as the text.
    QString prompt = control::ToQString(environment ? environment->Lookup(kAskToSave) : kAskToSave);
    QString text = prompt.arg(Title());
    switch (control::window::MessageBoxW(text.toStdWString().c_str(), control::window::MB_YESNOCANCEL, kAskToSaveHelp)) {
    case control::window::IDYES:
        // Without a camera view nothing can be saved, so Yes then keeps the document open.
        return camera && camera->SaveImageAs();
    case control::window::IDNO:
        return true;
    // Any answer other than Yes or No counts as Cancel.
    default:
        return false;
    }
}

bool Document::OnFileSaveAs()
{
    ICameraView* camera = CameraView();
    if (!camera || !camera->SaveImageAs())
        return false;
    // What was changed is in the saved file now.
    SetModified(false);
    return true;
}

}  // namespace zel::measure::main
