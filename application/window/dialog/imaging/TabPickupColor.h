#pragma once

// The colour page: the picked colours (list 1002, add 1103, delete 1104, delete all 1105),
// the kept range of each channel around them (1008 to 1010 with edits 1029 to 1031 and spins
// 1022 to 1024), a shift slider (1016) that moves all three ranges at once, the reverse flag
// (1013) and the back colour (1012, image mode only). A colour picked by an "AC" count on
// the picture reaches the list through the bus (event 706). GUI thread only, except
// _Receive, which hands the colour on as a queued call.

#include "application/window/dialog/imaging/TabChild.h"
#include "interface/ICommunicator.h"

class QCheckBox;
class QLabel;

namespace zel::control::custom {
class ColorPicker;
class Slider;
}

namespace zel::application::window::dialog {
class ColorButton;
}

namespace zel::application::window::dialog::imaging {

class TabPickupColor : public TabChildSlider, public ICommunicator {
    Q_OBJECT

public:
    explicit TabPickupColor(TabParent* parent);
    ~TabPickupColor() override;

    tools::string InterfaceName() override { return tools::string(L"TabPickupColor"); }
    bool Realization(const wchar_t* name) const override;

    bool OnInitDialog() override;
    void UpdateControls() override;
    void PreExec() override;
    void OnChangeControlValue(QWidget* sender) override;
    void OnExec();
    // Commands 1103, 1104, 1105.
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();

    control::custom::ColorPicker* Picker() const { return mPicker; }
    SliderRow& Range(int i) { return mRanges[i < 0 ? 0 : (i > 2 ? 2 : i)]; }
    control::custom::Slider* Shift() const { return mShift; }
    ColorButton* BackColor() const { return mBack; }
    QCheckBox* ReverseBox() const { return mReverseBox; }

protected:
    void _Receive(tools::container::sptr<IEvent>& event) override;

private:
    control::custom::ColorPicker* mPicker;
    SliderRow mRanges[3];
    control::custom::Slider* mShift;
    QCheckBox* mReverseBox;
    QLabel* mBackLabel;
    ColorButton* mBack;
};

}  // namespace zel::application::window::dialog::imaging
