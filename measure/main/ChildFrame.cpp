#include "measure/main/ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "measure/main/Document.h"
#include "measure/main/FileJob.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

ChildFrame::ChildFrame(Document* document, QWidget* view, MainFrame* mainFrame)
    : mDocument(document), mMainFrame(mainFrame)
{
    document->setParent(this);
    setWidget(view);
    // The tab and the frame's title mark a changed document with "*".
    setWindowTitle(document->ShownTitle());
    connect(document, &Document::ModifiedChanged, this, &ChildFrame::_OnModified);
    connect(this, &QMdiSubWindow::windowStateChanged, this, &ChildFrame::_OnStateChanged);
}

ChildFrame::~ChildFrame()
{
    // The sub-window changes state while its own destructor runs, after this one.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, &ChildFrame::_OnStateChanged);
    // The view goes first, while its document stands: its teardown (the controller's last
    // selection change) still asks the lists about the document. Then the document leaves
    // the lists and goes with the frame's children.
    delete widget();
    mDocument->OnDocumentEvent(Document::eAfterCloseDocument, _MainFrame());
}

MainFrame* ChildFrame::_MainFrame() const
{
    // qobject_cast asks the object itself, so a frame whose destruction has begun no
    // longer answers as a MainFrame.
    return qobject_cast<MainFrame*>(mMainFrame.data());
}

bool ChildFrame::IsLocked() const
{
    MainFrame* frame = _MainFrame();
    return mLocked || (frame && frame->IsLocked());
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    // Nor is a picture closed while one is opened or saved: its view may be the one saving.
    if (IsLocked() || FileJob::Busy() || !mDocument->SaveModified()) {
        event->ignore();
        return;
    }
    wizard::ChildFrame::closeEvent(event);
}

void ChildFrame::_OnStateChanged(Qt::WindowStates before, Qt::WindowStates now)
{
    if (!(now & Qt::WindowActive)) {
        mActivated = false;
        return;
    }
    // Told once per activation: each telling updates the navigator, the properties window,
    // the ribbon and both lists.
    if ((before & Qt::WindowActive) || mActivated)
        return;
    mActivated = true;
    MainFrame* frame = _MainFrame();
    // The navigator, the properties window and the ribbon follow the view that became active.
    if (auto* view = qobject_cast<ImageView*>(widget()); view && frame)
        view->Activate();
    if (frame)
        frame->ActivateView(widget());
}

void ChildFrame::_OnModified()
{
    setWindowTitle(mDocument->ShownTitle());
    MainFrame* frame = _MainFrame();
    if (frame && mdiArea() && mdiArea()->activeSubWindow() == this)
        frame->ShowDocumentTitle(mDocument);
}

void ChildFrame::_PreviewPrint()
{
    if (auto* view = dynamic_cast<control::custom::CommandTarget*>(widget()))
        view->OnCommand(kFilePrint);
}

}  // namespace zel::measure::main
