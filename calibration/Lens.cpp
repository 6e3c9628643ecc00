#include "calibration/Lens.h"

namespace zel::calibration {

Adapter* Lens::Add(Adapter* adapter)
{
    adapter->parent = this;
    adapters.Add(adapter);
    return adapter;
}

Adapter* Lens::Find(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    for (int i = 0; i < adapters.Size(); ++i)
        if (adapters[i]->name == name)
            return adapters[i];
    return nullptr;
}

}  // namespace zel::calibration
