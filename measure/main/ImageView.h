#pragma once

// The view of one image document. GUI thread only.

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

private:
    Document* mDocument;
};

}  // namespace zel::measure::main
