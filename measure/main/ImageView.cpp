#include "measure/main/ImageView.h"

#include <QImageReader>
#include <QPainter>

#include "measure/main/Document.h"

namespace zel::measure::main {

ImageView::ImageView(Document* document, QWidget* parent) : QWidget(parent), mDocument(document)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 48);
}

ImageView::~ImageView() = default;

Document* ImageView::GetDocument() const { return mDocument; }
ICameraView* ImageView::CameraView() const { return mCameraView; }
void ImageView::SetCameraView(ICameraView* camera) { mCameraView = camera; }

bool ImageView::Load()
{
    QImageReader reader(mDocument->Path());
    reader.setAutoTransform(true);
    mPicture = reader.read();
    update();
    return !mPicture.isNull();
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

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (mPicture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FittedRect(mPicture.size(), size()), mPicture);
}

}  // namespace zel::measure::main
