#pragma once

#include "control/custom/RibbonPanel.h"

namespace zel::measure::main {

// The ribbon panel of the current shape's options: a panel framed in red, so that the options
// of the tool in use stand out from the fixed panels. GUI thread only.
class LocalRibbonPanel : public control::custom::RibbonPanel {
    Q_OBJECT
public:
    explicit LocalRibbonPanel(const QString& name, QWidget* parent = nullptr);
    ~LocalRibbonPanel() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zel::measure::main
