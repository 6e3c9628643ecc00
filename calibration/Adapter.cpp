#include "calibration/Adapter.h"

namespace zel::calibration {

Magnification* Adapter::Add(Magnification* magnification)
{
    magnification->parent = this;
    magnifications.Add(magnification);
    return magnification;
}

Magnification* Adapter::Find(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    for (int i = 0; i < magnifications.Size(); ++i)
        if (magnifications[i]->name == name)
            return magnifications[i];
    return nullptr;
}

}  // namespace zel::calibration
