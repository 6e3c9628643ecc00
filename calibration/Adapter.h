#pragma once

#include "calibration/Magnification.h"
#include "interface/container/set.h"
#include "tools/string.h"

namespace zel::calibration {

class Lens;

// One adapter of a lens with its magnifications in catalogue order. Owned by its lens; owns
// its magnifications.
class Adapter {
public:
    Adapter() = default;
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;
    virtual ~Adapter() = default;

    // Appends and takes ownership; becomes the magnification's parent.
    Magnification* Add(Magnification* magnification);
    // The magnification of that exact name; null when none.
    Magnification* Find(const wchar_t* name) const;
    int Count() const { return magnifications.Size(); }
    Magnification* operator[](int i) const { return magnifications[i]; }

    Lens* parent = nullptr;   // not owned
    tools::container::set<Magnification> magnifications;
    int id = 0;
    tools::string name;
    bool display = true;
    // The id of its lens when it came from an enciphered lens file, else 0; kept.
    int lensReference = 0;
    // Kept from the file and written back; nothing reads it.
    double value = 0.0;
};

}  // namespace zel::calibration
