/*
 * Lays its members out in one row in the order added; commands and state updates reach them
 * through Children.
 */
#include "control/custom/RibbonButtonsGroup.h"

#include <QHBoxLayout>

namespace zel::control::custom {

RibbonButtonsGroup::RibbonButtonsGroup(unsigned id, QWidget* parent) : QWidget(parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
    mLayout = new QHBoxLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(6);
}

RibbonButtonsGroup::~RibbonButtonsGroup() = default;

void RibbonButtonsGroup::Add(RibbonElement* element)
{
    if (!element)
        return;
    // With the group as parent, Qt deletes the member along with it.
    element->Widget()->setParent(this);
    mElements.append(element);
    mLayout->addWidget(element->Widget());
}

}  // namespace zel::control::custom
