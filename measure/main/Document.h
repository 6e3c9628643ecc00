#pragma once

// One open image: a document with one child frame and one image view. The document holds no
// data of its own; the picture, its calibration and its shapes live in the view's camera view.
// GUI thread only.

#include <QObject>
#include <QString>

class QWidget;

namespace zel {
class ICameraView;
}

namespace zel::measure::main {

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(const QString& path);
    ~Document() override;

    // The picture's file and the title shown on its tab and in the frame's title.
    const QString& Path() const;
    QString Title() const;

    // The document's first view (its image view), or null before it is made.
    QWidget* View() const;
    void SetView(QWidget* view);
    // The camera view of the first view when that is an image view, else null.
    ICameraView* CameraView() const;

    bool IsModified() const;
    void SetModified(bool modified);

private:
    QString mPath;
    QWidget* mView = nullptr;
    bool mModified = false;
};

}  // namespace zel::measure::main
