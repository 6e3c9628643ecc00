/*
 * Turns a stored value into an image calibration and moves it to and from a store row, climbing
 * the parent pointers from magnification to adapter to lens for the names and ids.
 */
#include "calibration/CalibrationData.h"

#include "calibration/Lens.h"
#include "tools/converter.h"

namespace zel::calibration {

using tools::string;

ICalibration* CalibrationData::Create() const
{
    auto* calibration = new ICalibration();
    Setup(calibration);
    return calibration;
}

void CalibrationData::Setup(ICalibration* calibration) const
{
    if (!calibration)
        return;
    // Each link is tested before the next is followed, so a magnification without an adapter still
    // passes on its own name and camera channel.
    const Magnification* magnification = mParent;
    const Adapter* adapter = magnification ? magnification->parent : nullptr;
    const Lens* lens = adapter ? adapter->parent : nullptr;
    calibration->Setup(lens ? lens->name.Safe() : L"", adapter ? adapter->name.Safe() : L"",
                       magnification ? magnification->name.Safe() : L"", *this, lens ? lens->id : -1,
                       magnification ? magnification->cameraChannel : -1);
}

void CalibrationData::Load(const tools::file::csv::row& row)
{
    Pixel(row.D(5));
    Scale(row.D(6));
    Unit(static_cast<IUnit::eType>(row.I(7)));
    Depth(row.D(8));
    Comment(row[9].Safe());
}

void CalibrationData::Save(tools::file::csv::row& row) const
{
    const Magnification* magnification = mParent;
    const Adapter* adapter = magnification ? magnification->parent : nullptr;
    const Lens* lens = adapter ? adapter->parent : nullptr;
    using text = string::converter;
    row.Clear();
    row.Add(L"3");
    row.Add(text::Text(lens ? lens->id : 0));
    row.Add(text::Text(adapter ? adapter->id : 0));
    row.Add(text::Text(magnification ? magnification->id : 0));
    // Load takes the pixel count from cell 5, so this empty cell 4 keeps the columns in step.
    row.Add(L"");
    row.Add(text::Text(Pixel(), 6));
    row.Add(text::Text(Scale(), 6));
    row.Add(text::Text(static_cast<int>(Unit())));
    row.Add(text::Text(Depth(), 6));
    row.Add(Comment().Safe());
}

}  // namespace zel::calibration
