/*
 * Moves three values between a colour filter and its slider rows. Build must come first, as it
 * creates the widgets that Range, Show, Read and Check use. Contrast is mirrored on every
 * crossing.
 */
#include "application/window/dialog/imaging/ColorAdjustmentRows.h"

#include "application/window/dialog/imaging/EditValue.h"
#include "control/custom/Edit2.h"
#include "control/custom/Slider.h"
#include "interface/filter/IColorAdjustmentFilter.h"

namespace zel::application::window::dialog::imaging {

void ColorAdjustmentRows::Build(QGridLayout* grid, control::custom::Event& owner, QWidget* parent, int firstRow)
{
    brightness = AddSliderRow(grid, firstRow, owner, parent, L"明るさ", 1008, 1029, 1022);
    contrast = AddSliderRow(grid, firstRow + 1, owner, parent, L"コントラスト", 1009, 1030, 1023);
    saturation = AddSliderRow(grid, firstRow + 2, owner, parent, L"彩度", 1010, 1031, 1024);
}

void ColorAdjustmentRows::Range(std::function<void()> live)
{
    // Two decimals give slider steps of a hundredth, matching the division by 100 in Read.
    RangeSliderRow(brightness, 2, 0.0f, 2.0f, live);
    RangeSliderRow(contrast, 0, 0.0f, 255.0f, live);
    RangeSliderRow(saturation, 2, 0.0f, 2.0f, live);
}

void ColorAdjustmentRows::Show(IColorAdjustmentFilter& filter)
{
    brightness.edit->Value(filter.Brightness());
    // A filter contrast of 55 is shown as 200, and Read turns 200 back into 55.
    contrast.edit->Value(255.0 - filter.Contrast());
    saturation.edit->Value(filter.Saturation());
}

void ColorAdjustmentRows::Read(IColorAdjustmentFilter& filter) const
{
    filter.Enable() = true;
    // Position 150 becomes 1.5. Reading the slider rather than the edit avoids parsing half-typed
    // text.
    filter.Brightness() = float(brightness.slider->GetPos()) / 100.0f;
    filter.Contrast() = 255.0f - float(contrast.slider->GetPos());
    filter.Saturation() = float(saturation.slider->GetPos()) / 100.0f;
}

// Tells the rows apart by widget address; a sender that belongs to none of them passes as true.
bool ColorAdjustmentRows::Check(QWidget* sender, IColorAdjustmentFilter& filter)
{
    if (sender == brightness.edit)
        return CheckEdit(*brightness.edit, 0.0, 2.0, false, filter.Brightness());
    if (sender == saturation.edit)
        return CheckEdit(*saturation.edit, 0.0, 2.0, false, filter.Saturation());
    // The fallback value is mirrored like the one in Show, so a refused "300" brings back the
    // number seen before.
    if (sender == contrast.edit)
        return CheckEdit(*contrast.edit, 0.0, 255.0, true, 255.0 - filter.Contrast());
    return true;
}

}  // namespace zel::application::window::dialog::imaging
