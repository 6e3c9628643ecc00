#include "measure/main/ImageView.h"

namespace zel::measure::main {

ImageView::ImageView(Document* document, QWidget* parent) : QWidget(parent), mDocument(document) {}
ImageView::~ImageView() = default;

Document* ImageView::GetDocument() const { return mDocument; }
ICameraView* ImageView::CameraView() const { return nullptr; }

}  // namespace zel::measure::main
