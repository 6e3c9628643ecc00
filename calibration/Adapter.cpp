/*
 * Links a magnification back to its adapter before listing it; lookup by name returns the first
 * match.
 */
#include "calibration/Adapter.h"

#include "calibration/Entries.h"

namespace zel::calibration {

Magnification* Adapter::Add(Magnification* magnification)
{
    magnification->parent = this;
    magnifications.Add(magnification);
    return magnification;
}

Magnification* Adapter::Find(const wchar_t* name) const { return FindByName(magnifications, name); }

}  // namespace zel::calibration
