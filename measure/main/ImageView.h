#pragma once

// The view of one image document: for now it shows the document's picture fitted into the
// window, centred, with its aspect kept. GUI thread only.

#include <QImage>
#include <QWidget>

namespace zel {
class ICameraView;
}

namespace zel::measure::main {

class Document;

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(Document* document, QWidget* parent = nullptr);
    ~ImageView() override;

    Document* GetDocument() const;
    // The camera view that holds the picture, its calibration and its shapes; null until a
    // picture is loaded.
    ICameraView* CameraView() const;
    // Hands the view a camera view (not owned; it must outlive the view or be cleared).
    void SetCameraView(ICameraView* camera);

    // Reads the document's picture; false, with nothing shown, when it cannot be read.
    bool Load();
    const QImage& Picture() const { return mPicture; }
    // Where the picture is drawn in a window of `size`: fitted whole, centred, aspect kept
    // (never enlarged beyond its own size).
    static QRect FittedRect(const QSize& picture, const QSize& window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Document* mDocument;
    ICameraView* mCameraView = nullptr;
    QImage mPicture;
};

}  // namespace zel::measure::main
