/*
 * Links an element to the ribbon around it: states from update handlers come in through
 * ApplyState, and user choices go out through _Command to the bar found among the widget's
 * ancestors.
 */
#include "control/custom/RibbonElement.h"

#include <QWidget>

#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonPanel.h"

namespace zel::control::custom {

void RibbonElement::SetShown(bool shown)
{
    mShown = shown;
    Widget()->setVisible(shown);
}

void RibbonElement::ApplyState(const CommandState& state)
{
    Widget()->setEnabled(state.enabled);
    if (state.text)
        SetText(*state.text);
}

RibbonBar* RibbonElement::Ribbon() const
{
    return Ancestor<RibbonBar>(Widget());
}

RibbonPanel* RibbonElement::Panel() const
{
    return Ancestor<RibbonPanel>(Widget());
}

RibbonElement* RibbonElement::Find(unsigned id, bool shownOnly)
{
    // Tested first, so a hidden element hides everything inside it from the search as well.
    if (shownOnly && !mShown)
        return nullptr;
    if (mId == id && id != 0)
        return this;
    for (RibbonElement* child : Children())
        if (RibbonElement* found = child->Find(id, shownOnly))
            return found;
    return nullptr;
}

void RibbonElement::_Command(unsigned id)
{
    // Outside a ribbon the command is dropped.
    if (RibbonBar* ribbon = Ribbon())
        ribbon->RunCommand(id);
}

}  // namespace zel::control::custom
