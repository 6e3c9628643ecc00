/*
 * Links a value back to its magnification before storing it; null clears the slot.
 */
#include "calibration/Magnification.h"

namespace zel::calibration {

void Magnification::Attach(CalibrationData* value)
{
    if (value)
        value->Parent(this);
    mValue = value;
}

}  // namespace zel::calibration
