#pragma once

// One row of a setting dialog: a label, a slider, a numeric edit and a spin, linked both
// ways, each named by its control id. The edit shows `decimals` decimals; lo and hi are the
// shown values. While the user drags the slider, `live` (when given) runs at every move, so
// the preview follows the thumb; the committed change still reaches the owner's Event.
// GUI thread only.

#include <functional>

class QBoxLayout;
class QGridLayout;
class QWidget;

namespace zel::control::custom {
class Event;
class FilterList;
class Slider;
class Edit2;
class Spin;
}

namespace zel::application::window::dialog::imaging {

struct SliderRow {
    control::custom::Slider* slider = nullptr;
    control::custom::Edit2* edit = nullptr;
    control::custom::Spin* spin = nullptr;
};

SliderRow AddSliderRow(QGridLayout* grid, int row, control::custom::Event& owner, QWidget* parent,
                       const wchar_t* key, int sliderId, int editId, int spinId);
// Links and ranges the row (numbers only).
void RangeSliderRow(SliderRow& row, int decimals, float lo, float hi, std::function<void()> live = {});

// The buttons up (1100), down (1101) and setting (1102) of a filter list, in a row added to
// layout; the row is returned for more controls.
QBoxLayout* AddFilterListButtons(QBoxLayout* layout, control::custom::FilterList* list, QWidget* parent);

}  // namespace zel::application::window::dialog::imaging
