#include "measure/main/ImageView.h"

#include <QResizeEvent>

#include "interface/IPrinter.h"
#include "measure/main/Document.h"

namespace zel::measure::main {

ImageView::ImageView(Document* document, QWidget* parent, zel::d3d10::window::eRoute route)
    : QWidget(parent), mDocument(document), mCamera(this, route)
{
    setMinimumSize(64, 48);
}

ImageView::~ImageView() { mCamera.Terminate(); }

Document* ImageView::GetDocument() const { return mDocument; }

ICameraView* ImageView::CameraView() const
{
    if (mCameraOverride)
        return mCameraOverride;
    return mCreated ? const_cast<main::CameraView*>(&mCamera) : nullptr;
}

void ImageView::SetCameraView(ICameraView* camera) { mCameraOverride = camera; }

bool ImageView::Load()
{
    mCreated = mCamera.Create(rect(), this, QStringLiteral("Direct3D"));
    return mCreated && !mCamera.ImageFile().Image().IsEmpty();
}

QImage ImageView::Picture() const
{
    const QImage* image = mCreated ? const_cast<main::CameraView&>(mCamera).ImageFile().Image().Image() : nullptr;
    return image ? *image : QImage();
}

QRect ImageView::FittedRect(const QSize& picture, const QSize& window)
{
    if (picture.isEmpty() || window.isEmpty())
        return {};
    QSize shown = picture;
    if (shown.width() > window.width() || shown.height() > window.height())
        shown = picture.scaled(window, Qt::KeepAspectRatio);
    shown = shown.expandedTo(QSize(1, 1));
    return QRect(QPoint((window.width() - shown.width()) / 2, (window.height() - shown.height()) / 2), shown);
}

void ImageView::Image(const tools::direct2d::wic&) {}
void ImageView::UpdateRibbonProperty() {}
void ImageView::Activate() {}
void ImageView::ChangeSelect() {}
int ImageView::CategoryOf(unsigned) { return -1; }
int ImageView::ContextMenuOf(unsigned, int, unsigned) { return 0; }

bool ImageView::OnCommand(unsigned id) { return _OnLensCommand(id) || _OnViewCommand(id); }
bool ImageView::OnUpdateCommand(unsigned id, control::custom::CommandState& state)
{
    return _OnUpdateLensCommand(id, state) || _OnUpdateViewCommand(id, state);
}

bool ImageView::Print(QPrinter&) { return false; }

bool ImageView::event(QEvent* event) { return QWidget::event(event); }

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mCreated && event->size().width() > 0 && event->size().height() > 0)
        mCamera.setGeometry(rect());
}

void ImageView::wheelEvent(QWheelEvent* event) { QWidget::wheelEvent(event); }
void ImageView::contextMenuEvent(QContextMenuEvent* event) { QWidget::contextMenuEvent(event); }

void ImageView::_UpdatePropertyPanels(unsigned) {}
void ImageView::_UpdateOverlayControls() {}
void ImageView::_Redraw() {}
void ImageView::_RefreshProperties() {}

}  // namespace zel::measure::main
