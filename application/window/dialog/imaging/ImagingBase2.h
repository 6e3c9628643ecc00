#pragma once

// An imaging dialog with the ordered, checkable chain of the seven adjustable filters, shown
// in a filter list (control 1001) with the buttons up (1100), down (1101) and setting (1102).
// Ticking, moving a filter or closing its setting dialog runs the preview. GUI thread only.

#include "application/window/dialog/imaging/ImagingBase1.h"
#include "control/custom/Event.h"

namespace zel::control::custom {
class FilterList;
}

namespace zel::application::window::dialog::imaging {

class ImagingBase2 : public ImagingBase1, public control::custom::Event {
    Q_OBJECT

public:
    ImagingBase2(unsigned templateId, QWidget* parent);
    ~ImagingBase2() override;

    bool OnInitDialog() override;
    void OnChangeControlValue(QWidget* sender) override;

    control::custom::FilterList* List() const { return mList; }

protected:
    control::custom::FilterList* mList;
};

}  // namespace zel::application::window::dialog::imaging
