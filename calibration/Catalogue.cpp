#include "calibration/Catalogue.h"

namespace zel::calibration {

namespace {

// Index arguments come from list positions the dialog shows; one that is out of range finds
// nothing instead of reading past the list.
template <class T>
T* Item(const tools::container::set<T>& list, int i)
{
    return i >= 0 && i < list.Size() ? list[i] : nullptr;
}

}  // namespace

Lens* Catalogue::Add(Lens* lens)
{
    lenses.Add(lens);
    return lens;
}

Lens* Catalogue::Find(const wchar_t* lens) const
{
    if (!lens)
        return nullptr;
    for (int i = 0; i < lenses.Size(); ++i)
        if (lenses[i]->name == lens)
            return lenses[i];
    return nullptr;
}

Adapter* Catalogue::Find(const wchar_t* lens, const wchar_t* adapter) const
{
    const Lens* entry = Find(lens);
    return entry ? entry->Find(adapter) : nullptr;
}

Magnification* Catalogue::Find(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) const
{
    const Adapter* entry = Find(lens, adapter);
    return entry ? entry->Find(magnification) : nullptr;
}

Lens* Catalogue::FindId(int lens) const
{
    for (int i = 0; i < lenses.Size(); ++i)
        if (lenses[i]->id == lens)
            return lenses[i];
    return nullptr;
}

Adapter* Catalogue::FindId(int lens, int adapter) const
{
    const Lens* entry = FindId(lens);
    if (!entry)
        return nullptr;
    for (int i = 0; i < entry->Count(); ++i)
        if ((*entry)[i]->id == adapter)
            return (*entry)[i];
    return nullptr;
}

Magnification* Catalogue::FindId(int lens, int adapter, int magnification) const
{
    const Adapter* entry = FindId(lens, adapter);
    if (!entry)
        return nullptr;
    for (int i = 0; i < entry->Count(); ++i)
        if ((*entry)[i]->id == magnification)
            return (*entry)[i];
    return nullptr;
}

Lens* Catalogue::At(int lens) const { return Item(lenses, lens); }

Adapter* Catalogue::At(int lens, int adapter) const
{
    const Lens* entry = At(lens);
    return entry ? Item(entry->adapters, adapter) : nullptr;
}

Magnification* Catalogue::At(int lens, int adapter, int magnification) const
{
    const Adapter* entry = At(lens, adapter);
    return entry ? Item(entry->magnifications, magnification) : nullptr;
}

}  // namespace zel::calibration
