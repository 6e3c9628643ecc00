#pragma once

// The brightness, contrast and saturation rows of a colour adjustment filter, shared by the
// simple adjustment page and the filter's setting dialog. Brightness and saturation are shown
// with two decimals from 0.00 to 2.00 (slider in hundredths), contrast from 0 to 255 as
// 255 - the filter's contrast centre. GUI thread only.

#include <functional>

#include "application/window/dialog/imaging/SliderRow.h"

class QGridLayout;

namespace zel {
class IColorAdjustmentFilter;
}

namespace zel::application::window::dialog::imaging {

struct ColorAdjustmentRows {
    SliderRow brightness;
    SliderRow contrast;
    SliderRow saturation;

    void Build(QGridLayout* grid, control::custom::Event& owner, QWidget* parent, int firstRow = 0);
    void Range(std::function<void()> live);
    void Show(IColorAdjustmentFilter& filter);
    // The slider positions into the filter (which is switched on).
    void Read(IColorAdjustmentFilter& filter) const;
    // For a committed change from sender: a rejected edit shows the filter's value again.
    // False when sender is an edit of these rows whose text was refused.
    bool Check(QWidget* sender, IColorAdjustmentFilter& filter);
};

}  // namespace zel::application::window::dialog::imaging
