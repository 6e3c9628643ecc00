#pragma once

#include "calibration/CalibrationData.h"
#include "interface/container/sptr.h"
#include "tools/string.h"

namespace zel::calibration {

class Adapter;

// One magnification of an adapter with its calibration value. Owned by its adapter.
class Magnification {
public:
    Magnification() = default;
    Magnification(const Magnification&) = delete;
    Magnification& operator=(const Magnification&) = delete;
    virtual ~Magnification() = default;

    // The value, owned; null until one is attached (a store file may lack its values row).
    CalibrationData* Value() const { return mValue.Get(); }
    // Takes ownership of value (replacing and deleting an earlier one) and becomes its parent.
    void Attach(CalibrationData* value);

    Adapter* parent = nullptr;   // not owned
    int id = 0;
    tools::string name;
    // Changed by the user, or marked so in the file it came from.
    bool updated = false;
    int cameraChannel = -1;

private:
    tools::container::sptr<CalibrationData> mValue;
};

}  // namespace zel::calibration
