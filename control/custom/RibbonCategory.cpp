#include "control/custom/RibbonCategory.h"

#include <QHBoxLayout>

#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonPanel.h"

namespace zel::control::custom {

RibbonCategory::RibbonCategory(const QString& name, QWidget* parent) : QWidget(parent), mName(name)
{
    mLayout = new QHBoxLayout(this);
    mLayout->setContentsMargins(2, 0, 2, 0);
    mLayout->setSpacing(0);
    mLayout->addStretch(1);
}

RibbonCategory::~RibbonCategory() = default;

void RibbonCategory::SetName(const QString& name)
{
    mName = name;
    emit NameChanged(name);
}

RibbonPanel* RibbonCategory::AddPanel(const QString& name)
{
    auto* panel = new RibbonPanel(name);
    InsertPanel(panel, -1);
    return panel;
}

void RibbonCategory::InsertPanel(RibbonPanel* panel, int index)
{
    if (!panel)
        return;
    panel->setParent(this);
    if (index < 0 || index > PanelCount())
        index = PanelCount();
    mPanels.insert(index, panel);
    _Relayout();
    panel->show();
}

void RibbonCategory::RemovePanel(int index)
{
    if (index < 0 || index >= PanelCount())
        return;
    delete mPanels.takeAt(index);
    _Relayout();
}

void RibbonCategory::MovePanel(int from, int to)
{
    if (from < 0 || from >= PanelCount() || to < 0 || to >= PanelCount() || from == to)
        return;
    mPanels.move(from, to);
    _Relayout();
}

int RibbonCategory::IndexOf(const RibbonPanel* panel) const
{
    return static_cast<int>(mPanels.indexOf(const_cast<RibbonPanel*>(panel)));
}

RibbonElement* RibbonCategory::FindByID(unsigned id, bool shownOnly) const
{
    for (RibbonPanel* panel : mPanels)
        if (RibbonElement* found = panel->FindByID(id, shownOnly))
            return found;
    return nullptr;
}

RibbonBar* RibbonCategory::Ribbon() const
{
    return Ancestor<RibbonBar>(this);
}

void RibbonCategory::_Relayout()
{
    while (mLayout->count() > 0)
        delete mLayout->takeAt(0);
    for (RibbonPanel* panel : mPanels)
        mLayout->addWidget(panel);
    mLayout->addStretch(1);
}

}  // namespace zel::control::custom
