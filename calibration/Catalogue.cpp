/*
 * Resolves lenses, adapters and magnifications by name, id or list position. Each deeper lookup
 * first resolves its owner through the shorter overload and stops with null at the first missing
 * level, so equal names or ids under different owners do not collide.
 */
#include "calibration/Catalogue.h"

#include "calibration/Entries.h"

namespace zel::calibration {

namespace {

// Index arguments come from list positions the dialog shows; one that is out of range finds
// nothing instead of reading past the list.
template <class T>
T* Item(const tools::container::set<T>& list, int i)
{
    // Valid positions are 0 to Size() - 1: with 3 entries, 2 is the last, while 3 and -1 both give
    // null.
    return i >= 0 && i < list.Size() ? list[i] : nullptr;
}

}  // namespace

Lens* Catalogue::Add(Lens* lens)
{
    // Unlike Lens::Add and Adapter::Add this sets no parent, since a lens has no pointer back to
    // its catalogue.
    lenses.Add(lens);
    return lens;
}

Lens* Catalogue::Find(const wchar_t* lens) const { return FindByName(lenses, lens); }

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

Lens* Catalogue::FindId(int lens) const { return FindById(lenses, lens); }

Adapter* Catalogue::FindId(int lens, int adapter) const
{
    const Lens* entry = FindId(lens);
    return entry ? FindById(entry->adapters, adapter) : nullptr;
}

Magnification* Catalogue::FindId(int lens, int adapter, int magnification) const
{
    const Adapter* entry = FindId(lens, adapter);
    return entry ? FindById(entry->magnifications, magnification) : nullptr;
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
