#pragma once

// The items of the properties window whose value is one number: a choice among options (an
// on/off flag is a choice of two), a slider or a spin box. Each item is one row here, read by
// the code that builds the item and by the code that applies or refuses the user's change, so
// that an item's options and its range are written once.

#include <array>

#include "application/window/Properties.h"
#include "interface/IShape.h"

namespace zel {
class IPropertyHelper;
}

namespace zel::application::window {

struct PropertyRow {
    enum eShow : int {
        eFlag,    // off or on: the first option is off, the second on
        eChoice,  // one of the options (the value is the option's index)
        eShown,   // a choice shown only: the user cannot change it
        eSlider,  // low .. high on a slider
        eSpin,    // low .. high in a spin box
    };

    int id;  // the item's data (Properties::eItem)
    const wchar_t* name;
    eShow show;
    std::array<const wchar_t*, 4> options;  // message keys, unused entries null
    int low;
    int high;
    // The value of the selection (through the property helper) and how a new one is set;
    // both null for items whose value lives in an overlay's option.
    int (*get)(const IPropertyHelper& helper);
    void (*set)(IPropertyHelper& helper, int value);

    int OptionCount() const;
    bool Accepts(int value) const { return value >= low && value <= high; }
};

// The group of a shape type's own items on the shape page; up to two items.
struct PropertyGroupRow {
    IShape::eType type;
    const wchar_t* name;
    std::array<int, 2> items;  // item ids, 0 where there is none
};

// The row of an item, or null.
const PropertyRow* FindPropertyRow(int id);
// The own group of a shape type, or null for types without one.
const PropertyGroupRow* FindPropertyGroup(IShape::eType type);

}  // namespace zel::application::window
