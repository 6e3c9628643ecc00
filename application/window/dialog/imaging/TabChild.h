#pragma once

// The pages of the binarisation dialog. Every change on a page ends in the dialog's Exec,
// which previews the picture (image mode) or recounts the selected counts (measurement
// mode). TabChildSlider adds the three options of the automatic count (smoothing, maximum
// area ratio in percent, minimum area in pixels), shown and used in measurement mode only.
// GUI thread only.

#include "application/window/dialog/imaging/SliderRow.h"
#include "control/custom/Event.h"
#include "control/window/Dialog.h"

class QGridLayout;

namespace zel::application::window::dialog::imaging {

class TabParent;

class TabChild : public control::window::Dialog {
    Q_OBJECT

public:
    TabChild(unsigned templateId, TabParent* parent);
    ~TabChild() override;

    bool OnInitDialog() override;
    // The controls from the edited binarisation or the selected counts.
    virtual void UpdateControls() = 0;
    // The controls into them, before Exec.
    virtual void PreExec() = 0;
    // What depends on the result, after Exec.
    virtual void PostExec() = 0;

    TabParent* Parent() const { return mParent; }

protected:
    // Enter and Escape in a page act on the dialog.
    void accept() override;
    void reject() override;

    TabParent* mParent;
};

class TabChildSlider : public TabChild, public control::custom::Event {
    Q_OBJECT

public:
    TabChildSlider(unsigned templateId, TabParent* parent);
    ~TabChildSlider() override;

    bool OnInitDialog() override;
    void UpdateControls() override;
    void PreExec() override;
    void PostExec() override {}
    void OnChangeControlValue(QWidget* sender) override;

    SliderRow& Smooth() { return mSmooth; }
    SliderRow& MaxRatio() { return mMaxRatio; }
    SliderRow& MinArea() { return mMinArea; }

protected:
    // The group of the count options, for the subclass to place.
    QWidget* mCountBox;

private:
    SliderRow mSmooth;
    SliderRow mMaxRatio;
    SliderRow mMinArea;
};

}  // namespace zel::application::window::dialog::imaging
