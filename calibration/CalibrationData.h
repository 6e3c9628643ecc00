#pragma once

#include "interface/ICalibration.h"
#include "tools/file/csv.h"

namespace zel::calibration {

class Magnification;

// The calibration value of one magnification of the catalogue (owned by it), or the value a
// view record copies from the magnification it uses (owned by the manager's record).
class CalibrationData : public ICalibration::IInfo {
public:
    CalibrationData() = default;
    CalibrationData(const CalibrationData&) = default;
    CalibrationData& operator=(const CalibrationData&) = default;
    ~CalibrationData() override = default;

    // The magnification this value belongs to (catalogue) or stands for (view record); not
    // owned, null when none.
    Magnification* Parent() const { return mParent; }
    void Parent(Magnification* parent) { mParent = parent; }

    // A new image calibration set up from this value; owned by the caller.
    ICalibration* Create() const;
    // Gives the calibration the names of this value's magnification, adapter and lens, a copy
    // of the values, the lens id and the camera channel. Without a parent only the values are
    // copied (no names, lens id and channel -1).
    void Setup(ICalibration* calibration) const;

    // Cells 5 to 9 of a store row of type 3: pixel count, scale length, unit number, depth and
    // comment. Pixel and scale go through their setters, so the resolution follows.
    void Load(const tools::file::csv::row& row);
    // Writes the values row: "3", lens id, adapter id, magnification id, an empty cell, then
    // the values (reals with 6 decimals). The ids come from the parent (0 without one).
    void Save(tools::file::csv::row& row) const;

protected:
    // A value with the default numbers and no parent.
    static CalibrationData* _Create() { return new CalibrationData(); }

    friend class Manager;

private:
    Magnification* mParent = nullptr;
};

}  // namespace zel::calibration
