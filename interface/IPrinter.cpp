#include "interface/IPrinter.h"

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace zel {

IPrinter::~IPrinter() = default;

void IPrinter::Initialize(const wchar_t* path)
{
    mPicture = QImage();
    if (!path || !*path)
        return;
    QImage picture(QString::fromWCharArray(path));
    if (picture.isNull())
        return;
    mPicture = picture.convertToFormat(QImage::Format_RGB888);
}

void IPrinter::Terminate()
{
    mPicture = QImage();
}

QSize IPrinter::_Scaling(int pageWidth, int pageHeight, int imageWidth, int imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return QSize(0, 0);
    const float rx = static_cast<float>(pageWidth) / static_cast<float>(imageWidth);
    const float ry = static_cast<float>(pageHeight) / static_cast<float>(imageHeight);
    // The smaller ratio always: a picture larger than the page both ways is reduced until it
    // fits both ways, not cut at two sides.
    const float scale = std::min(rx, ry);
    return QSize(static_cast<int>(static_cast<float>(imageWidth) * scale),
                 static_cast<int>(static_cast<float>(imageHeight) * scale));
}

QRect IPrinter::_Placement(const QSize& page, const QSize& image)
{
    const QSize printed = _Scaling(page.width(), page.height(), image.width(), image.height());
    return QRect((page.width() - printed.width()) / 2, (page.height() - printed.height()) / 2,
                 printed.width(), printed.height());
}

QSize IPrinter::_Page(QPaintDevice* device)
{
    if (!device)
        return QSize(0, 0);
    if (auto* printer = dynamic_cast<QPrinter*>(device)) {
        // The printable area itself, in whole pixels that lie inside it: the paper less twice
        // the near margins would reach into a wider far margin, where nothing is printed.
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        return QSize(static_cast<int>(std::floor(page.width())), static_cast<int>(std::floor(page.height())));
    }
    return QSize(device->width(), device->height());
}

void IPrinter::Exec(QPainter* painter)
{
    if (mPicture.isNull() || !painter || !painter->isActive())
        return;
    QPaintDevice* device = painter->device();
    QRect target = _Placement(_Page(device), mPicture.size());
    if (target.isEmpty())
        return;
    // With full-page printing the painter's origin is the paper corner, not the printable one.
    if (auto* printer = dynamic_cast<QPrinter*>(device); printer && printer->fullPage()) {
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        target.translate((page.topLeft() - paper.topLeft()).toPoint());
    }
    painter->drawImage(target, mPicture);
}

}  // namespace zel
