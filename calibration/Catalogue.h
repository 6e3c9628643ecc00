#pragma once

#include "calibration/Lens.h"
#include "calibration/MagnificationTable.h"
#include "interface/container/set.h"

namespace zel::calibration {

// The lenses (with everything below them) and the magnification tables of one store or lens
// file. The manager keeps one; an import reads into a fresh one and the manager takes it
// only when the file was read, so a failed import leaves the old catalogue as it was.
// Copies share the entries (the container handles share their bodies).
class Catalogue {
public:
    Catalogue() = default;
    virtual ~Catalogue() = default;

    // Appends and takes ownership.
    Lens* Add(Lens* lens);
    // Entries by exact name; null when any is missing.
    Lens* Find(const wchar_t* lens) const;
    Adapter* Find(const wchar_t* lens, const wchar_t* adapter) const;
    Magnification* Find(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) const;
    // Entries by id (the store's rows name their parents so); null when any is missing.
    Lens* FindId(int lens) const;
    Adapter* FindId(int lens, int adapter) const;
    Magnification* FindId(int lens, int adapter, int magnification) const;

    int Count() const { return lenses.Size(); }
    // The lens at a catalogue position; null outside the list.
    Lens* At(int lens) const;
    Adapter* At(int lens, int adapter) const;
    Magnification* At(int lens, int adapter, int magnification) const;

    tools::container::set<Lens> lenses;
    tools::container::set<MagnificationTable> tables;
};

}  // namespace zel::calibration
