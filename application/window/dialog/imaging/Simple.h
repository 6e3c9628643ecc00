#pragma once

// The simple page of the adjustment dialog: brightness, contrast and saturation of a colour
// adjustment filter, and the levels of noise reduction and sharpening. It starts from the
// process-wide defaults and runs its chain as soon as it is created. GUI thread only.

#include "application/window/dialog/imaging/ImagingBase1.h"
#include "application/window/dialog/imaging/ColorAdjustmentRows.h"
#include "control/custom/Event.h"

class QButtonGroup;

namespace zel::application::window::dialog::imaging {

class Simple : public ImagingBase1, public control::custom::Event {
    Q_OBJECT

public:
    explicit Simple(QWidget* parent);
    ~Simple() override;

    bool OnInitDialog() override;
    void OnChangeControlValue(QWidget* sender) override;
    void _PreExec() override;

    IColorAdjustmentFilter* ColorAdjustment() const { return mColorAdjustment; }
    INoiseReductionFilter* NoiseReduction() const { return mNoiseReduction; }
    IEdgeFilter* Edge() const { return mEdge; }
    ColorAdjustmentRows& Rows() { return mRows; }
    QButtonGroup* NoiseGroup() const { return mNoise; }
    QButtonGroup* SharpGroup() const { return mSharp; }

private:
    void _ShowValues();

    ColorAdjustmentRows mRows;
    QButtonGroup* mNoise;
    QButtonGroup* mSharp;
    // Owned by the chain.
    IColorAdjustmentFilter* mColorAdjustment = nullptr;
    INoiseReductionFilter* mNoiseReduction = nullptr;
    IEdgeFilter* mEdge = nullptr;
};

}  // namespace zel::application::window::dialog::imaging
