#pragma once

// The frame of one image document: it holds the document's image view, reports its
// activation to the view and the main frame, asks the document before it closes, and refuses
// to close while the user interface is locked to a view. GUI thread only.

#include <QPointer>

#include "measure/wizard/ChildFrame.h"

namespace zel::measure::main {

class Document;
class MainFrame;

class ChildFrame : public wizard::ChildFrame {
    Q_OBJECT
public:
    // The frame of `document`, showing `view` (taken over); both go with the frame.
    ChildFrame(Document* document, QWidget* view, MainFrame* mainFrame);
    // The document's after-close: the main frame forgets it before it goes.
    ~ChildFrame() override;

    Document* GetDocument() const { return mDocument; }

    // Set and cleared by the main frame's lock; a locked frame does not close.
    void SetLocked(bool locked) { mLocked = locked; }
    bool IsLocked() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Printing from the preview: the view's print command.
    void _PreviewPrint() override;

private:
    void _OnStateChanged(Qt::WindowStates before, Qt::WindowStates now);
    void _OnModified();
    // The main frame while it stands whole; null once it is gone or being destroyed (the
    // frames go with it as its children).
    MainFrame* _MainFrame() const;

    Document* mDocument;
    QPointer<QObject> mMainFrame;
    bool mLocked = false;
    // The frame's activation has been told and it has not lost its active state since: the
    // sub-window tells a maximise of an active frame as a fresh activation.
    bool mActivated = false;
};

}  // namespace zel::measure::main
