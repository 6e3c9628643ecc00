#pragma once

// The items every page of the properties window makes alike, and the reading of an item's
// value back; shared by the pages (application/window/Properties*.cpp).

#include <QString>
#include <QStringList>
#include <QVariant>

#include "interface/IShape.h"
#include "interface/IUnit.h"

namespace zel::control::custom {
class PropertyGrid;
class PropertyItem;
}  // namespace zel::control::custom

namespace zel::application::window {

class ValueProp;
struct PropertyRow;

namespace property_items {

// Half away from zero, as the view information shows its numbers.
int Round(double v);

// An item choosing among options; the value is the option at index (empty outside).
ValueProp* Choice(const wchar_t* name, const QStringList& options, int index, int id, bool typing = false);

// A group of the grid, added to it.
control::custom::PropertyItem* Group(control::custom::PropertyGrid& grid, const wchar_t* name);

// The item, shown but not editable.
ValueProp* Disabled(ValueProp* item);

// A spin box with its row's name and range (every spin item has a row).
ValueProp* Spin(int id, const QVariant& value);

// The names of the units, in the order of their types, and one unit's name.
QStringList UnitNames();
QString UnitName(IUnit::eType type);

// An item choosing one of the units by name, the selected one shown.
ValueProp* UnitChoice(int id, IUnit::eType selected);

// The index of an item's current text among its options; -1 without options or match.
int OptionIndexOf(const control::custom::PropertyItem& item);

// The item's whole number when its row accepts it.
bool InRange(const control::custom::PropertyItem& item, const PropertyRow& row, int& value);

// A shape's option record of type O; none without one.
template <class O>
O* OptionOf(IShape* shape)
{
    return shape ? dynamic_cast<O*>(shape->Property()) : nullptr;
}

}  // namespace property_items

}  // namespace zel::application::window
