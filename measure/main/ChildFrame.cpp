#include "measure/main/ChildFrame.h"

#include <QCloseEvent>

#include "measure/main/Document.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

ChildFrame::ChildFrame(Document* document, QWidget* view, MainFrame* mainFrame)
    : mDocument(document), mMainFrame(mainFrame)
{
    document->setParent(this);
    setWidget(view);
    setWindowTitle(document->Title());
    connect(this, &QMdiSubWindow::windowStateChanged, this, &ChildFrame::_OnStateChanged);
}

ChildFrame::~ChildFrame()
{
    // The view and the document still stand here: they go with the frame's children.
    mDocument->OnDocumentEvent(Document::eAfterCloseDocument, mMainFrame);
}

bool ChildFrame::IsLocked() const { return mLocked || (mMainFrame && mMainFrame->IsLocked()); }

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (IsLocked() || !mDocument->SaveModified()) {
        event->ignore();
        return;
    }
    wizard::ChildFrame::closeEvent(event);
}

void ChildFrame::_OnStateChanged(Qt::WindowStates before, Qt::WindowStates now)
{
    if (mMainFrame && (now & Qt::WindowActive) && !(before & Qt::WindowActive))
        mMainFrame->ActivateView(widget());
}

}  // namespace zel::measure::main
