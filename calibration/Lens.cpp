/*
 * Sets the adapter's back pointer before listing it; lookup by name returns the first match.
 */
#include "calibration/Lens.h"

#include "calibration/Entries.h"

namespace zel::calibration {

Adapter* Lens::Add(Adapter* adapter)
{
    adapter->parent = this;
    adapters.Add(adapter);
    return adapter;
}

Adapter* Lens::Find(const wchar_t* name) const { return FindByName(adapters, name); }

}  // namespace zel::calibration
