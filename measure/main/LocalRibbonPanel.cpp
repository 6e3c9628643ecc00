/*
 * Paints the base panel first, then strokes a two-pixel red outline over it, inset by one pixel so
 * that the pen's full width stays inside.
 */
#include "measure/main/LocalRibbonPanel.h"

#include <QPainter>

namespace zel::measure::main {

LocalRibbonPanel::LocalRibbonPanel(const QString& name, QWidget* parent) : RibbonPanel(name, parent) {}

LocalRibbonPanel::~LocalRibbonPanel() = default;

void LocalRibbonPanel::paintEvent(QPaintEvent* event)
{
    RibbonPanel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

}  // namespace zel::measure::main
