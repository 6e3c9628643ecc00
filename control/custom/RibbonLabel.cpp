/*
 * Registers a plain text label as a ribbon element, named after its id.
 */
#include "control/custom/RibbonLabel.h"

namespace zel::control::custom {

RibbonLabel::RibbonLabel(const QString& text, unsigned id, QWidget* parent) : QLabel(text, parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
}

RibbonLabel::~RibbonLabel() = default;

}  // namespace zel::control::custom
