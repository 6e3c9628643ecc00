#pragma once

// One open image: a document with one child frame and one image view. The document holds no
// data of its own; the picture, its calibration and its shapes live in the view's camera view.
// It is owned by its child frame and goes with it. GUI thread only.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace zel {
class ICameraView;
}

namespace zel::measure::main {

class MainFrame;

class Document : public QObject {
    Q_OBJECT
public:
    enum eDocumentEvent { eAfterNewDocument, eAfterOpenDocument, eAfterCloseDocument };

    explicit Document(const QString& path);
    ~Document() override;

    // The picture's file and the title shown on its tab and in the frame's title.
    const QString& Path() const;
    QString Title() const;
    // The title with the changed mark: "name*" once the document was changed.
    QString ShownTitle() const;

    // The document's first view (its image view), or null before it is made.
    QWidget* View() const;
    void SetView(QWidget* view);
    // The camera view of the first view when that is an image view, else null.
    ICameraView* CameraView() const;

    bool IsModified() const;
    // A change is told to the frames, which mark their titles.
    void SetModified(bool modified);

    // After opening, the document joins both output lists and the main frame's open
    // documents; after closing, the main frame lets it go. A null frame is skipped.
    void OnDocumentEvent(eDocumentEvent event, MainFrame* frame);

    // Asked before the document closes: true lets it close. A document that is not
    // modified and whose view holds nothing to remove closes at once; otherwise the user is
    // asked to save (Yes saves the picture with its shapes and closes only when it was
    // saved, No closes, Cancel keeps it open).
    bool SaveModified();
    // Save As: the picture with its shapes, through the camera view's save dialog.
    bool OnFileSaveAs();

signals:
    void ModifiedChanged(bool modified);

private:
    QString mPath;
    // The view is owned by the child frame and can go before the document: then null.
    QPointer<QWidget> mView;
    bool mModified = false;
};

}  // namespace zel::measure::main
