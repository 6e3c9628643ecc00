#pragma once

// The setting dialogs of the adjustable filters. GUI thread only.

#include <QButtonGroup>

#include "application/window/dialog/imaging/ColorAdjustmentRows.h"
#include "application/window/dialog/imaging/SliderRow.h"
#include "application/window/dialog/imaging/filter/BaseT.h"
#include "control/custom/Event.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IShadingFilter.h"

namespace zel::application::window::dialog::imaging::filter {

// Puts each dialog into its row of the filter catalogue; done when the library is loaded.
// False when a row is missing.
bool InstallFilterDialogs();

class ColorAdjustment : public BaseT<IColorAdjustmentFilter>, public control::custom::Event {
public:
    ColorAdjustment(IColorAdjustmentFilter* filter, QWidget* parent);
    bool OnInitDialog() override;
    void OnChangeControlValue(QWidget* sender) override;
    ColorAdjustmentRows& Rows() { return mRows; }

protected:
    void _GetData() override;

private:
    ColorAdjustmentRows mRows;
};

// Edge enhancement and noise reduction: one of three levels (radio buttons 1018 to 1020).
template <class T>
class LevelT : public BaseT<T> {
public:
    LevelT(T* filter, QWidget* parent);
    bool OnInitDialog() override;
    QButtonGroup* Group() const { return mGroup; }

protected:
    void _GetData() override;

private:
    QButtonGroup* mGroup;
};

using Edge = LevelT<IEdgeFilter>;
using NoiseReduction = LevelT<INoiseReductionFilter>;

class Gradation : public BaseT<IGradationFilter>, public control::custom::Event {
public:
    Gradation(IGradationFilter* filter, QWidget* parent);
    bool OnInitDialog() override;
    void OnChangeControlValue(QWidget* sender) override;
    SliderRow& Row() { return mRow; }

protected:
    void _GetData() override;

private:
    SliderRow mRow;
};

class Shading : public BaseT<IShadingFilter>, public control::custom::Event {
public:
    Shading(IShadingFilter* filter, QWidget* parent);
    bool OnInitDialog() override;
    void OnChangeControlValue(QWidget* sender) override;
    SliderRow& Low() { return mLow; }
    SliderRow& High() { return mHigh; }

protected:
    void _GetData() override;

private:
    SliderRow mLow;
    SliderRow mHigh;
};

}  // namespace zel::application::window::dialog::imaging::filter
