/*
 * Builds the inset content area of a docking window, paints the line around it and derives a font
 * of a wanted pixel height.
 */
#include "application/window/DockingFrame.h"

#include <QFont>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace zel::application::window {

QWidget* FramedArea(QWidget* window)
{
    auto* area = new QWidget(window);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    window->layout()->addWidget(area);
    return area;
}

void PaintFrame(QWidget* window, const QWidget* area)
{
    QPainter painter(window);
    painter.setPen(window->palette().color(QPalette::Dark));
    // A one-pixel pen covers width + 1 pixels, so a 200 by 100 area takes a 199 by 99 rectangle.
    painter.drawRect(area->geometry().adjusted(0, 0, -1, -1));
}

bool FontOfHeight(const QFont& current, int height, QFont& font)
{
    // A font sized in points reports a pixel size of -1 and so counts as different.
    if (height <= 0 || current.pixelSize() == height)
        return false;
    font = current;
    font.setPixelSize(height);
    return true;
}

}  // namespace zel::application::window
