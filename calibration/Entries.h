#pragma once

// Lookups shared by the catalogue's lists: lenses, adapters and magnifications are each found
// by their exact name or by their id in the list that owns them.

#include "interface/container/set.h"

namespace zel::calibration {

template <class T>
T* FindByName(const tools::container::set<T>& list, const wchar_t* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < list.Size(); ++i)
        if (list[i]->name == name)
            return list[i];
    return nullptr;
}

template <class T>
T* FindById(const tools::container::set<T>& list, int id)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list[i]->id == id)
            return list[i];
    return nullptr;
}

}  // namespace zel::calibration
