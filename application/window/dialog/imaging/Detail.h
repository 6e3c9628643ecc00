#pragma once

// The detailed page of the adjustment dialog: the whole ordered filter chain. It does not run
// at once; its output stays empty until the user first changes the chain. GUI thread only.

#include "application/window/dialog/imaging/ImagingBase2.h"

namespace zel::application::window::dialog::imaging {

class Detail : public ImagingBase2 {
    Q_OBJECT

public:
    explicit Detail(QWidget* parent) : ImagingBase2(330, parent) {}
    ~Detail() override = default;

    void _PreExec() override {}
};

}  // namespace zel::application::window::dialog::imaging
