#pragma once

// The binarisation page: the channel (radio buttons 1018 to 1021), the kept range on a
// histogram (1070), the reverse flag (1013), and in measurement mode the count options.
// GUI thread only.

#include "application/window/dialog/imaging/TabChild.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace zel::control::custom {
class Histogram;
}

namespace zel::application::window::dialog::imaging {

class TabBinarization : public TabChildSlider {
    Q_OBJECT

public:
    explicit TabBinarization(TabParent* parent);
    ~TabBinarization() override;

    bool OnInitDialog() override;
    void UpdateControls() override;
    void PreExec() override;
    void PostExec() override;
    void OnExec();

    control::custom::Histogram* HistogramControl() const { return mHistogram; }
    QButtonGroup* Channels() const { return mChannels; }
    QCheckBox* ReverseBox() const { return mReverseBox; }

private:
    control::custom::Histogram* mHistogram;
    QButtonGroup* mChannels;
    QCheckBox* mReverseBox;
    QPushButton* mAuto;
    bool mReverse = false;
};

}  // namespace zel::application::window::dialog::imaging
