/*
 * Shows a picture scaled once, in SetImage, to the size the widget has at that moment; painting
 * only centres the stored copy on the button colour.
 */
#include "control/custom/Image.h"

#include <QPainter>

namespace zel::control::custom {

Image::Image(QWidget* parent) : QWidget(parent) {}

Image::~Image() = default;

void Image::SetImage(const tools::direct2d::wic& image)
{
    // An empty picture drops the earlier one, and paintEvent then draws nothing.
    if (image.IsEmpty() || width() < 1 || height() < 1)
        mImage.Release();
    else
        mImage = image.Scale(float(width()), float(height()));
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (mImage.IsEmpty() || !mImage.Image())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const QImage& picture = *mImage.Image();
    painter.drawImage(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
}

}  // namespace zel::control::custom
