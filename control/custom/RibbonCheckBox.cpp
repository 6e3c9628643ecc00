/*
 * Joins a check box to the ribbon's commands: a click runs the command, and whether it also moves
 * the mark depends on the ribbon having a target.
 */
#include "control/custom/RibbonCheckBox.h"

#include "control/custom/CommandTarget.h"
#include "control/custom/RibbonBar.h"

namespace zel::control::custom {

RibbonCheckBox::RibbonCheckBox(unsigned id, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
    connect(this, &QCheckBox::clicked, this, [this] { _Command(); });
}

RibbonCheckBox::~RibbonCheckBox() = default;

void RibbonCheckBox::ApplyState(const CommandState& state)
{
    RibbonElement::ApplyState(state);
    if (state.checked)
        setChecked(*state.checked);
}

void RibbonCheckBox::nextCheckState()
{
    // Qt calls this before it emits clicked, so leaving out the toggle still lets the command run.
    RibbonBar* ribbon = Ribbon();
    if (!ribbon || !ribbon->Target())
        QCheckBox::nextCheckState();
}

}  // namespace zel::control::custom
