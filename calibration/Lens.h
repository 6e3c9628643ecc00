#pragma once

#include "calibration/Adapter.h"
#include "interface/container/set.h"
#include "tools/string.h"

namespace zel::calibration {

// One lens of the catalogue with its adapters in catalogue order. Owned by the manager's
// catalogue; owns its adapters.
class Lens {
public:
    Lens() = default;
    Lens(const Lens&) = delete;
    Lens& operator=(const Lens&) = delete;
    virtual ~Lens() = default;

    // Appends and takes ownership; becomes the adapter's parent.
    Adapter* Add(Adapter* adapter);
    // The adapter of that exact name; null when none.
    Adapter* Find(const wchar_t* name) const;
    int Count() const { return adapters.Size(); }
    Adapter* operator[](int i) const { return adapters[i]; }

    tools::container::set<Adapter> adapters;
    int id = -1;
    tools::string name;
    // Shown in the ribbon's lens menu.
    bool display = true;
    // Made by the user: only such lenses, and their adapters and magnifications, can be deleted.
    bool userLens = true;
    // Kept from the file and written back; nothing reads them.
    int reserved = 0;
    int lastAdapter = 0;
};

}  // namespace zel::calibration
